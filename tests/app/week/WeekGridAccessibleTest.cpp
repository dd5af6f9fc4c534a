#include "app/week/WeekGridAccessible.h"

#include "app/week/WeekGrid.h"
#include "app/week/WeekGridLabels.h"
#include "app/week/WeekView.h"
#include "tests/app/state/AppModelTestSupport.h"

#include <QAccessible>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace nivlet;
using namespace nivlet::test;

namespace {

CalEvent timedEvent(const QString& calendarId, const char* id, const char* summary, const char* start, const char* end)
{
    CalEvent event { .id = QString::fromLatin1(id), .calendarId = calendarId, .summary = QString::fromUtf8(summary) };
    event.start = GTime::fromTexts(std::nullopt, QString::fromLatin1(start));
    event.end = GTime::fromTexts(std::nullopt, QString::fromLatin1(end));
    return event;
}

CalendarInfo calendarInfo(const QString& id, const char* summary, const char* role, bool primary)
{
    return { id, QString::fromUtf8(summary), QStringLiteral("#039be5"), QStringLiteral("#ffffff"), primary,
        QString::fromLatin1(role), true };
}

} // namespace

// The grid in its scroll area, 756 wide (columns of 100) at 48 per hour, scrolled to 6:48 on Wednesday 16 December
// 2026 at 9:00: the user's standup on Wednesday and Bob's review on Thursday.
class WeekGridAccessibleTest : public AppModelTest {
protected:
    std::unique_ptr<AppModel> model = demoModel(instantAt("2026-12-16T09:00:00+09:00"));
    CalEvent standup = timedEvent(me, "standup", "朝会", "2026-12-16T10:00:00+09:00", "2026-12-16T11:00:00+09:00");
    CalEvent review = timedEvent(bob, "review", "レビュー", "2026-12-17T14:00:00+09:00", "2026-12-17T15:00:00+09:00");
    std::unique_ptr<WeekView> view;
    WeekGrid* grid = nullptr;
    QAccessibleInterface* access = nullptr;

    void SetUp() override
    {
        model->setCalendars({ calendarInfo(me, "me@example.com", "owner", true),
            calendarInfo(bob, "bob@example.com", "reader", false), calendarInfo(carol, "Carol Doe", "reader", false) });
        show({ { me, { standup } }, { bob, { review } } });
        view = std::make_unique<WeekView>(*model);
        grid = view->grid();
        view->resize(800, 600);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        view->resize(view->width() + 756 - grid->width(), 600);
        ASSERT_TRUE(QTest::qWaitFor([&] { return grid->width() == 756; }, 2000));
        ASSERT_TRUE(QTest::qWaitFor([&] { return view->verticalScrollBar()->value() == 7 * 48 - 12; }, 2000));
        access = QAccessible::queryAccessibleInterface(grid);
        ASSERT_NE(access, nullptr);
    }

    void show(QMap<QString, QList<CalEvent>> events)
    {
        model->setCheckedIds(events.keys());
        model->setEventsByCalendar(std::move(events));
    }

    QStringList names() const
    {
        QStringList names;
        for (int i = 0; i < access->childCount(); ++i) {
            names.append(access->child(i)->text(QAccessible::Name));
        }
        return names;
    }

    QAccessibleInterface* element(const QString& name) const
    {
        for (int i = 0; i < access->childCount(); ++i) {
            if (access->child(i)->text(QAccessible::Name) == name) {
                return access->child(i);
            }
        }
        return nullptr;
    }

    QRect onScreen(QRect local) const { return { grid->mapToGlobal(local.topLeft()), local.size() }; }
};

