/*
 * Checks which of today's events count as still to come, then the view that shows them. The first
 * two tests call TodayEvents directly on hand-made events; the others drive a started AppModel and
 * read a MenuBarView built on it. The fixture turns each outward effect into a counter or a list,
 * so a click is judged by what it recorded. State goes in through the model or the preferences,
 * and settle() must run before the widgets are read. The last two tests look at the same view
 * through its accessible elements and the events sent about them.
 */
#include "app/tray/MenuBarView.h"

#include "app/tray/TodayEvents.h"
#include "app/ui/ApplicationAccessible.h"
#include "tests/app/shell/ShellTestSupport.h"
#include "tests/support/AccessibleEvents.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

namespace nivlet {
namespace {

using MenuBar = test::ShellTest;

// Used both as the default calendar id and as the address of the attendee marked isSelf.
const QString me = u"demo@example.com"_qs;

// Builds an event whose summary equals its id. Start and end are handed on as text, so a test can
// pass one that does not parse. Without myAnswer the event has no attendees at all; an empty
// string adds the user without a response status; other text becomes that status. The pointer
// inside the optional must not be null, as its first character is read.
CalEvent timed(const char* id, const char* start, const char* end, std::optional<const char*> myAnswer = std::nullopt,
    const QString& calendar = me)
{
    CalEvent event;
    event.id = QString::fromLatin1(id);
    event.calendarId = calendar;
    event.summary = event.id;
    event.start = GTime::fromTexts(std::nullopt, QString::fromLatin1(start));
    event.end = GTime::fromTexts(std::nullopt, QString::fromLatin1(end));
    // The other attendee has declined in each of these events. A filter that looked at any
    // attendee instead of the isSelf one would therefore drop "accepted" as well.
    if (myAnswer) {
        event.attendees = { { .email = u"other@example.com"_qs, .responseStatus = u"declined"_qs },
            { .email = me,
                .responseStatus = **myAnswer ? std::optional(QString::fromLatin1(*myAnswer)) : std::nullopt,
                .isSelf = true } };
    }
    return event;
}

TEST(TodayEventsTest, UpcomingTodayOnly)
{
    // The zone decides which day is today, so an event given in UTC is placed by its Tokyo time.
    const WeekCalendar week = test::weekIn("Asia/Tokyo");
    const Instant now = test::demoNow(); // Wednesday 9:00
    struct Case {
        CalEvent event;
        bool listed;
    };
    // An all-day event carries its date in the first argument of fromTexts, where timed() fills
    // the second.
    CalEvent allDay;
    allDay.start = GTime::fromTexts(u"2026-12-16"_qs, std::nullopt);
    allDay.end = GTime::fromTexts(u"2026-12-17"_qs, std::nullopt);
    // With now at 9:00 an event must end later than now: 9:30 is listed, 9:00 exactly is not. It
    // must also start today, so one that began at 23:00 yesterday is out although it runs until
    // 10:00, while one that starts at 23:00 today stays in although it ends tomorrow. A start or
    // an end that cannot be read takes the event out.
    const Case cases[] = {
        { timed("running", "2026-12-16T08:30:00+09:00", "2026-12-16T09:30:00+09:00"), true },
        { timed("later", "2026-12-16T23:00:00+09:00", "2026-12-17T01:00:00+09:00"), true },
        { timed("fromYesterday", "2026-12-15T23:00:00+09:00", "2026-12-16T10:00:00+09:00"), false },
        { timed("endsNow", "2026-12-16T08:00:00+09:00", "2026-12-16T09:00:00+09:00"), false },
        { timed("tomorrow", "2026-12-17T10:00:00+09:00", "2026-12-17T11:00:00+09:00"), false },
        { timed("utcSameDay", "2026-12-16T01:00:00Z", "2026-12-16T02:00:00Z"), true }, // 10:00 in Tokyo
        { timed("declined", "2026-12-16T10:00:00+09:00", "2026-12-16T11:00:00+09:00", "declined"), false },
        { timed("accepted", "2026-12-16T10:00:00+09:00", "2026-12-16T11:00:00+09:00", "accepted"), true },
        { timed("tentative", "2026-12-16T10:00:00+09:00", "2026-12-16T11:00:00+09:00", "tentative"), true },
        { timed("unanswered", "2026-12-16T10:00:00+09:00", "2026-12-16T11:00:00+09:00", "needsAction"), true },
        { timed("noAnswer", "2026-12-16T10:00:00+09:00", "2026-12-16T11:00:00+09:00", ""), true },
        { timed("unreadable", "16 Dec 10:00", "2026-12-16T11:00:00+09:00"), false },
        { timed("noEnd", "2026-12-16T10:00:00+09:00", "later"), false },
        { allDay, true }, // the list leaves all-day events out; the test itself only asks about the times
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TodayEvents::isUpcomingToday(c.event, week, now), c.listed) << c.event.id.toStdString();
    }
}

TEST(TodayEventsTest, HotKeyHintAndVideoLinks)
{
    // The view shows this text as it is, so an empty string is what leaves its hint blank.
    EXPECT_TRUE(TodayEvents::hotKeyHint(HotKeyChoice::none).isEmpty());
    EXPECT_EQ(TodayEvents::hotKeyHint(HotKeyChoice::controlOptionC), u"Ctrl+Alt+C");
    EXPECT_EQ(TodayEvents::hotKeyHint(HotKeyChoice::controlOptionSpace), u"Ctrl+Alt+Space");

    struct Case {
        const char* link;
        bool button;
    };
    // Both scheme and host have to match. The http link fails by its scheme alone and
    // meet.example.com by its host alone, while a subdomain of the service's host passes.
    const Case cases[] = {
        { "https://meet.google.com/abc-defg-hij", true },
        { "https://sub.meet.google.com/x", true },
        { "http://meet.google.com/abc", false },
        { "https://meet.example.com/abc", false },
        { "javascript:alert(1)", false },
    };
    for (const auto& c : cases) {
        CalEvent event;
        event.hangoutLink = QString::fromLatin1(c.link);
        EXPECT_EQ(TodayEvents::videoLink(event).has_value(), c.button) << c.link;
    }
}

// The callbacks handed to the model and the view capture this fixture, so neither may outlive it;
// each test keeps both as locals.
class MenuBarModel : public MenuBar {
protected:
    QList<QUrl> opened;
    int mainWindowOpened = 0;
    int quits = 0;

