// The sidebar from the keys alone, in a window between two other controls, each key sent to the window as the system
// sends it (so it reaches the widget with the focus, or the menu that holds the keyboard).
#include "app/sidebar/SidebarView.h"
#include "app/ui/Appearance.h"
#include "core/model/colors/ColorArithmetic.h"
#include "tests/app/shell/ShellTestSupport.h"
#include "tests/support/AppearanceScope.h"

#include <QAccessible>
#include <QApplication>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace nivlet {
namespace {

const QString designRow = u"group:demo-design"_qs;
const QString everyoneRow = u"group:demo-all"_qs;
const QString meRow = u"calendar:demo@example.com"_qs;
const QString misakiRow = u"calendar:misaki.sato@example.com"_qs;
const QString kentaRow = u"calendar:kenta.suzuki@example.com"_qs;
const QString hinaRow = u"calendar:hina.takahashi@example.com"_qs;
const QString holidayRow = u"calendar:ja.japanese#holiday@group.v.calendar.google.com"_qs;

// The calendar id of a row's name.
QString idOf(const QString& row)
{
    return row.section(u':', 1);
}

class SidebarKeys : public test::ShellTest {
protected:
    void SetUp() override
    {
        model = startedDemo();
        auto* layout = new QHBoxLayout(&window);
        before = new QPushButton(u"before"_qs, &window);
        before->setObjectName(u"before"_qs);
        layout->addWidget(before);
        sidebar = new SidebarView(*model, &window);
        layout->addWidget(sidebar);
        after = new QPushButton(u"after"_qs, &window);
        after->setObjectName(u"after"_qs);
        layout->addWidget(after);
        window.resize(500, 700);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        before->setFocus(Qt::OtherFocusReason);
    }

    void TearDown() override { waitForLoad(*model); }

    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::keyClick(window.windowHandle(), key, modifiers);
        settle();
    }

    static QString focused()
    {
        QWidget* widget = QApplication::focusWidget();
        return widget ? widget->objectName() : QString();
    }

    // Whether the window's focus lands on `name`. Read from the window: after a menu, the test platform under load
    // may leave no window active, and then no control has the program's focus although the window keeps its own.
    bool focusComesTo(const QString& name)
    {
        return QTest::qWaitFor([&] { return window.focusWidget() && window.focusWidget()->objectName() == name; });
    }

    // The names of the controls Tab (or Shift+Tab) goes through from the focus, up to one outside the sidebar.
    QStringList tabStops(bool forward)
    {
        QStringList names;
        for (int i = 0; i < 12; ++i) {
            press(forward ? Qt::Key_Tab : Qt::Key_Backtab, forward ? Qt::NoModifier : Qt::ShiftModifier);
            names.append(focused());
            if (!sidebar->isAncestorOf(QApplication::focusWidget())) {
                break;
            }
        }
        return names;
    }

    // Opens a row's menu with the key, then, while it is open, notes what it offers and where, and hands it `use`.
    struct Menu {
        QStringList titles;
        QRect geometry;
        QString active;
    };
    Menu openMenu(Qt::Key key, Qt::KeyboardModifiers modifiers, const std::function<void(QMenu&)>& use)
    {
        Menu seen;
        // Polled, since the modifiers' own key events run the event loop before the key that opens the menu.
        QTimer poll;
        poll.setInterval(5);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu || !menu->isVisible()) {
                return;
            }
            poll.stop();
            for (const QAction* action : menu->actions()) {
                if (!action->isSeparator()) {
                    seen.titles.append(action->text());
                }
            }
            seen.geometry = menu->geometry();
            seen.active = menu->activeAction() ? menu->activeAction()->text() : QString();
            use(*menu);
        });
        poll.start();
        press(key, modifiers);
        EXPECT_FALSE(poll.isActive()) << "no menu opened";
        poll.stop();
        return seen;
    }

    static void keyInMenu(QMenu& menu, Qt::Key key) { QTest::keyClick(menu.windowHandle(), key); }

    std::unique_ptr<AppModel> model;
    QWidget window;
    QPushButton* before = nullptr;
    SidebarView* sidebar = nullptr;
    QPushButton* after = nullptr;
};