TEST_F(WeekGridAccessibleTest, TimedChipsAreButtonsThatOpenTheirDetails)
{
    EXPECT_EQ(access->text(QAccessible::Name), u"2026年12月14日〜12月20日");
    // The background, the now line over Wednesday and the empty time are no elements: only the two chips are.
    ASSERT_EQ(names(),
        QStringList({ u"朝会、12月16日水曜日 10:00〜11:00、me"_qs, u"レビュー、12月17日木曜日 14:00〜15:00、bob"_qs }));

    QAccessibleInterface* chip = access->child(0);
    EXPECT_EQ(chip->role(), QAccessible::Button);
    EXPECT_EQ(chip->childCount(), 0); // the title, time and handle are not elements of their own
    EXPECT_EQ(chip->parent(), access);
    EXPECT_EQ(access->indexOfChild(chip), 0);
    EXPECT_EQ(chip->rect(), onScreen(QRect(56 + 3 + 2 * 100, 10 * 48, 94, 47)));
    EXPECT_EQ(access->childAt(chip->rect().center().x(), chip->rect().center().y()), chip);
    EXPECT_EQ(access->childAt(chip->rect().center().x(), chip->rect().bottom() + 10), nullptr);
    EXPECT_FALSE(chip->state().invisible);
    EXPECT_FALSE(chip->state().focused);

    ASSERT_NE(chip->actionInterface(), nullptr);
    EXPECT_TRUE(chip->actionInterface()->actionNames().contains(u"詳細"_qs));
    QSignalSpy anchors(grid, &WeekGrid::popoverAnchorChanged);
    chip->actionInterface()->doAction(u"詳細"_qs);
    EXPECT_EQ(model->selectedEventKey(), standup.key());
    EXPECT_FALSE(model->draft());
    EXPECT_FALSE(anchors.isEmpty()); // the main window opens the popover on this
    ASSERT_TRUE(grid->popoverAnchor());
    EXPECT_EQ(onScreen(grid->popoverAnchor()->toAlignedRect()), chip->rect());

    access->child(1)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(model->selectedEventKey(), review.key());
}

// The grid is named by its week's days, so that a client hears a step to another week of the same month.
TEST_F(WeekGridAccessibleTest, TheGridsNameSaysWhichWeekItShows)
{
    const struct {
        int weeks;
        const char16_t* name;
    } steps[] = {
        { 0, u"2026年12月14日〜12月20日" },
        { 1, u"2026年12月21日〜12月27日" },
        { 1, u"2026年12月28日〜2027年1月3日" }, // over the year's end, both years
        { -3, u"2026年12月7日〜12月13日" },
    };
    for (const auto& step : steps) {
        model->shiftWeek(step.weeks);
        EXPECT_EQ(access->text(QAccessible::Name), QString::fromUtf16(step.name));
    }
}

TEST_F(WeekGridAccessibleTest, ChipLabels)
{
    CalEvent busy = timedEvent(bob, "busy", "", "2026-12-15T13:00:00+09:00", "2026-12-15T14:00:00+09:00");
    busy.isBusyBlock = true;
    struct Case {
        CalEvent event;
        const char16_t* label;
    };
    const Case cases[] = {
        { busy, u"予定あり、12月15日火曜日 13:00〜14:00、bob" }, // a busy block is named for no one's title
        { timedEvent(carol, "c", "1on1", "2026-12-18T09:30:00+09:00", "2026-12-18T10:00:00+09:00"),
            u"1on1、12月18日金曜日 9:30〜10:00、Carol Doe" },
        { timedEvent(me, "late", "夜会", "2026-12-18T23:00:00+09:00", "2026-12-19T01:00:00+09:00"),
            u"夜会、12月18日金曜日 23:00〜1:00、me" },
        { timedEvent(me, "empty", "", "2026-12-16T12:00:00+09:00", "2026-12-16T13:00:00+09:00"),
            u"、12月16日水曜日 12:00〜13:00、me" },
        { timedEvent(me, "odd", "読めない時刻", "tomorrow", "2026-12-16T13:00:00+09:00"), u"読めない時刻" },
        { timedEvent(QStringLiteral("room-9@resource.calendar.google.com"), "r", "打合せ", "2026-12-16T15:00:00+09:00",
              "2026-12-16T16:00:00+09:00"),
            u"打合せ、12月16日水曜日 15:00〜16:00、room-9" }, // a calendar the list does not hold
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WeekGridLabels::chip(*model, c.event), QString::fromUtf16(c.label)) << c.event.id.toStdString();
    }

    // The two pieces of an event that crosses midnight are two elements, each named for the whole event.
    show({ { me, { cases[2].event } } });
    EXPECT_EQ(names(), QStringList(2, QString::fromUtf16(cases[2].label)));
    EXPECT_NE(access->child(0)->rect().x(), access->child(1)->rect().x());
}

