/*
 * Checks what AppModel derives from the week's events: the merged event list and its layout,
 * arrow-key selection, the people whose calendars loaded or failed, and common free time. Each
 * test writes checked ids and events straight into the model, moves the clock or a preference
 * where needed, and reads the result back. The derived week is cached between reads, so the tests
 * also check that writing events, editing one calendar or changing the week calendar refreshes it.
 * The clock stands at Wednesday 16 December 2026, 14:00 in +09:00, unless a test moves it.
 */
#include "app/state/AppModel.h"
#include "core/model/layout/WeekLayout.h"
#include "tests/app/state/AppModelTestSupport.h"

#include <gtest/gtest.h>

using namespace nivlet;
using namespace nivlet::test;

namespace {

CalEvent timed(const QString& calendarId, const QString& id, const char* start, const char* end)
{
    // The id doubles as the title, so two events built with the same id and times differ only in
    // their calendar.
    CalEvent event { .id = id, .calendarId = calendarId, .summary = id };
    event.start.dateTime = QString::fromLatin1(start);
    event.end.dateTime = QString::fromLatin1(end);
    return event;
}

CalendarInfo calendar(const QString& id, const char* role)
{
    return { id, id, QStringLiteral("#039be5"), QStringLiteral("#ffffff"), false, QString::fromLatin1(role), true };
}

QList<QString> keys(const QList<CalEvent>& events)
{
    QList<QString> result;
    for (const auto& event : events) {
        result.append(event.key());
    }
    return result;
}

} // namespace

// The state over the demo service, never started: tests set the week data themselves.
class DerivedWeekTest : public AppModelTest {
protected:
    std::unique_ptr<AppModel> model = demoModel(instantAt("2026-12-16T14:00:00+09:00"));

    // Checks exactly the calendars that have an entry in the map, so an empty list counts as a
    // shown calendar without events.
    void show(QMap<QString, QList<CalEvent>> events)
    {
        // The keys must be read before the map is moved into the model on the next step.
        model->setCheckedIds(events.keys());
        model->setEventsByCalendar(std::move(events));
    }
};

TEST_F(DerivedWeekTest, SharedMeetingIsShownOnceThroughAWritableCopy)
{
    // Only the user's own calendar is writable here, which is what should decide between the
    // copies of the shared meeting.
    model->setCalendars({ calendar(me, "owner"), calendar(bob, "reader"), calendar(carol, "reader") });
    const CalEvent meeting = timed(bob, QStringLiteral("m"), "2026-12-16T10:00:00+09:00", "2026-12-16T11:00:00+09:00");
    CalEvent mine = meeting;
    mine.calendarId = me;
    CalEvent carols = meeting;
    carols.calendarId = carol;
    CalEvent block1 = timed(bob, QStringLiteral("busy-1"), "2026-12-17T10:00:00+09:00", "2026-12-17T11:00:00+09:00");
    block1.isBusyBlock = true;
    // Both blocks carry the id busy-1 and the same times, so only the busy flag can keep them from
    // being merged like the meeting.
    CalEvent block2 = block1;
    block2.calendarId = carol;
    const CalEvent other = timed(bob, QStringLiteral("o"), "2026-12-16T12:00:00+09:00", "2026-12-16T13:00:00+09:00");
    // The user's calendar comes last, so taking the first copy in checked order would pick bob's
    // and fail the test.
    model->setCheckedIds({ bob, carol, me });
    model->setEventsByCalendar(
        { { bob, { meeting, other, block1 } }, { carol, { carols, block2 } }, { me, { mine } } });

    const auto& derived = model->derivedWeek();
    // The meeting at 10:00 appears once as the user's copy, then the 12:00 event, then the two
    // busy blocks of the next day, one for each owner.
    EXPECT_EQ(keys(derived.events), (QList<QString> { mine.key(), other.key(), block1.key(), block2.key() }));
    // Lookup by key still finds the copies that were merged away, each with its own calendar id.
    for (const auto& copy : { meeting, mine, carols }) {
        EXPECT_EQ(model->eventForKey(copy.key()), copy);
    }
    EXPECT_FALSE(derived.layout.timed.isEmpty());
}

