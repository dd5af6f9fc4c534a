// The sidebar and the group editor as assistive technology reads them, through Qt's accessibility interfaces.
#include "app/sidebar/GroupEditorView.h"
#include "app/sidebar/SidebarView.h"
#include "tests/app/shell/ShellTestSupport.h"
#include "tests/support/AccessibleEvents.h"

#include <QAccessible>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace nivlet {
namespace {

class SidebarAccessible : public test::ShellTest {
protected:
    // The sidebar at its width, tall enough for every row, settled.
    static std::unique_ptr<SidebarView> shownSidebar(AppModel& model)
    {
        auto view = std::make_unique<SidebarView>(model);
        view->resize(SidebarView::idealWidth, 700);
        view->show();
        settle();
        return view;
    }
};

const QString misaki = u"misaki.sato@example.com"_qs;
const QString holidays = u"ja.japanese#holiday@group.v.calendar.google.com"_qs;

struct AccessibleChild {
    QAccessible::Role role;
    QString name;

    friend bool operator==(const AccessibleChild&, const AccessibleChild&) = default;
};

std::ostream& operator<<(std::ostream& out, const AccessibleChild& element)
{
    return out << element.role << " " << element.name.toStdString();
}

QList<AccessibleChild> accessibleChildren(QAccessibleInterface* parent)
{
    QList<AccessibleChild> out;
    for (int i = 0; i < parent->childCount(); ++i) {
        out.append({ parent->child(i)->role(), parent->child(i)->text(QAccessible::Name) });
    }
    return out;
}

void pressOn(QAccessibleInterface* element)
{
    ASSERT_NE(element->actionInterface(), nullptr);
    element->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
}

TEST_F(SidebarAccessible, GroupRowsAreButtonsNamedWithTheirCountAndState)
{
    const auto model = startedDemo();
    const auto sidebar = shownSidebar(*model);
    SidebarView& view = *sidebar;
    const auto row = [&](const char* id) {
        settle();
        return QAccessible::queryAccessibleInterface(child(view, u"group:"_qs + QString::fromLatin1(id)));
    };

    QAccessibleInterface* design = row("demo-design");
    ASSERT_NE(design, nullptr);
    EXPECT_EQ(design->role(), QAccessible::Button);
    EXPECT_EQ(design->text(QAccessible::Name), u"デザインチーム、3人");
    EXPECT_EQ(design->childCount(), 0);
    pressOn(design); // as a plain click: this group alone
    EXPECT_EQ(model->activeGroupIds(), QList<QString> { u"demo-design"_qs });
    EXPECT_EQ(row("demo-design")->text(QAccessible::Name), u"デザインチーム、3人、表示中");
    pressOn(row("demo-all"));
    EXPECT_EQ(model->activeGroupIds(), QList<QString> { u"demo-all"_qs });
    pressOn(row("demo-all"));
    EXPECT_TRUE(model->activeGroupIds().isEmpty());
    waitForLoad(*model);
}

TEST_F(SidebarAccessible, CalendarRowsCarryTheirCheckBoxNoteAndWarning)
{
    const auto model = startedDemo();
    model->setCalendarErrors({ { misaki, u"権限がありません"_qs } });
    model->setBusyOnlyIds({ misaki });
    const auto sidebar = shownSidebar(*model);
    SidebarView& view = *sidebar;
    const auto row = [&](const QString& id) {
        settle();
        QWidget* widget = child(view, u"calendar:"_qs + id);
        EXPECT_NE(widget, nullptr) << id.toStdString();
        return widget;
    };

    QWidget* widget = row(misaki);
    QAccessibleInterface* shown = QAccessible::queryAccessibleInterface(widget);
    EXPECT_EQ(shown->role(), QAccessible::Button);
    EXPECT_EQ(shown->text(QAccessible::Name), u"佐藤 美咲");
    EXPECT_EQ(accessibleChildren(shown),
        QList<AccessibleChild>(
            { { QAccessible::Button, u"表示中"_qs }, { QAccessible::StaticText, u"予定ありの時間だけ見えます"_qs },
                { QAccessible::Graphic, u"読み込めません: 権限がありません"_qs } }));
    // The check box and the warning are where they are drawn.
    EXPECT_EQ(shown->child(0)->rect(), QRect(widget->mapToGlobal(QPoint(14, widget->height() / 2 - 8)), QSize(15, 15)));
    EXPECT_EQ(
        shown->childAt(shown->child(2)->rect().center().x(), shown->child(2)->rect().center().y()), shown->child(2));

    // Pressing the check box toggles the person once; a hidden calendar shows no warning.
    pressOn(shown->child(0));
    EXPECT_FALSE(model->visibleCalendarIds().contains(misaki));
    // The toggle reloads the week, whose answer replaces the failures and notes set above: set them again after it.
    waitForLoad(*model);
    model->setCalendarErrors({ { misaki, u"権限がありません"_qs } });
    model->setBusyOnlyIds({ misaki });
    QAccessibleInterface* hidden = QAccessible::queryAccessibleInterface(row(misaki));
    EXPECT_EQ(accessibleChildren(hidden),
        QList<AccessibleChild>(
            { { QAccessible::Button, u"非表示"_qs }, { QAccessible::StaticText, u"予定ありの時間だけ見えます"_qs } }));
    pressOn(hidden); // the row itself does the same
    EXPECT_TRUE(model->visibleCalendarIds().contains(misaki));

    EXPECT_EQ(accessibleChildren(QAccessible::queryAccessibleInterface(row(holidays))),
        QList<AccessibleChild>(
            { { QAccessible::Button, model->visibleCalendarIds().contains(holidays) ? u"表示中"_qs : u"非表示"_qs } }));
    waitForLoad(*model);
}

// What a client holds is told its changes, and only those: a group row shown by the keys, then given two more
// members in the group editor, tells each new name and its check, while the other rows stay quiet; a calendar's check
// box, which a client found under its row, tells its new name when the calendar is hidden.
TEST_F(SidebarAccessible, RowsAndTheirPartsTellTheirChanges)
{
    const auto model = startedDemo();
    const auto sidebar = shownSidebar(*model);
    SidebarView& view = *sidebar;
    QWidget* design = child(view, u"group:demo-design"_qs);
    QWidget* misakiRow = child(view, u"calendar:"_qs + misaki);
    ASSERT_TRUE(design && misakiRow);
    QAccessibleInterface* checkBox = QAccessible::queryAccessibleInterface(misakiRow)->child(0);
    ASSERT_EQ(checkBox->text(QAccessible::Name), u"表示中");
    test::AccessibleEvents told;
    const auto namesTold = [&](const QObject* row, bool ofPart) {
        return test::namesOf(told.matching(QAccessible::NameChanged,
            [&](const test::ToldEvent& event) { return event.object == row && event.part == ofPart; }));
    };

    design->setFocus(Qt::TabFocusReason);
    QTest::keyClick(design, Qt::Key_Space);
    settle();
    EXPECT_EQ(namesTold(design, false), "デザインチーム、3人、表示中");
    const QList<test::ToldEvent> checks = told.about(design, QAccessible::StateChanged);
    ASSERT_EQ(checks.size(), 1);
    EXPECT_TRUE(checks.at(0).changedStates.checked && checks.at(0).state.checked);

    model->setShowGroupEditor(model->groups().at(0));
    GroupEditorView editor(*model, model->groups().at(0));
    editor.show();
    auto* field = child<QLineEdit>(editor, u"newMember"_qs);
    ASSERT_NE(field, nullptr);
    for (const QString& address : { u"sora@example.com"_qs, u"ren@example.com"_qs }) {
        QTest::keyClicks(field, address);
        QTest::keyClick(field, Qt::Key_Return);
        settle();
    }
    QTest::mouseClick(child<QPushButton>(editor, u"save"_qs), Qt::LeftButton);
    settle();
    EXPECT_EQ(namesTold(design, false), "デザインチーム、3人、表示中 / デザインチーム、5人、表示中");
    // A row whose name stayed is quiet: a client hears no noise from the rows that did not change.
    EXPECT_EQ(namesTold(child(view, u"group:demo-all"_qs), false), "");

    // The group shows other people: 佐藤 美咲 is hidden with it gone. Her check box is told after the change settles.
    told.clear();
    model->toggleGroup(u"demo-design"_qs, false);
    model->togglePerson(misaki);
    settle();
    QTest::qWait(0);
    waitForLoad(*model);
    EXPECT_EQ(checkBox->text(QAccessible::Name), u"非表示");
    EXPECT_EQ(namesTold(misakiRow, true), "非表示");
}

// A change of the sidebar is told of the rows it changed alone: the section headers, the buttons and the rows that
// show what they showed are not made again, and a client hears nothing of them.
TEST_F(SidebarAccessible, AChangeTellsOfTheChangedRowAlone)
{
    const auto model = startedDemo();
    const auto sidebar = shownSidebar(*model);
    SidebarView& view = *sidebar;
    QWidget* misakiRow = child(view, u"calendar:"_qs + misaki);
    ASSERT_TRUE(misakiRow);
    test::AccessibleEvents told;
    // Whatever was told of an element that is not of the row, or of one that has gone since.
    const auto others = [&](const QWidget* row) {
        QStringList lines;
        for (const test::ToldEvent& event : told.all()) {
            if (event.object != row) {
                lines.append(u"event 0x%1 role 0x%2 %3"_qs.arg(QString::number(event.type, 16),
                    QString::number(event.role, 16), event.object ? event.name : u"(gone)"_qs));
            }
        }
        return lines.join(u'\n').toStdString();
    };

    model->togglePerson(misaki);
    settle();
    waitForLoad(*model);
    settle();
    EXPECT_FALSE(told.about(misakiRow, QAccessible::StateChanged).isEmpty());
    EXPECT_EQ(others(misakiRow), "");

    // The busy-only note of one calendar.
    told.clear();
    model->setBusyOnlyIds({ misaki });
    settle();
    EXPECT_EQ(others(misakiRow), "");
}

TEST_F(SidebarAccessible, PartsOfRowsScrolledAwayAreNotShown)
{
    const auto model = startedDemo();
    const auto sidebar = shownSidebar(*model);
    SidebarView& view = *sidebar;
    QList<QWidget*> rows;
    for (QWidget* widget : view.findChildren<QWidget*>()) {
        if (widget->objectName().startsWith(u"calendar:")) {
            rows.append(widget);
        }
    }
    ASSERT_FALSE(rows.isEmpty());
    QWidget* last = *std::max_element(rows.cbegin(), rows.cend(), [](QWidget* a, QWidget* b) {
        return a->mapTo(a->window(), QPoint()).y() < b->mapTo(b->window(), QPoint()).y();
    });
    QAccessibleInterface* checkBox = QAccessible::queryAccessibleInterface(last)->child(0);
    ASSERT_NE(checkBox, nullptr);
    EXPECT_FALSE(checkBox->state().invisible);

    // Too low for the list: the last row's check box lies below the scroll area's viewport.
    view.resize(SidebarView::idealWidth, 160);
    settle();
    EXPECT_TRUE(checkBox->state().invisible);
    EXPECT_TRUE(checkBox->state().offscreen);
    view.findChild<QScrollArea*>()->ensureWidgetVisible(last);
    settle();
    EXPECT_FALSE(checkBox->state().invisible);
}

TEST_F(SidebarAccessible, GroupEditorButtonsAndFieldsAreNamed)
{
    const auto model = startedDemo();
    GroupEditorView editor(*model, model->groups().at(0));
    editor.show();
    settle();
    QStringList names;
    for (QToolButton* remove : editor.findChildren<QToolButton*>(u"remove"_qs)) {
        QAccessibleInterface* button = QAccessible::queryAccessibleInterface(remove);
        EXPECT_EQ(button->role(), QAccessible::Button);
        names.append(button->text(QAccessible::Name));
    }
    EXPECT_EQ(names, QStringList({ u"demoを外す"_qs, u"佐藤 美咲を外す"_qs, u"鈴木 健太を外す"_qs }));
    // Its fields, which no label names, by their placeholders.
    EXPECT_EQ(QAccessible::queryAccessibleInterface(child(editor, u"name"_qs))->text(QAccessible::Name),
        u"グループ名（例: デザインチーム）");
    EXPECT_EQ(QAccessible::queryAccessibleInterface(child(editor, u"newMember"_qs))->text(QAccessible::Name),
        u"メールアドレスで追加");
}

// The list is one Tab stop, at its current row; every row the arrows reach is focusable all the same, and takes the
// focus from a client as from the keys. The footer's symbol button and the add field are named.
TEST_F(SidebarAccessible, EveryRowIsFocusableAndTheFooterButtonIsNamed)
{
    const auto model = startedDemo();
    const auto sidebar = shownSidebar(*model);
    SidebarView& view = *sidebar;
    view.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    QList<QWidget*> rows;
    for (QWidget* widget : view.findChildren<QWidget*>()) {
        if (widget->objectName().startsWith(u"group:") || widget->objectName().startsWith(u"calendar:")) {
            rows.append(widget);
        }
    }
    ASSERT_GE(rows.size(), 4);
    for (QWidget* row : rows) {
        QAccessibleInterface* element = QAccessible::queryAccessibleInterface(row);
        EXPECT_TRUE(element->state().focusable) << row->objectName().toStdString();
        ASSERT_TRUE(element->actionInterface());
        EXPECT_TRUE(element->actionInterface()->actionNames().contains(QAccessibleActionInterface::setFocusAction()))
            << row->objectName().toStdString();
    }
    QWidget* colleague = child(view, u"calendar:"_qs + misaki);
    ASSERT_EQ(colleague->focusPolicy(), Qt::NoFocus); // not the list's Tab stop
    QAccessible::queryAccessibleInterface(colleague)->actionInterface()->doAction(
        QAccessibleActionInterface::setFocusAction());
    EXPECT_TRUE(colleague->hasFocus());
    EXPECT_TRUE(QAccessible::queryAccessibleInterface(colleague)->state().focused);

    auto* settings = child<QToolButton>(*child(view, u"accountFooter"_qs), u"settings"_qs);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(settings)->text(QAccessible::Name), u"設定");
    EXPECT_EQ(QAccessible::queryAccessibleInterface(child(view, u"addPerson"_qs))->text(QAccessible::Name),
        u"メールアドレスで追加");
}

} // namespace
} // namespace nivlet