TEST_F(WeekGridAccessibleTest, FreeBandsAreButtonsThatDraftLikeAClick)
{
    AvailabilityRules rules = prefs.availabilityRules();
    rules.countPersonalEventsAsBusy = true; // the standup has no guests
    prefs.setAvailabilityRules(rules);
    prefs.setDefaultEventMinutes(30);
    model->setAvailabilityMode(true);

    const QList<FreeBand> bands = grid->bands();
    ASSERT_FALSE(bands.isEmpty());
    ASSERT_EQ(access->childCount(), bands.size() + 2); // the bands lie under the chips: they come first
    for (int i = 0; i < bands.size(); ++i) {
        QAccessibleInterface* band = access->child(i);
        EXPECT_EQ(band->role(), QAccessible::Button);
        EXPECT_EQ(band->rect(), onScreen(bands.at(i).frame.toAlignedRect()));
        EXPECT_EQ(band->state().disabled, bands.at(i).ended);
    }
    EXPECT_EQ(access->child(bands.size())->text(QAccessible::Name), u"朝会、12月16日水曜日 10:00〜11:00、me");

    // Tuesday's time has passed: the band keeps its name and does nothing.
    QAccessibleInterface* ended = element(u"全員の空き 火曜日 9:00〜19:00"_qs);
    ASSERT_NE(ended, nullptr) << names().join(u'\n').toStdString();
    EXPECT_TRUE(ended->state().disabled);
    ended->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_FALSE(model->draft());

    model->setSelectedEventKey(standup.key());
    QAccessibleInterface* morning = element(u"全員の空き 水曜日 9:00〜10:00"_qs);
    ASSERT_NE(morning, nullptr);
    EXPECT_EQ(morning->rect(), onScreen(QRect(56 + 3 + 2 * 100, 9 * 48, 94, 48)));
    EXPECT_EQ(access->childAt(morning->rect().center().x(), morning->rect().center().y()), morning);
    morning->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_FALSE(model->selectedEventKey());
    ASSERT_TRUE(model->draft());
    EXPECT_EQ(model->draft()->start, instantAt("2026-12-16T09:00:00+09:00"));
    EXPECT_EQ(model->draft()->end, instantAt("2026-12-16T09:30:00+09:00"));

    model->setAvailabilityMode(false);
    EXPECT_EQ(access->childCount(), 2);
    EXPECT_FALSE(morning->isValid());
}

// Bob's calendar read as a room leaves only the user's time to share: the bands are the user's free time at once.
TEST_F(WeekGridAccessibleTest, FreeBandsFollowTheRoomWords)
{
    AvailabilityRules rules = prefs.availabilityRules();
    rules.countPersonalEventsAsBusy = true; // the review has no guests
    prefs.setAvailabilityRules(rules);
    model->setAvailabilityMode(true);
    const QString wholeThursday = u"全員の空き 木曜日 9:00〜19:00"_qs;
    const QStringList shared = names();
    ASSERT_FALSE(shared.contains(wholeThursday)) << shared.join(u'\n').toStdString();

    const RoomRules original = prefs.roomRules();
    RoomRules rooms = original;
    rooms.nameKeywords.append(u"bob"_qs);
    prefs.setRoomRules(rooms);
    EXPECT_TRUE(names().contains(wholeThursday)) << names().join(u'\n').toStdString();

    prefs.setRoomRules(original);
    EXPECT_EQ(names(), shared);
}