TEST_F(DerivedWeekTest, MemoLastsUntilTheWeekDataIsWritten)
{
    show({ { me, { timed(me, QStringLiteral("a"), "2026-12-16T10:00:00+09:00", "2026-12-16T11:00:00+09:00") } } });
    const DerivedWeek* first = &model->derivedWeek();
    // The number is copied out because the later comparison needs the value from before the write.
    const qint64 version = first->version;
    EXPECT_EQ(model->derivedWeek().version, version);
    model->setEventsByCalendar(model->eventsByCalendar()); // equal, but written
    EXPECT_GT(model->derivedWeek().version, version);
}

TEST_F(DerivedWeekTest, ArrowKeysStepThroughTimedEventsWithoutWrapping)
{
    // The candidates in order are early (Tuesday 09:00), a and b (both Wednesday 15:00). Listing b
    // before a shows that the key, not the input order, settles the tie.
    const CalEvent early = timed(me, QStringLiteral("early"), "2026-12-15T09:00:00+09:00", "2026-12-15T10:00:00+09:00");
    const CalEvent b = timed(me, QStringLiteral("b"), "2026-12-16T15:00:00+09:00", "2026-12-16T16:00:00+09:00");
    const CalEvent a = timed(me, QStringLiteral("a"), "2026-12-16T15:00:00+09:00", "2026-12-16T15:30:00+09:00");
    CalEvent allDay { .id = QStringLiteral("trip"), .calendarId = me };
    allDay.start.date = QStringLiteral("2026-12-17");
    allDay.end.date = QStringLiteral("2026-12-18");
    show({ { me, { early, b, a, allDay } } });

    // Nothing selected at 14:00: both directions pick the first event after now; same starts go by key.
    model->stepSelection(false);
    EXPECT_EQ(model->selectedEventKey(), a.key());
    model->setSelectedEventKey(std::nullopt);
    model->stepSelection(true);
    EXPECT_EQ(model->selectedEventKey(), a.key());
    // Moving from a to b proves that an event with the same start is still a separate step and is
    // not skipped.
    model->stepSelection(true);
    EXPECT_EQ(model->selectedEventKey(), b.key());
    model->stepSelection(true); // the last stays
    EXPECT_EQ(model->selectedEventKey(), b.key());
    model->setSelectedEventKey(early.key());
    model->stepSelection(false); // the first stays
    EXPECT_EQ(model->selectedEventKey(), early.key());
    model->setSelectedEventKey(allDay.key()); // not a candidate: as if nothing were selected
    model->stepSelection(true);
    EXPECT_EQ(model->selectedEventKey(), a.key());

    // Nothing after now: forward takes the first, backward the last.
    model->setNow(instantAt("2026-12-20T23:00:00+09:00"));
    model->setSelectedEventKey(std::nullopt);
    model->stepSelection(true);
    EXPECT_EQ(model->selectedEventKey(), early.key());
    model->setSelectedEventKey(std::nullopt);
    model->stepSelection(false);
    EXPECT_EQ(model->selectedEventKey(), b.key());

    // With only an all-day event left there is no candidate, so stepping leaves the selection
    // empty.
    show({ { me, { allDay } } });
    model->setSelectedEventKey(std::nullopt);
    model->stepSelection(true);
    EXPECT_EQ(model->selectedEventKey(), std::nullopt);
}

TEST_F(DerivedWeekTest, PeopleAreLoadedOrFailedAndRoomsAreNotPeople)
{
    const QString room = QStringLiteral("c_188abc@resource.calendar.google.com");
    const QString group = QStringLiteral("team@group.calendar.google.com");
    model->setCheckedIds({ me, bob, carol, room, group });
    // Carol is checked but has no entry, while bob has an entry and also an error; both count as
    // failed. The room has loaded data and is still left out of the people.
    model->setEventsByCalendar({ { me, {} }, { bob, {} }, { room, {} } });
    model->setCalendarErrors({ { bob, QStringLiteral("error") } });
    EXPECT_EQ(model->shownPeopleIds(), (QList<QString> { me, bob, carol }));
    EXPECT_EQ(model->loadedPeopleIds(), QList<QString> { me });
    EXPECT_EQ(model->failedPeopleIds(), (QList<QString> { bob, carol }));
    // During a load a missing calendar may still arrive, so nobody is reported as failed yet.
    model->setIsLoading(true);
    EXPECT_TRUE(model->failedPeopleIds().isEmpty());
}