TEST_F(SidebarKeys, TheRowsAreOneTabStopWalkedWithTheArrowsInTheOrderDrawn)
{
    // The list is no stop of its own: its first row is, then the controls below in the order they are drawn.
    EXPECT_EQ(tabStops(true),
        (QStringList { designRow, u"makeGroupFromShown"_qs, u"addPerson"_qs, u"settings"_qs, u"after"_qs }));
    EXPECT_EQ(tabStops(false),
        (QStringList { u"settings"_qs, u"addPerson"_qs, u"makeGroupFromShown"_qs, designRow, u"before"_qs }));

    press(Qt::Key_Tab);
    ASSERT_EQ(focused(), designRow);
    struct Step {
        Qt::Key key;
        QString row;
    };
    const Step steps[] = {
        { Qt::Key_Up, designRow }, // the first stays the first
        { Qt::Key_Down, everyoneRow },
        { Qt::Key_Down, meRow }, // on from the groups into the calendars
        { Qt::Key_Down, misakiRow },
        { Qt::Key_End, holidayRow },
        { Qt::Key_Down, holidayRow },
        { Qt::Key_Up, hinaRow },
        { Qt::Key_Home, designRow },
        { Qt::Key_End, holidayRow },
    };
    for (const Step& step : steps) {
        press(step.key);
        EXPECT_EQ(focused(), step.row) << step.key;
    }
    // The stop stays on the row last focused, in its place among the other controls.
    EXPECT_EQ(tabStops(false), (QStringList { u"addPerson"_qs, u"makeGroupFromShown"_qs, u"before"_qs }));
    EXPECT_EQ(tabStops(true),
        (QStringList { u"makeGroupFromShown"_qs, u"addPerson"_qs, holidayRow, u"settings"_qs, u"after"_qs }));

    // Rows made later take their places among the others, for the arrows and for Tab.
    model->addPerson(u"new.person@example.com"_qs);
    model->setGroups(model->groups() + QList<CalGroup> { { u"g3"_qs, u"三つ目"_qs, { u"x@example.com"_qs } } });
    settle();
    before->setFocus(Qt::OtherFocusReason);
    EXPECT_EQ(tabStops(true),
        (QStringList { u"makeGroupFromShown"_qs, u"addPerson"_qs, holidayRow, u"settings"_qs, u"after"_qs }));
    press(Qt::Key_Backtab, Qt::ShiftModifier);
    press(Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_EQ(focused(), holidayRow);
    press(Qt::Key_Up);
    EXPECT_EQ(focused(), u"calendar:x@example.com"_qs); // the new group's member, listed last of the people
    press(Qt::Key_Up);
    EXPECT_EQ(focused(), u"calendar:new.person@example.com"_qs);
    press(Qt::Key_Home);
    press(Qt::Key_Down);
    press(Qt::Key_Down);
    EXPECT_EQ(focused(), u"group:g3"_qs);
}

TEST_F(SidebarKeys, SpaceActsAsAClickAndTheFocusStaysOnTheRow)
{
    const QList<QString> checked = model->checkedIds();
    press(Qt::Key_Tab);
    QWidget* row = QApplication::focusWidget();
    ASSERT_EQ(focused(), designRow);
    press(Qt::Key_Space);
    EXPECT_EQ(model->activeGroupIds(), QList<QString> { u"demo-design"_qs });
    EXPECT_EQ(QApplication::focusWidget(), row); // the same row, after the list was rebuilt
    press(Qt::Key_Down);
    press(Qt::Key_Space, Qt::ControlModifier); // laid over the one shown
    EXPECT_EQ(model->activeGroupIds(), (QList<QString> { u"demo-design"_qs, u"demo-all"_qs }));
    EXPECT_EQ(focused(), everyoneRow);
    press(Qt::Key_Space);
    press(Qt::Key_Up);
    press(Qt::Key_Space);
    EXPECT_TRUE(model->activeGroupIds().isEmpty());
    EXPECT_EQ(model->checkedIds(), checked);
    EXPECT_EQ(focused(), designRow);

    press(Qt::Key_End);
    const bool shown = model->visibleCalendarIds().contains(idOf(holidayRow));
    press(Qt::Key_Space);
    EXPECT_NE(model->visibleCalendarIds().contains(idOf(holidayRow)), shown);
    press(Qt::Key_Space);
    EXPECT_EQ(model->visibleCalendarIds().contains(idOf(holidayRow)), shown);
    EXPECT_EQ(focused(), holidayRow);
}

TEST_F(SidebarKeys, TheMenuKeyAndShiftF10OpenTheRowsMenuAtTheRow)
{
    model->addPerson(u"new.person@example.com"_qs);
    waitForLoad(*model);
    settle();
    press(Qt::Key_Tab);
    press(Qt::Key_Down);
    ASSERT_EQ(focused(), everyoneRow);
    QWidget* row = QApplication::focusWidget();

    // Shift+F10 on a group: its menu, under the row, its first item ready for the arrows; 編集… opens the editor.
    const Menu group = openMenu(Qt::Key_F10, Qt::ShiftModifier, [](QMenu& menu) {
        keyInMenu(menu, Qt::Key_Down);
        keyInMenu(menu, Qt::Key_Return);
    });
    EXPECT_EQ(group.titles, (QStringList { u"空き時間を探す"_qs, u"編集…"_qs, u"削除"_qs }));
    EXPECT_EQ(group.active, u"空き時間を探す"_qs);
    const QRect rowOnScreen(row->mapToGlobal(QPoint()), row->size());
    EXPECT_TRUE(rowOnScreen.contains(QPoint(group.geometry.left(), rowOnScreen.center().y()))) << group.geometry.left();
    EXPECT_GE(group.geometry.top(), rowOnScreen.center().y());
    EXPECT_LE(group.geometry.top(), rowOnScreen.bottom() + 2);
    ASSERT_TRUE(model->showGroupEditor());
    EXPECT_EQ(model->showGroupEditor()->id, u"demo-all"_qs);
    model->setShowGroupEditor(std::nullopt);
    EXPECT_TRUE(focusComesTo(everyoneRow)) << focused().toStdString();

    // The Menu key on the first group: 削除, below the divider; the focus goes on to the group that follows.
    press(Qt::Key_Up);
    openMenu(Qt::Key_Menu, {}, [](QMenu& menu) {
        keyInMenu(menu, Qt::Key_Up); // round to the last
        keyInMenu(menu, Qt::Key_Return);
    });
    EXPECT_EQ(model->groups().size(), 1);
    EXPECT_TRUE(focusComesTo(everyoneRow)) << focused().toStdString();

    // A person added by address: "一覧から外す", and the focus goes on to the next row.
    press(Qt::Key_End);
    press(Qt::Key_Up);
    ASSERT_EQ(focused(), u"calendar:new.person@example.com"_qs);
    const Menu person = openMenu(Qt::Key_Menu, {}, [](QMenu& menu) {
        keyInMenu(menu, Qt::Key_Down);
        keyInMenu(menu, Qt::Key_Return);
    });
    EXPECT_EQ(person.titles, (QStringList { u"この人だけ表示"_qs, u"一覧から外す"_qs }));
    EXPECT_TRUE(focusComesTo(holidayRow)) << focused().toStdString();
    // The last row gone: the focus goes back to the one before.
    QList<CalendarInfo> calendars = model->calendars();
    calendars.removeIf([](const CalendarInfo& calendar) { return calendar.id == idOf(holidayRow); });
    model->setCalendars(calendars);
    settle();
    EXPECT_TRUE(focusComesTo(hinaRow)) << focused().toStdString();

    // "この人だけ表示", and the way back to the others from the keys.
    press(Qt::Key_Up);
    press(Qt::Key_Up);
    ASSERT_EQ(focused(), misakiRow);
    const Menu only = openMenu(Qt::Key_F10, Qt::ShiftModifier, [](QMenu& menu) { keyInMenu(menu, Qt::Key_Return); });
    EXPECT_EQ(only.titles, (QStringList { u"この人だけ表示"_qs }));
    EXPECT_EQ(model->checkedIds(), QList<QString> { idOf(misakiRow) });
    press(Qt::Key_Down);
    press(Qt::Key_Space);
    EXPECT_EQ(model->checkedIds(), (QList<QString> { idOf(misakiRow), idOf(kentaRow) }));
    EXPECT_TRUE(focusComesTo(kentaRow)) << focused().toStdString();
}

// How far the band just inside a row's rounded box stands out from the window, as drawn: where its focus ring goes.
double rowRingContrast(QWidget* row)
{
    const QImage image = row->grab().toImage();
    const QString window = row->palette().color(QPalette::Window).name();
    double best = 1;
    const auto consider
        = [&](int x, int y) { best = std::max(best, contrastRatio(image.pixelColor(x, y).name(), window)); };
    for (int y = 8; y < image.height() - 8; ++y) { // the left edge of the box, 6 in from the row's
        consider(6, y);
        consider(7, y);
    }
    for (int x = 12; x < 24; ++x) { // its top, above the check box or the symbol
        consider(x, 2);
        consider(x, 3);
    }
    return best;
}

TEST_F(SidebarKeys, TheFocusedRowShowsItInLightAndDark)
{
    const test::AppearanceScope appearances;
    model->toggleGroup(u"demo-all"_qs, false); // an active group's tint under the ring
    settle();
    for (const Appearance appearance : { Appearance::light, Appearance::dark }) {
        appearances.use(appearance);
        settle();
        for (const QString& name : { designRow, everyoneRow, misakiRow }) {
            QWidget* row = sidebar->findChild<QWidget*>(name);
            ASSERT_TRUE(row);
            row->setFocus(Qt::OtherFocusReason);
            EXPECT_GE(rowRingContrast(row), 3) << name.toStdString() << " " << int(appearance);
            before->setFocus(Qt::OtherFocusReason);
            EXPECT_LT(rowRingContrast(row), name == everyoneRow ? 1.5 : 1.1)
                << name.toStdString() << " " << int(appearance);
        }
    }
}

TEST_F(SidebarKeys, TheFocusedRowIsToldWithItsNameAndCheckedState)
{
    press(Qt::Key_Tab);
    press(Qt::Key_End);
    QAccessibleInterface* row = QAccessible::queryAccessibleInterface(QApplication::focusWidget());
    ASSERT_TRUE(row);
    EXPECT_EQ(row->text(QAccessible::Name), u"日本の祝日");
    EXPECT_TRUE(row->state().focused);
    EXPECT_TRUE(row->state().checkable);
    const bool shown = row->state().checked;
    press(Qt::Key_Space);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(QApplication::focusWidget()), row);
    EXPECT_NE(row->state().checked, shown);

    press(Qt::Key_Home);
    QAccessibleInterface* group = QAccessible::queryAccessibleInterface(QApplication::focusWidget());
    EXPECT_TRUE(group->state().focused);
    EXPECT_FALSE(group->state().checked);
    press(Qt::Key_Space);
    EXPECT_TRUE(group->state().checked);
    EXPECT_EQ(group->text(QAccessible::Name), u"デザインチーム、3人、表示中");
}

} // namespace
} // namespace nivlet