TEST_F(WeekGridAccessibleTest, ElementsFollowEditsGeometryScrollAndWeek)
{
    QAccessibleInterface* chip = access->child(0);
    const QAccessible::Id id = QAccessible::uniqueId(chip);

    // An edit moves the element with its chip, under the same identity.
    const CalEvent later = timedEvent(me, "standup", "朝会", "2026-12-16T11:00:00+09:00", "2026-12-16T12:00:00+09:00");
    show({ { me, { later } }, { bob, { review } } });
    EXPECT_TRUE(chip->isValid());
    EXPECT_EQ(chip->text(QAccessible::Name), u"朝会、12月16日水曜日 11:00〜12:00、me");
    EXPECT_EQ(chip->rect(), onScreen(QRect(56 + 3 + 2 * 100, 11 * 48, 94, 47)));

    // Wider columns, wider elements.
    view->resize(view->width() + 70, 600);
    ASSERT_TRUE(QTest::qWaitFor([&] { return grid->width() == 826; }, 2000));
    EXPECT_EQ(chip->rect(), onScreen(QRect(56 + 3 + 2 * 110, 11 * 48, 104, 47)));

    // Only what the viewport shows is visible: from 6:48 down, not the night; scrolled down, the night only.
    const CalEvent early = timedEvent(me, "early", "早朝", "2026-12-16T07:00:00+09:00", "2026-12-16T08:00:00+09:00");
    const CalEvent night = timedEvent(me, "night", "夜勤", "2026-12-16T22:00:00+09:00", "2026-12-16T23:00:00+09:00");
    show({ { me, { early, later, night } }, { bob, { review } } });
    QAccessibleInterface* morning = element(u"早朝、12月16日水曜日 7:00〜8:00、me"_qs);
    QAccessibleInterface* late = element(u"夜勤、12月16日水曜日 22:00〜23:00、me"_qs);
    ASSERT_TRUE(morning && late);
    EXPECT_FALSE(morning->state().invisible);
    EXPECT_TRUE(late->state().invisible);
    EXPECT_TRUE(late->state().offscreen);
    view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum());
    EXPECT_TRUE(morning->state().invisible);
    EXPECT_TRUE(morning->state().offscreen);
    EXPECT_FALSE(late->state().invisible);
    EXPECT_FALSE(late->state().offscreen);

    // Another week: the old elements are gone at once, and are let go once the change has settled.
    model->shiftWeek(3);
    EXPECT_FALSE(chip->isValid());
    EXPECT_EQ(access->childCount(), grid->chips().size());
    EXPECT_EQ(access->text(QAccessible::Name), u"2027年1月4日〜1月10日");
    EXPECT_TRUE(QTest::qWaitFor([&] { return QAccessible::accessibleInterface(id) == nullptr; }, 2000));
}

// The focus event each step sends is heard on the real accessibility bus (AccessibilityBusTest.py): Qt passes events
// on only while a client listens.
TEST_F(WeekGridAccessibleTest, KeyboardSelectionMovesTheFocusedElement)
{
    view->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
    grid->setFocus();
    ASSERT_TRUE(grid->hasFocus());

    QTest::keyClick(grid, Qt::Key_Down);
    ASSERT_EQ(model->selectedEventKey(), standup.key());
    QAccessibleInterface* first = element(u"朝会、12月16日水曜日 10:00〜11:00、me"_qs);
    QAccessibleInterface* second = element(u"レビュー、12月17日木曜日 14:00〜15:00、bob"_qs);
    EXPECT_TRUE(first->state().focused);
    EXPECT_TRUE(first->state().focusable);
    EXPECT_EQ(access->focusChild(), first);

    QTest::keyClick(grid, Qt::Key_Down);
    EXPECT_TRUE(second->state().focused);
    EXPECT_FALSE(first->state().focused);
    EXPECT_EQ(access->focusChild(), second);

    // Without the keyboard focus the grid's selection is no focused element.
    grid->clearFocus();
    EXPECT_FALSE(second->state().focused);
    EXPECT_NE(access->focusChild(), second);
}