    // Returns only once the first load is over, so that a test's own events are put into a model
    // at rest. The Tokyo zone makes the +09:00 times in the tests local times.
    std::unique_ptr<AppModel> startedModel()
    {
        AppModelParts parts;
        parts.clock = clock;
        parts.dataFolder = dataFolder();
        // Records the URL instead of passing it to the desktop, so a test can compare exactly what
        // was opened, and how often.
        parts.openURL = [this](const QUrl& url) {
            opened.append(url);
            return true;
        };
        auto model = std::make_unique<AppModel>(&prefs, std::nullopt, true, QTimeZone("Asia/Tokyo"), std::move(parts));
        test::await(model->start());
        waitForLoad(*model);
        return model;
    }

    MenuBarView::Actions actions()
    {
        // Filled by position: opening the main window comes first, quitting second.
        return { [this] { ++mainWindowOpened; }, [this] { ++quits; } };
    }

    // Reads the rows from the widgets' object names. For "event:", a first field, the separator
    // and "video", mid(6) cuts the prefix and section() drops the first field, which leaves
    // "video" to compare with an event id. isVisibleTo() asks about the row within the view, so it
    // does not depend on the view itself being on screen.
    static QList<QString> eventRows(QWidget& view)
    {
        QList<QString> keys;
        for (const QWidget* row : view.findChildren<QWidget*>()) {
            if (row->objectName().startsWith(u"event:") && row->isVisibleTo(&view)) {
                keys.append(row->objectName().mid(6).section(CalEvent::keySeparator, 1));
            }
        }
        return keys;
    }
};

TEST_F(MenuBarModel, ListsTheFirstFiveOfTheOwnCalendarsInStartOrder)
{
    const auto model = startedModel();
    CalEvent video = timed("video", "2026-12-16T12:00:00+09:00", "2026-12-16T13:00:00+09:00");
    video.hangoutLink = u"https://meet.google.com/abc-defg-hij"_qs;
    // Given out of order on purpose. The declined event (9:10) and the colleague's (9:05) start
    // before sameA, so either would take one of the first five places if it were let through.
    // sameA and sameB both start at 10:00 and sameB ends first, which shows that the earlier end
    // does not decide a tie.
    model->setEventsByCalendar({
        { me,
            {
                timed("e7", "2026-12-16T18:00:00+09:00", "2026-12-16T19:00:00+09:00"),
                timed("sameA", "2026-12-16T10:00:00+09:00", "2026-12-16T11:00:00+09:00"),
                timed("sameB", "2026-12-16T10:00:00+09:00", "2026-12-16T10:30:00+09:00"),
                timed("e5", "2026-12-16T16:00:00+09:00", "2026-12-16T17:00:00+09:00"),
                timed("running", "2026-12-16T08:30:00+09:00", "2026-12-16T09:30:00+09:00"),
                timed("e6", "2026-12-16T17:00:00+09:00", "2026-12-16T18:00:00+09:00"),
                video,
                timed("declined", "2026-12-16T09:10:00+09:00", "2026-12-16T09:20:00+09:00", "declined"),
            } },
        { u"misaki.sato@example.com"_qs,
            { timed("colleague", "2026-12-16T09:05:00+09:00", "2026-12-16T09:15:00+09:00", std::nullopt,
                u"misaki.sato@example.com"_qs) } },
    });
    QList<QString> listed;
    for (const auto& event : TodayEvents::list(*model)) {
        listed.append(event.id);
    }
    // The list itself holds all seven; the cut to five is the view's, so e6 and e7 are missing
    // only from the rows below.
    EXPECT_EQ(listed,
        (QList<QString> { u"running"_qs, u"sameA"_qs, u"sameB"_qs, u"video"_qs, u"e5"_qs, u"e6"_qs, u"e7"_qs }));

    MenuBarView view(*model, actions());
    view.show();
    settle();
    EXPECT_EQ(eventRows(view), listed.mid(0, 5));
    EXPECT_FALSE(child(view, u"nothingLeft"_qs)->isVisibleTo(&view));
    // Only the event with a link on the service's domain has the button; it opens the checked URL.
    const QList<QToolButton*> joins = view.findChildren<QToolButton*>(u"joinVideo"_qs);
    // An assertion that stops the test, because the lines below take the first element.
    ASSERT_EQ(joins.size(), 1);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(joins.at(0))->text(QAccessible::Name), u"Meet に参加");
    QTest::mouseClick(joins.at(0), Qt::LeftButton);
    EXPECT_EQ(opened, QList<QUrl> { QUrl(u"https://meet.google.com/abc-defg-hij"_qs) });
    EXPECT_TRUE(labels(view).contains(u"12:00〜13:00"_qs));
}

