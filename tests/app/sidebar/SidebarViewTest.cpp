/*
 * Checks the sidebar at two levels: the content, names and menus that Sidebar derives from the
 * model with no widget involved, and then a shown SidebarView driven by mouse and key events. Both
 * work on an AppModel from startedDemo, and results are read back from that model or from the
 * view's rows and labels. Rows are found by object name, "group:" or "calendar:" followed by the
 * id, and looked up after settle so that pending changes have reached the view. Toggling a
 * calendar starts a load, so the tests call waitForLoad before relying on state that its answer
 * could replace.
 */
#include "app/sidebar/SidebarView.h"

#include "app/settings/RoomSettings.h"
#include "app/sidebar/SidebarContent.h"
#include "app/ui/Appearance.h"
#include "core/model/colors/ColorArithmetic.h"
#include "tests/app/event/EventViewTestSupport.h"
#include "tests/app/shell/ShellTestSupport.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QToolButton>

#include <gtest/gtest.h>

namespace nivlet {
namespace {

using SidebarTest = test::ShellTest;

const QString colleagueA = u"misaki.sato@example.com"_qs;
const QString colleagueB = u"kenta.suzuki@example.com"_qs;
// The only calendar the demo lists under "その他", so taking it away makes that whole section
// disappear.
const QString holiday = u"ja.japanese#holiday@group.v.calendar.google.com"_qs;

// Keeps the order of the rows, so comparing the result with a list checks the sorting as well as
// the membership.
QList<QString> rowIds(const QList<SidebarCalendarRow>& rows)
{
    QList<QString> out;
    for (const auto& row : rows) {
        out.append(row.calendar.id);
    }
    return out;
}

TEST_F(SidebarTest, SectionsRowsAndTheirMarks)
{
    const auto model = startedDemo();
    model->addPerson(u"  New.Person@Example.com\n"_qs);
    model->removePerson(colleagueB); // not added by address: stays listed
    model->togglePerson(u"new.person@example.com"_qs); // hidden: its error is not drawn
    waitForLoad(*model);
    // Set only after the load has finished, since its answer replaces errors and busy-only notes.
    // Both people get an error, but only the visible one may show it in its row.
    model->setCalendarErrors({ { colleagueA, u"読めません"_qs }, { u"new.person@example.com"_qs, u"x"_qs } });
    model->setBusyOnlyIds({ colleagueA });

    // A snapshot: the rows referred to below stay valid and unchanged while the menu entries alter
    // the model, so later checks must ask for the content again.
    const SidebarContent content = Sidebar::content(*model);
    ASSERT_EQ(content.groups.size(), 2);
    EXPECT_FALSE(content.groups.at(0).active);
    EXPECT_EQ(rowIds(content.own), QList<QString> { u"demo@example.com"_qs });
    EXPECT_EQ(rowIds(content.people),
        (QList<QString> { colleagueA, colleagueB, u"hina.takahashi@example.com"_qs, u"new.person@example.com"_qs }));
    EXPECT_EQ(rowIds(content.others), QList<QString> { holiday });

    const SidebarCalendarRow& a = content.people.at(0);
    EXPECT_EQ(a.name, u"佐藤 美咲");
    EXPECT_TRUE(a.shown);
    EXPECT_TRUE(a.busyOnly);
    EXPECT_EQ(a.error, u"読めません"_qs);
    EXPECT_FALSE(a.removable);
    const SidebarCalendarRow& added = content.people.at(3);
    // With no calendar name to show, the row takes the part of the address before the @.
    EXPECT_EQ(added.name, u"new.person");
    EXPECT_FALSE(added.shown);
    EXPECT_FALSE(added.error);
    EXPECT_TRUE(added.removable);

    // Only a person added by address can be taken off the list.
    EXPECT_EQ(Sidebar::calendarMenu(*model, a).size(), 1);
    const QList<SidebarMenuEntry> menu = Sidebar::calendarMenu(*model, added);
    ASSERT_EQ(menu.size(), 2);
    EXPECT_EQ(menu.at(1).title, u"一覧から外す");
    EXPECT_TRUE(menu.at(1).destructive);
    menu.at(1).run();
    // Four people were listed, and removing the added one leaves three.
    EXPECT_EQ(rowIds(Sidebar::content(*model).people).size(), 3);

    // "この人だけ表示": no group, that calendar alone.
    model->toggleGroup(u"demo-all"_qs, false);
    // The group switched on just above gives this entry something to clear; without it the check
    // for no active groups would prove nothing.
    Sidebar::calendarMenu(*model, a).at(0).run();
    EXPECT_TRUE(model->activeGroupIds().isEmpty());
    EXPECT_EQ(model->checkedIds(), QList<QString> { colleagueA });
    waitForLoad(*model);
}

TEST_F(SidebarTest, GroupNamesAndMenu)
{
    const CalGroup unnamed { .id = u"g"_qs, .name = {}, .memberIds = { u"a@x.jp"_qs, u"b@x.jp"_qs, u"c@x.jp"_qs } };
    EXPECT_EQ(Sidebar::groupTitle(unnamed), u"名前なし");
    EXPECT_EQ(Sidebar::memberCount(unnamed), u"3人");
    EXPECT_EQ(Sidebar::groupAccessibleName(unnamed, true), u"、3人、表示中");

    const auto model = startedDemo();
    // Copied by value, because the last entry run below deletes this group from the model while
    // its id and contents are still needed for comparison.
    const CalGroup group = model->groups().at(1);
    const QList<SidebarMenuEntry> menu = Sidebar::groupMenu(*model, group);
    ASSERT_EQ(menu.size(), 4);
    EXPECT_TRUE(menu.at(2).title.isEmpty()); // the divider
    menu.at(1).run();
    EXPECT_EQ(model->showGroupEditor(), group);
    // Makes the group active, which the deletion below relies on: removing the group must also
    // take it out of the active ones. Deletion runs last because the other entries need the group
    // to exist.
    menu.at(0).run();
    EXPECT_EQ(model->activeGroupIds(), QList<QString> { group.id });
    EXPECT_TRUE(model->availabilityMode());
    menu.at(3).run();
    EXPECT_EQ(model->groups().size(), 1);
    EXPECT_TRUE(model->activeGroupIds().isEmpty());
    waitForLoad(*model);
}

TEST_F(SidebarTest, ClicksOnGroupsAndCalendars)
{
    const auto model = startedDemo();
    // Holds a reference to the model, so it is declared after it and destroyed before it.
    SidebarView view(*model);
    view.resize(SidebarView::idealWidth, 700);
    view.show();
    // The calendars checked by hand before any group is active. Switching the last group off must
    // bring exactly these back.
    const QList<QString> before = model->checkedIds();
    const auto row = [&](const QString& name) {
        settle();
        QWidget* found = child(view, name);
        EXPECT_TRUE(found) << name.toStdString();
        return found;
    };

    QTest::mouseClick(row(u"group:demo-design"_qs), Qt::LeftButton);
    EXPECT_EQ(model->activeGroupIds(), QList<QString> { u"demo-design"_qs });
    QTest::mouseClick(row(u"group:demo-all"_qs), Qt::LeftButton, Qt::ControlModifier);
    EXPECT_EQ(model->activeGroupIds(), (QList<QString> { u"demo-design"_qs, u"demo-all"_qs }));
    // Ctrl+click on an active group takes it out again, leaving demo-design alone. The plain click
    // that follows therefore has a different group to replace.
    QTest::mouseClick(row(u"group:demo-all"_qs), Qt::LeftButton, Qt::ControlModifier);
    QTest::mouseClick(row(u"group:demo-all"_qs), Qt::LeftButton); // plain click: replaces
    EXPECT_EQ(model->activeGroupIds(), QList<QString> { u"demo-all"_qs });
    // A plain click on the only active group switches it off instead of selecting it again.
    QTest::mouseClick(row(u"group:demo-all"_qs), Qt::LeftButton);
    EXPECT_TRUE(model->activeGroupIds().isEmpty());
    EXPECT_EQ(model->checkedIds(), before);

    // The check box and the rest of the row each toggle once.
    QWidget* calendar = row(u"calendar:"_qs + holiday);
    const bool shown = model->visibleCalendarIds().contains(holiday);
    // The check box is drawn from x = 14 and is 15 wide, so x = 20 hits it, while x = 150 below
    // lands on the rest of the row. If either click were handled by both the box and the row, the
    // two toggles would cancel out and the check after it would fail.
    QTest::mouseClick(calendar, Qt::LeftButton, {}, QPoint(20, calendar->height() / 2));
    EXPECT_NE(model->visibleCalendarIds().contains(holiday), shown);
    calendar = row(u"calendar:"_qs + holiday);
    QTest::mouseClick(calendar, Qt::LeftButton, {}, QPoint(150, calendar->height() / 2));
    EXPECT_EQ(model->visibleCalendarIds().contains(holiday), shown);
    waitForLoad(*model);
}

TEST_F(SidebarTest, AddsPeopleMakesGroupsAndShowsTheAccount)
{
    const auto model = startedDemo();
    SidebarView view(*model);
    view.resize(SidebarView::idealWidth, 700);
    view.show();
    auto* field = child<QLineEdit>(view, u"addPerson"_qs);
    ASSERT_TRUE(field);
    QTest::keyClicks(field, u"Someone@Example.com"_qs);
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_TRUE(field->text().isEmpty());
    EXPECT_TRUE(model->prefs()->extraCalendarIds().contains(u"someone@example.com"_qs));
    settle();
    EXPECT_TRUE(child(view, u"calendar:someone@example.com"_qs));
    // Has no @, so it is refused with a toast; the field is emptied all the same.
    QTest::keyClicks(field, u"nobody"_qs);
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_TRUE(field->text().isEmpty());
    EXPECT_EQ(model->toast(), u"メールアドレスを入力してください"_qs);

    QTest::mouseClick(child<QToolButton>(view, u"makeGroupFromShown"_qs), Qt::LeftButton);
    ASSERT_TRUE(model->showGroupEditor());
    EXPECT_TRUE(model->showGroupEditor()->name.isEmpty());
    // Adding a person also shows them, so the new address is among the members of the proposed
    // group.
    EXPECT_TRUE(model->showGroupEditor()->memberIds.contains(u"someone@example.com"_qs));
    EXPECT_FALSE(model->showGroupEditor()->memberIds.contains(holiday));

    settle();
    EXPECT_TRUE(labels(view).contains(u"demo@example.com"_qs));
    EXPECT_TRUE(labels(view).contains(u"デモ"_qs));
    EXPECT_TRUE(labels(view).contains(u"その他"_qs));
    // Without remaining calendars there is no "その他"; the other two sections stay, empty or not.
    QList<CalendarInfo> calendars = model->calendars();
    calendars.removeIf([](const CalendarInfo& info) { return info.id == holiday; });
    model->setCalendars(calendars);
    settle();
    EXPECT_FALSE(labels(view).contains(u"その他"_qs));
    EXPECT_TRUE(labels(view).contains(u"マイカレンダー"_qs));
    EXPECT_TRUE(labels(view).contains(u"メンバー"_qs));
    waitForLoad(*model);
}

TEST_F(SidebarTest, SectionsFollowTheRoomKeywordsAtOnce)
{
    const auto model = startedDemo();
    SidebarView view(*model);
    view.resize(SidebarView::idealWidth, 700);
    view.show();
    // Shares nothing with the sidebar but the model, so a keyword typed here can reach the rows
    // only through it.
    RoomSettings settings(*model);
    settings.show();
    auto* keywords = child<QLineEdit>(settings, u"nameKeywords"_qs);
    ASSERT_TRUE(keywords);
    const auto listed = [&](const QString& id) {
        settle();
        return child(view, u"calendar:"_qs + id) != nullptr;
    };
    // Both rows must be there first, or their absence after typing would say nothing about the
    // keywords.
    ASSERT_TRUE(listed(colleagueA));
    ASSERT_TRUE(listed(holiday));

    // Typed as a user types it: the rows leave their sections without a reload or another click.
    test::typeText(keywords, u"佐藤,祝日"_qs);
    // The comma separates two keywords: "佐藤" matches 佐藤 美咲 and "祝日" matches 日本の祝日, so each word
    // hides one row.
    EXPECT_FALSE(listed(colleagueA));
    EXPECT_FALSE(listed(holiday));
    EXPECT_FALSE(labels(view).contains(u"その他"_qs));

    // And come back when the words go.
    keywords->selectAll();
    QTest::keyClick(keywords, Qt::Key_Backspace);
    EXPECT_TRUE(listed(colleagueA));
    EXPECT_TRUE(listed(holiday));
    EXPECT_TRUE(labels(view).contains(u"その他"_qs));
    waitForLoad(*model);
}

TEST_F(SidebarTest, AnUncheckedCalendarStandsOutOnADarkSidebar)
{
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    ASSERT_TRUE(app);
    // Style and palette belong to the whole application and would carry over into later tests. The
    // style is kept by name because setStyle deletes the style object it replaces, so a saved
    // pointer could dangle.
    const QString styleBefore = QApplication::style()->name();
    const QPalette paletteBefore = QApplication::palette();
    useAppearance(*app, Appearance::dark);
    const auto model = startedDemo();
    const QString purple = u"hina.takahashi@example.com"_qs; // a dark calendar colour
    // togglePerson flips the state, so it is called only when the calendar is visible; either way
    // the box ends up unchecked.
    if (model->visibleCalendarIds().contains(purple)) {
        model->togglePerson(purple);
        waitForLoad(*model);
    }
    SidebarView view(*model);
    view.resize(SidebarView::idealWidth, 700);
    view.show();
    settle();
    QWidget* row = child(view, u"calendar:"_qs + purple);
    ASSERT_TRUE(row);
    const QImage image = row->grab().toImage();
    const QString background = row->palette().color(QPalette::Window).name();
    // Starts at 1, the ratio of two identical colours, and keeps the highest found. One clearly
    // visible pixel is enough, so this measures the box's strongest edge and not its average.
    double edge = 1;
    for (int x = 0; x < 30; ++x) { // the check box, left of the name
        for (int y = 0; y < image.height(); ++y) {
            edge = std::max(edge, contrastRatio(image.pixelColor(x, y).name(), background));
        }
    }
    QApplication::setStyle(styleBefore);
    QApplication::setPalette(paletteBefore);
    EXPECT_GE(edge, 3);
}

} // namespace
} // namespace nivlet
