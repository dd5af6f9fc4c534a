/*
 * Holds a calendar service to the shared contract, using nothing but its interface and the known
 * data named in the setup. SetUp asks the factory for a service before each test, so a test may
 * change or delete the known events without disturbing the next one. Writes are judged twice: by
 * the answer of the call, and by a later listing through eventsOf or findEvent, which shows
 * whether the change was really kept. Failures come in two forms: a calendar that cannot be listed
 * is reported inside its own result, while a refused change throws an APIError.
 */
#include "tests/core/service/CalendarServiceContract.h"

#include "core/service/APIError.h"

namespace nivlet::test {

TEST_P(CalendarServiceContract, ListsTheOwnCalendarAsWritable)
{
    const auto calendars = await(service->listCalendars());
    const auto own = std::find_if(calendars.cbegin(), calendars.cend(),
        [this](const CalendarInfo& calendar) { return calendar.id == setup().ownCalendarId; });
    // Fatal, because the next line dereferences the iterator.
    ASSERT_NE(own, calendars.cend());
    EXPECT_TRUE(own->isWritable());
}

TEST_P(CalendarServiceContract, AnswersEveryRequestedCalendarInRequestOrder)
{
    // The unreadable calendar comes first and again last: its failure must not stop the others,
    // and a repeated id gets a result at each of its places, so three ids give three results.
    const QList<QString> ids { setup().unreadableCalendarId, setup().ownCalendarId, setup().unreadableCalendarId };
    const auto results = await(service->listEvents(ids, setup().range, setup().timeZone));
    ASSERT_EQ(results.size(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(results[i].calendarId, ids[i]);
    }
    // A result holds either events or an error. Here the events are absent, not merely an empty
    // list.
    EXPECT_FALSE(results[0].events);
    EXPECT_EQ(results[0].error, CalendarFailure::noAccess());
    ASSERT_TRUE(results[1].events);
    EXPECT_FALSE(results[1].error);
    QList<QString> listed;
    for (const auto& event : *results[1].events) {
        EXPECT_EQ(event.calendarId, setup().ownCalendarId);
        listed.append(event.id);
    }
    // Checked with contains, since the range may hold further events.
    EXPECT_TRUE(listed.contains(setup().invitationId));
    EXPECT_TRUE(listed.contains(setup().plainEventId));
}

TEST_P(CalendarServiceContract, GivesTheUnreadableCalendarsBusyTimes)
{
    const auto answer = await(service->freeBusy({ setup().unreadableCalendarId }, setup().range));
    ASSERT_TRUE(answer.contains(setup().unreadableCalendarId));
    const auto entry = answer.value(setup().unreadableCalendarId);
    // get_if gives null when the entry holds something other than intervals, such as a failure.
    // The named copy in entry keeps the list alive for the pointer.
    const auto* busy = std::get_if<QList<Interval>>(&entry);
    ASSERT_TRUE(busy);
    ASSERT_FALSE(busy->isEmpty());
    for (const auto& interval : *busy) {
        // Empty and reversed intervals are both refused.
        EXPECT_LT(interval.start, interval.end);
    }
}

TEST_P(CalendarServiceContract, CreatedEventCarriesTheBodyAndIsListed)
{
    // timeInRange counts from the second day, so the event runs from 25 to 26 hours after the
    // start of the range. The range must reach that far, or the listing below would miss the new
    // event.
    const auto body = JSONValue::object({
        { QStringLiteral("summary"), QStringLiteral("契約テスト") },
        { QStringLiteral("start"), JSONValue::object({ { QStringLiteral("dateTime"), timeInRange(1) } }) },
        { QStringLiteral("end"), JSONValue::object({ { QStringLiteral("dateTime"), timeInRange(2) } }) },
        { QStringLiteral("location"), QStringLiteral("3F") },
        { QStringLiteral("description"), QStringLiteral("議題") },
        { QStringLiteral("colorId"), QStringLiteral("4") },
    });
    const auto created = await(service->createEvent(setup().ownCalendarId, body, false));
    EXPECT_FALSE(created.id.isEmpty());
    EXPECT_EQ(created.calendarId, setup().ownCalendarId);
    EXPECT_EQ(created.summary, QStringLiteral("契約テスト"));
    // Compared as instants, not texts: a service may write the same moment with another offset.
    EXPECT_EQ(instant(created.start.dateTime), instant(timeInRange(1)));
    EXPECT_EQ(instant(created.end.dateTime), instant(timeInRange(2)));
    EXPECT_EQ(created.location, QStringLiteral("3F"));
    EXPECT_EQ(created.description, QStringLiteral("議題"));
    EXPECT_EQ(created.colorId, QStringLiteral("4"));

    // Reads the event back, so that a service which merely echoes the body does not pass.
    const auto listed = findEvent(setup().ownCalendarId, created.id);
    ASSERT_TRUE(listed);
    EXPECT_EQ(listed->summary, created.summary);
    EXPECT_EQ(instant(listed->start.dateTime), instant(created.start.dateTime));
}

TEST_P(CalendarServiceContract, PatchChangesOnlyWhatTheBodyNames)
{
    // Taken before the patch; it is the measure for everything the body does not name.
    const auto before = findEvent(setup().ownCalendarId, setup().plainEventId);
    ASSERT_TRUE(before);
    const auto body = JSONValue::object({
        { QStringLiteral("summary"), QStringLiteral("改題") },
        { QStringLiteral("colorId"), QStringLiteral("3") },
    });
    // Outside a series every scope changes the one event.
    const auto patched
        = await(service->patchEvent(setup().ownCalendarId, setup().plainEventId, body, true, RecurrenceScope::all));
    EXPECT_EQ(patched.id, setup().plainEventId);
    EXPECT_EQ(patched.summary, QStringLiteral("改題"));
    EXPECT_EQ(patched.colorId, QStringLiteral("3"));
    EXPECT_EQ(instant(patched.start.dateTime), instant(before->start.dateTime));

    // The old event with just the two named fields replaced. Comparing it whole with the listed
    // one catches any other field that the patch cleared or altered.
    CalEvent expected = *before;
    expected.summary = patched.summary;
    expected.colorId = patched.colorId;
    EXPECT_EQ(findEvent(setup().ownCalendarId, setup().plainEventId), expected);
}

TEST_P(CalendarServiceContract, PatchOfAMissingEventFailsWithNotFound)
{
    const auto before = eventsOf(setup().ownCalendarId);
    try {
        await(service->patchEvent(setup().ownCalendarId, QStringLiteral("no-such-event"),
            JSONValue::object({ { QStringLiteral("summary"), QStringLiteral("x") } }), false, RecurrenceScope::this_));
        // Reached only when nothing was thrown. An exception of another type passes the catch
        // below and fails the test as well.
        ADD_FAILURE() << "patch of a missing event succeeded";
    } catch (const APIError& error) {
        EXPECT_EQ(error.status, 404);
    }
    // The failed patch must neither create an event nor touch an existing one.
    EXPECT_EQ(eventsOf(setup().ownCalendarId), before);
}

TEST_P(CalendarServiceContract, DeletedEventIsNoLongerListed)
{
    // Without this check the test would also pass if the event had never been listed.
    ASSERT_TRUE(findEvent(setup().ownCalendarId, setup().plainEventId));
    await(service->deleteEvent(setup().ownCalendarId, setup().plainEventId, false, RecurrenceScope::this_));
    EXPECT_FALSE(findEvent(setup().ownCalendarId, setup().plainEventId));
    // The neighbouring event shows that one event was deleted and not the whole calendar.
    EXPECT_TRUE(findEvent(setup().ownCalendarId, setup().invitationId));
}

TEST_P(CalendarServiceContract, RespondChangesOnlyTheUsersAnswer)
{
    const auto before = findEvent(setup().ownCalendarId, setup().invitationId);
    ASSERT_TRUE(before);
    // Both conditions give the comparison below its meaning: without the user no answer would
    // change, and without a second guest nothing would show that other answers stay.
    ASSERT_TRUE(before->selfAttendee());
    ASSERT_GE(before->attendees.size(), 2);

    const auto answered
        = await(service->respond(setup().ownCalendarId, setup().invitationId, ResponseStatus::declined, true));
    CalEvent expected = *before;
    for (auto& attendee : expected.attendees) {
        if (attendee.isSelf) {
            attendee.responseStatus = QStringLiteral("declined");
        }
    }
    // The answer is compared by its attendees, the listed event as a whole, so a response that
    // altered the title or the times would be noticed.
    EXPECT_EQ(answered.attendees, expected.attendees);
    EXPECT_EQ(findEvent(setup().ownCalendarId, setup().invitationId), expected);
}

TEST_P(CalendarServiceContract, RespondToAnEventWithoutTheUserFails)
{
    try {
        await(service->respond(setup().ownCalendarId, setup().plainEventId, ResponseStatus::accepted, true));
        ADD_FAILURE() << "an answer to an event without the user succeeded";
    } catch (const APIError& error) {
        // The plain event has no attendees, hence no answer of the user to change. Status and
        // wording are both fixed, so the failure reads the same whichever service stands behind
        // it.
        EXPECT_EQ(error.status, 400);
        EXPECT_EQ(error.localizedDescription(), QStringLiteral("この予定に自分は招待されていません"));
    }
}

} // namespace nivlet::test