// One model and one view go through a chain of states, so each step starts from what the last one
// left. The counters add up too: the main window is opened by the group row, by its own button and
// by the sign-in button, which gives 1, 2 and 3.
TEST_F(MenuBarModel, WeekNoticeGroupsFooterAndPhases)
{
    const auto model = startedModel();
    model->setEventsByCalendar({});
    MenuBarView view(*model, actions());
    view.show();
    settle();
    EXPECT_TRUE(model->openMainWindowAction()); // installed when shown
    EXPECT_TRUE(child(view, u"nothingLeft"_qs)->isVisibleTo(&view));
    EXPECT_FALSE(child(view, u"backToThisWeek"_qs)->isVisibleTo(&view));
    EXPECT_EQ(child<QLabel>(view, u"hotKeyHint"_qs)->text(), u"Ctrl+Alt+C");

    model->shiftWeek(2);
    settle();
    // The notice speaks of today, so it goes once another week is shown, even though there are
    // still no events.
    EXPECT_FALSE(child(view, u"nothingLeft"_qs)->isVisibleTo(&view));
    QTest::mouseClick(child<QPushButton>(view, u"backToThisWeek"_qs), Qt::LeftButton);
    // The week changes within the click itself; the wait that follows is for its events.
    EXPECT_EQ(model->weekStart(), test::demoMonday());
    waitForLoad(*model);

    // A group row: that group alone, its free time, and the main window.
    settle();
    QTest::mouseClick(child<QPushButton>(view, u"group:demo-all"_qs), Qt::LeftButton);
    EXPECT_EQ(model->activeGroupIds(), QList<QString> { u"demo-all"_qs });
    EXPECT_TRUE(model->availabilityMode());
    EXPECT_EQ(mainWindowOpened, 1);
    QTest::mouseClick(child<QPushButton>(view, u"openNivlet"_qs), Qt::LeftButton);
    EXPECT_EQ(mainWindowOpened, 2);
    QTest::mouseClick(child<QPushButton>(view, u"quit"_qs), Qt::LeftButton);
    EXPECT_EQ(quits, 1);
    waitForLoad(*model);

    // No hot key: an empty hint. Without groups: no heading for them.
    prefs.setHotKey(HotKeyChoice::none);
    model->setGroups({});
    // One settle() covers both changes, the preference and the groups.
    settle();
    EXPECT_TRUE(child<QLabel>(view, u"hotKeyHint"_qs)->text().isEmpty());
    EXPECT_FALSE(labels(view).contains(u"空き時間を探す"_qs));

    // Before sign-in: only the name and the sign-in button above the footer.
    model->setPhase(AppModel::Phase::signedOut);
    settle();
    EXPECT_FALSE(labels(view).contains(u"今日の予定"_qs));
    EXPECT_TRUE(labels(view).contains(u"Nivlet"_qs));
    QTest::mouseClick(child<QPushButton>(view, u"signIn"_qs), Qt::LeftButton);
    EXPECT_EQ(mainWindowOpened, 3);
}