TEST_F(DerivedWeekTest, FreeTimeIsCommonToTheLoadedPeopleWithinWorkingHours)
{
    model->setNow(instantAt("2026-12-16T10:37:00+09:00"));
    prefs.setMinimumSlotMinutes(15);
    // Meetings with guests: they keep their owners busy.
    CalEvent x = timed(me, QStringLiteral("x"), "2026-12-16T09:00:00+09:00", "2026-12-16T10:00:00+09:00");
    CalEvent y = timed(bob, QStringLiteral("y"), "2026-12-16T11:00:00+09:00", "2026-12-16T18:00:00+09:00");
    // Both people are listed on both meetings, so each meeting has guests besides its owner.
    x.attendees = y.attendees = { Attendee { .email = me }, Attendee { .email = bob } };
    show({ { me, { x } }, { bob, { y } } });
    model->setCalendarErrors({ { carol, QStringLiteral("error") } }); // carol failed: she does not count
    const auto week = model->weekFreeSlots();
    ASSERT_FALSE(week.isEmpty());
    // The week's slots start at Monday 09:00, although now is Wednesday 10:37: they are not cut at
    // the current time.
    EXPECT_EQ(week.first().start, instantAt("2026-12-14T09:00:00+09:00")); // Monday's working hours
    const auto upcoming = model->upcomingFreeSlots();
    ASSERT_FALSE(upcoming.isEmpty());
    // From 10:37 the start moves up to 10:45, and bob's meeting begins at 11:00. That leaves
    // exactly 15 minutes, which meets the minimum.
    EXPECT_EQ(upcoming.first(),
        (Interval { instantAt("2026-12-16T10:45:00+09:00"), instantAt("2026-12-16T11:00:00+09:00") }));
    // A minimum of 16 rejects the 15-minute gap, so the next common slot begins when bob's meeting
    // ends at 18:00.
    prefs.setMinimumSlotMinutes(16);
    EXPECT_EQ(model->upcomingFreeSlots().first().start, instantAt("2026-12-16T18:00:00+09:00"));

    // Without loaded people there is no common time at all, rather than a week that is entirely
    // free.
    model->setEventsByCalendar({});
    EXPECT_TRUE(model->weekFreeSlots().isEmpty());
    EXPECT_TRUE(model->upcomingFreeSlots().isEmpty());
}

// The week's events are read once and kept; an edit of one calendar and a new week calendar must reach what is
// derived from them, as a fresh reading of the shown events finds it.
TEST_F(DerivedWeekTest, LayoutAndFreeTimeFollowEditsAndTheWeekCalendar)
{
    CalEvent x = timed(me, QStringLiteral("x"), "2026-12-16T09:00:00+09:00", "2026-12-16T10:00:00+09:00");
    x.attendees = { Attendee { .email = me }, Attendee { .email = bob } };
    show({ { me, { x } } });
    // Recomputes the layout from the events, week start and week calendar as they are at the
    // moment of the call, so it can be compared again after each change.
    const auto freshLayout
        = [this] { return WeekLayout::layout(model->derivedWeek().events, model->weekStart(), model->week()); };
    // A copy, not a reference, so that the later edit cannot change the value it is compared with.
    const auto before = model->derivedWeek().layout;
    EXPECT_EQ(before, freshLayout());
    const auto freeBefore = model->weekFreeSlots();

    // Moves the event from 09:00–10:00 to 13:00–14:30 through the single-calendar edit path, which
    // must drop the cached layout and free time just as replacing the whole map does.
    model->editEvents(me, [](QList<CalEvent>& events) {
        events[0].start.dateTime = QStringLiteral("2026-12-16T13:00:00+09:00");
        events[0].end.dateTime = QStringLiteral("2026-12-16T14:30:00+09:00");
    });
    EXPECT_NE(model->derivedWeek().layout, before);
    EXPECT_EQ(model->derivedWeek().layout, freshLayout());
    EXPECT_NE(model->weekFreeSlots(), freeBefore);

    const auto edited = model->derivedWeek().layout;
    // The events stay as they are, but 13:00 in +09:00 is 05:00 in Berlin in December, so the
    // layout has to be rebuilt for the new zone.
    model->setWeek(WeekCalendar(QTimeZone("Europe/Berlin"), QLocale()));
    EXPECT_NE(model->derivedWeek().layout, edited);
    EXPECT_EQ(model->derivedWeek().layout, freshLayout());
}