TEST_F(MenuBarModel, ReturnOpensTheMainWindowAlsoAfterARebuild)
{
    // The popover's focus is on "Nivlet を開く", also once the state has changed what it shows.
    const auto model = startedModel();
    MenuBarView view(*model, actions());
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    // The key goes to the window, not to a button, so Qt hands it to whichever widget has the
    // focus. That makes the count a check of the focus.
    QTest::keyClick(view.windowHandle(), Qt::Key_Return);
    EXPECT_EQ(mainWindowOpened, 1);

    model->shiftWeek(1);
    waitForLoad(*model);
    // The focus can come back some turns of the event loop after the load. A key sent earlier
    // could reach another widget or none, so the test waits for a visible button of that name to
    // hold it.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        const QWidget* focus = QApplication::focusWidget();
        return focus && focus->objectName() == u"openNivlet" && focus->isVisible();
    }));
    QTest::keyClick(view.windowHandle(), Qt::Key_Return);
    EXPECT_EQ(mainWindowOpened, 2);
    // Return never landed on the quit button.
    EXPECT_EQ(quits, 0);
}

// The text of every element under `root`, depth first.
QList<QString> namesUnder(QAccessibleInterface* root)
{
    QList<QString> names;
    for (int index = 0; index < root->childCount(); ++index) {
        // A child may be null and is then skipped with all below it. The name of the root itself
        // is not in the result.
        if (QAccessibleInterface* child = root->child(index)) {
            names.append(child->text(QAccessible::Name));
            names.append(namesUnder(child));
        }
    }
    return names;
}

// The popover is a pop-up window of its own, which the application's element lists among its windows while it is
// shown, so that a client walking down from the application reads its heading and rows. Another window's pop-up (a
// menu) stays with the window it belongs to.
TEST_F(MenuBarModel, TheShownPopoverIsAmongTheApplicationsWindows)
{
    // Comes before the application's element is first asked for in this test, so that the query
    // below sees what was installed.
    ApplicationAccessible::install();
    const auto model = startedModel();
    MenuBarView view(*model, actions());
    view.setWindowFlags(Qt::Popup);
    QAccessibleInterface* application = QAccessible::queryAccessibleInterface(qApp);
    ASSERT_TRUE(application);
    // Asks afresh on each call and keeps the order of the children, so a position in this list is
    // also a child index. The checks below rely on that when they pass indexOf() to child().
    const auto windows = [&] {
        QList<QObject*> found;
        for (int index = 0; index < application->childCount(); ++index) {
            found.append(application->child(index)->object());
        }
        return found;
    };
    EXPECT_FALSE(windows().contains(&view));
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    settle();
    const QList<QObject*> shown = windows();
    ASSERT_TRUE(shown.contains(&view));
    QAccessibleInterface* popover = QAccessible::queryAccessibleInterface(&view);
    // The way down and the way up must agree: the index found for the popover is the one it is
    // listed at, and its parent is the application.
    EXPECT_EQ(application->indexOfChild(popover), shown.indexOf(&view));
    EXPECT_EQ(popover->parent(), application);
    const QList<QString> names = namesUnder(application->child(int(shown.indexOf(&view))));
    EXPECT_TRUE(names.contains(u"今日の予定"_qs));
    EXPECT_TRUE(names.contains(u"Nivlet を開く"_qs));

    // The view is the menu's parent, which makes this the case of a pop-up that belongs to another
    // window.
    QMenu menu(&view);
    menu.addAction(u"項目"_qs);
    menu.popup(QPoint(10, 10));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
    EXPECT_FALSE(windows().contains(&menu));
    menu.hide();
    view.hide();
    EXPECT_FALSE(windows().contains(&view));
}

// What clients were told of the popover and of what it holds (an element gone since counts as its), one line each.
QStringList toldAbout(const test::AccessibleEvents& told, const QWidget& popover)
{
    QStringList lines;
    for (const test::ToldEvent& event : told.all()) {
        const auto* widget = qobject_cast<const QWidget*>(event.object.data());
        // The cast gives null both for an object that is gone and for one that is no widget. Only
        // the first counts here; a live object counts when it is the popover or a widget inside
        // it.
        if (!event.object || widget == &popover || (widget && popover.isAncestorOf(widget))) {
            lines.append(u"event 0x%1 role 0x%2 %3"_qs.arg(
                QString::number(event.type, 16), QString::number(event.role, 16), event.name));
        }
    }
    return lines;
}

// Clients hear of the popover only what changes in it while it is shown: nothing while it is hidden, nothing when the
// state changes what it does not show, and only the text that changed.
TEST_F(MenuBarModel, TellsClientsOnlyWhatChangesWhileItIsShown)
{
    const auto model = startedModel();
    // Puts in the same two events each time, with only the second one's title free to change. The
    // title is set after timed(), which reads its texts as Latin-1 and would garble Japanese.
    const auto today = [&](const char* title) {
        CalEvent later = timed("later", "2026-12-16T15:00:00+09:00", "2026-12-16T16:00:00+09:00");
        later.summary = QString::fromUtf8(title);
        model->setEventsByCalendar(
            { { me, { timed("lunch", "2026-12-16T12:00:00+09:00", "2026-12-16T13:00:00+09:00"), later } } });
    };
    today("打ち合わせ");
    MenuBarView view(*model, actions());
    view.setWindowFlags(Qt::Popup);
    settle();
    // Created after the view is built and settled, so that nothing from its construction is
    // recorded.
    test::AccessibleEvents told;
    // Settles first, so that late events are caught as well. An empty result means nothing was
    // told; otherwise the failure prints the events themselves.
    const auto quiet = [&] {
        settle();
        return toldAbout(told, view).join(u'\n').toStdString();
    };

    // Hidden, it tells nothing of what the state does.
    clock->advance(60);
    // Three things the popover would show change while it is hidden: a title, the hot key hint and
    // the groups, which lose their first.
    today("定例");
    prefs.setHotKey(HotKeyChoice::controlOptionSpace);
    model->setGroups(model->groups().mid(1));
    EXPECT_EQ(quiet(), "");

    // Shown, with what the state became meanwhile.
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    settle();
    EXPECT_TRUE(labels(view).contains(u"定例"_qs));
    EXPECT_EQ(child<QLabel>(view, u"hotKeyHint"_qs)->text(), u"Ctrl+Alt+Space");
    // Showing the popover may itself tell clients something; the checks below must start from
    // nothing.
    told.clear();

    // A change of the state that the popover does not show: the same events again, a minute on.
    clock->advance(60);
    // The clock is now two minutes past its start, still hours before the events at 12:00 and
    // 15:00, so the same rows stay listed.
    today("定例");
    EXPECT_EQ(quiet(), "");

    // A change it shows: only the changed text is told.
    prefs.setHotKey(HotKeyChoice::controlOptionC);
    settle();
    // Takes in every recorded event, not just the popover's, so a second name from anywhere would
    // fail the comparison.
    EXPECT_EQ(test::namesOf(told.all()), "Ctrl+Alt+C") << quiet();
}

} // namespace
} // namespace nivlet
