/*
 * Tests the demo calendar service, which keeps sample events in memory, first through the contract
 * shared by calendar services and then for its own rules. The fixture builds a new service for one
 * week in Asia/Tokyo, and the tests compare what the service returns with DemoData, which
 * generates the same samples independently of the store. Changes go through create, patch, respond
 * and delete and are then checked by listing again. The last tests cover overlapping operations
 * and operations that are still pending when the service is destroyed.
 */
#include "core/service/demo/DemoCalendarService.h"

#include "core/service/demo/DemoData.h"
#include "tests/core/service/CalendarServiceContract.h"
#include "tests/core/service/demo/DemoTestSupport.h"
#include "tests/support/Await.h"

#include <QSet>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

using namespace nivlet;
using namespace nivlet::test;

namespace nivlet::test {
namespace {

// Describes the demo service to the shared contract tests. The ids refer to sample events in the
// user's own calendar, so they have to stay in step with the sample data. The factory lambda
// captures nothing and returns a new service, with its own store, at every call.
CalendarServiceContractSetup demoSetup()
{
    const auto week = weekIn("Asia/Tokyo");
    return {
        .name = "Demo",
        .makeService = [] { return std::make_unique<DemoCalendarService>(demoNow(), weekIn("Asia/Tokyo")); },
        .ownCalendarId = DemoCalendarService::me,
        .unreadableCalendarId = QString::fromLatin1(outsideGuest),
        .range = week.weekRange(demoMonday()),
        .invitationId = QStringLiteral("m7"),
        .plainEventId = QStringLiteral("m3"),
        .timeZone = week.timeZone(),
    };
}

} // namespace

// There is a single setup, so each contract test is run once for the demo service, under the name
// contractSetupName gives it.
INSTANTIATE_TEST_SUITE_P(Demo, CalendarServiceContract, ::testing::Values(demoSetup()), contractSetupName);

} // namespace nivlet::test

namespace {

JSONValue body(std::initializer_list<std::pair<QString, JSONValue>> members)
{
    return JSONValue::object(members);
}

class DemoService : public ::testing::Test {
protected:
    // Asks for one calendar and expects one result. A calendar that answers with an error comes
    // back as an empty list here, so tests that care about the difference call listEvents
    // themselves. value(0) keeps a missing result from crashing the test after the expectation has
    // failed.
    QList<CalEvent> listed(const QString& calendarId, Interval range)
    {
        const auto results = await(service.listEvents({ calendarId }, range, week.timeZone()));
        EXPECT_EQ(results.size(), 1);
        return results.value(0).events.value_or(QList<CalEvent>());
    }
    QList<CalEvent> listed(const QString& calendarId) { return listed(calendarId, sampleWeek); }

    // Everything the service holds for the sample calendars in the sample week.
    QList<QList<CalEvent>> everything()
    {
        QList<QString> ids;
        for (const auto& calendar : DemoData::calendars()) {
            ids.append(calendar.id);
        }
        // The results follow the order of the ids asked for, so lists[i] belongs to
        // DemoData::calendars()[i]; several tests rely on that index.
        QList<QList<CalEvent>> lists;
        for (const auto& result : await(service.listEvents(ids, sampleWeek, week.timeZone()))) {
            lists.append(result.events.value_or(QList<CalEvent>()));
        }
        return lists;
    }

    // Members are initialized in the order they are declared: sampleWeek and service both read
    // week, so it has to stay ahead of them.
    WeekCalendar week = weekIn("Asia/Tokyo");
    Interval sampleWeek = week.weekRange(demoMonday());
    DemoCalendarService service { demoNow(), week };
    const QString& me = DemoCalendarService::me;
    const QString guest = QString::fromLatin1(outsideGuest);
};

} // namespace

TEST_F(DemoService, ExposesItsWeekAndTheSampleCalendars)
{
    EXPECT_EQ(service.week(), week);
    EXPECT_EQ(service.calendars(), DemoData::calendars());
    EXPECT_EQ(await(service.listCalendars()), DemoData::calendars());
}

TEST_F(DemoService, SampleEventsLieInTheWeekThatHeldNow)
{
    const auto lists = everything();
    // Generated anew from the same Monday and week, not read from the service, so the comparison
    // would reveal samples that the store altered or dropped.
    const auto sample = DemoData::events(demoMonday(), week);
    for (int i = 0; i < lists.size(); ++i) {
        EXPECT_EQ(lists[i], sample[DemoData::calendars()[i].id]) << i;
    }

    const Interval nextWeek = week.weekRange(week.addDays(demoMonday(), 7));
    for (const auto& calendar : DemoData::calendars()) {
        EXPECT_TRUE(listed(calendar.id, nextWeek).isEmpty()) << calendar.id.toStdString();
    }
    // Tuesday of the following week. Listing it shows that the week was empty because the samples
    // do not repeat, not because the service refuses ranges outside its own week.
    const auto created = await(service.createEvent(me,
        body({ { QStringLiteral("start"), body({ { QStringLiteral("dateTime"), "2026-12-22T10:00:00+09:00" } }) },
            { QStringLiteral("end"), body({ { QStringLiteral("dateTime"), "2026-12-22T11:00:00+09:00" } }) } }),
        false));
    EXPECT_EQ(listed(me, nextWeek), QList<CalEvent> { created });
}

TEST_F(DemoService, ListsEventsThatOverlapTheRangeStrictly)
{
    // The weekly meeting runs from 10:00 to 11:00 on Monday.
    struct Case {
        const char* from;
        const char* to;
        bool listed;
    };
    // An event is listed if it starts before the range ends and ends after the range starts, both
    // strictly. For the range 11:00 to 12:00 the meeting's end at 11:00 is not after 11:00, so it
    // is left out; with a start of 10:59:59 it is one second inside.
    const Case cases[] = {
        { "2026-12-14T11:00:00+09:00", "2026-12-14T12:00:00+09:00", false }, // ends at the range's start
        { "2026-12-14T09:00:00+09:00", "2026-12-14T10:00:00+09:00", false }, // starts at the range's end
        { "2026-12-14T10:59:59+09:00", "2026-12-14T12:00:00+09:00", true },
        { "2026-12-14T10:15:00+09:00", "2026-12-14T10:45:00+09:00", true }, // the event covers the whole range
    };
    for (const auto& c : cases) {
        const auto events = listed(me, { instantAt(c.from), instantAt(c.to) });
        const bool found = std::any_of(
            events.cbegin(), events.cend(), [](const CalEvent& event) { return event.id == QLatin1String("m1"); });
        EXPECT_EQ(found, c.listed) << c.from;
    }
    // The trip's dates are read as midnight in the week's zone: Thursday 00:00 to Saturday 00:00.
    const auto friday = listed(me, { instantAt("2026-12-18T23:00:00+09:00"), instantAt("2026-12-19T00:00:00+09:00") });
    // The range covers the last hour before Saturday 00:00, which still belongs to the trip
    // because its end date is exclusive.
    EXPECT_TRUE(std::any_of(
        friday.cbegin(), friday.cend(), [](const CalEvent& event) { return event.id == QLatin1String("m13"); }));
    // Starts exactly where the trip ends, so the two touch without overlapping.
    EXPECT_TRUE(
        listed(me, { instantAt("2026-12-19T00:00:00+09:00"), instantAt("2026-12-19T09:00:00+09:00") }).isEmpty());
}

TEST_F(DemoService, UnknownCalendarsHaveNoEventsAndNoError)
{
    const auto results = await(
        service.listEvents({ QStringLiteral("nobody@example.com"), me.toUpper(), guest }, sampleWeek, week.timeZone()));
    ASSERT_EQ(results.size(), 3);
    for (int i : { 0, 1 }) { // ids compare with their letter case
        // A present but empty list, which is not the same as the missing list of the guest below:
        // the unknown calendar counts as read and found empty.
        EXPECT_EQ(results[i].events, QList<CalEvent>());
        EXPECT_FALSE(results[i].error);
        EXPECT_FALSE(results[i].busyOnly);
    }
    // The outside guest is known but unreadable, so the list is absent and the error says why.
    EXPECT_FALSE(results[2].events);
    EXPECT_EQ(results[2].error, CalendarFailure::noAccess());
    EXPECT_FALSE(results[2].busyOnly);
}

TEST_F(DemoService, OnlyTheOutsideGuestHasBusyTimes)
{
    struct Case {
        const char* rangeStart;
        // Two busy periods as start, end, start, end.
        const char* busy[4];
    };
    // The periods fall on the first and third day after the date of the range's start, at 10:00 to
    // 12:00 and 14:00 to 15:30. In the second case the range starts on 3 March at 18:00, and the
    // busy times are on 4 and 6 March; the 18:00 is not carried over.
    const Case cases[] = {
        { "2026-12-14T00:00:00+09:00",
            { "2026-12-15T10:00:00+09:00", "2026-12-15T12:00:00+09:00", "2026-12-17T14:00:00+09:00",
                "2026-12-17T15:30:00+09:00" } },
        // Any week, and counted from the range's start whatever day that is.
        { "2027-03-03T18:00:00+09:00",
            { "2027-03-04T10:00:00+09:00", "2027-03-04T12:00:00+09:00", "2027-03-06T14:00:00+09:00",
                "2027-03-06T15:30:00+09:00" } },
    };
    for (const auto& c : cases) {
        const Instant start = instantAt(c.rangeStart);
        // The end of the range is not consulted.
        const auto answer = await(service.freeBusy({ guest, me, guest }, { start, start }));
        // The guest was asked for twice, but answers are keyed by calendar id, so three ids give
        // two entries.
        ASSERT_EQ(answer.size(), 2);
        const QList<Interval> expected { { instantAt(c.busy[0]), instantAt(c.busy[1]) },
            { instantAt(c.busy[2]), instantAt(c.busy[3]) } };
        EXPECT_EQ(answer[guest], BusyOrError(expected)) << c.rangeStart;
        // Even the user's own calendar, whose events can be listed, answers notFound here, because
        // the guest alone has busy times.
        EXPECT_EQ(answer[me], BusyOrError(APIError(404, QStringLiteral("notFound"), QStringLiteral("notFound"))));
    }
}

TEST_F(DemoService, CreatedEventsGetFreshIdsAndDefaults)
{
    const auto first = await(service.createEvent(me, body({}), true));
    const auto second = await(service.createEvent(me, JSONValue(), false)); // no object: nothing applied
    // Deleting the first event before the third is created shows that the counter goes on: a freed
    // id is not handed out again.
    await(service.deleteEvent(me, first.id, false, RecurrenceScope::this_));
    const auto third = await(service.createEvent(me, body({}), false));
    EXPECT_EQ(first.id, QStringLiteral("demo-new-1"));
    EXPECT_EQ(second.id, QStringLiteral("demo-new-2"));
    EXPECT_EQ(third.id, QStringLiteral("demo-new-3"));

    // Beyond the id, the calendar and the organizer, a creation with nothing to apply leaves the
    // defaults of CalEvent.
    CalEvent expected;
    expected.id = QStringLiteral("demo-new-2");
    expected.calendarId = me;
    expected.organizerEmail = me;
    EXPECT_EQ(second, expected);
}

TEST_F(DemoService, CreatingInAnUnknownCalendarStartsItsList)
{
    // Not among the sample calendars. Creating there succeeds and starts a list, whereas patching
    // an event in an unknown calendar fails with 404.
    const QString stranger = QStringLiteral("stranger@example.net");
    const auto created = await(service.createEvent(stranger,
        body({ { QStringLiteral("summary"), "打ち合わせ" },
            { QStringLiteral("start"), body({ { QStringLiteral("date"), "2026-12-15" } }) },
            { QStringLiteral("end"), body({ { QStringLiteral("date"), "2026-12-16" } }) } }),
        false));
    EXPECT_EQ(created.calendarId, stranger);
    EXPECT_EQ(listed(stranger), QList<CalEvent> { created });

    // Without times an event has no place in any week.
    const auto untimed = await(service.createEvent(stranger, body({}), false));
    // The second event is stored but not listed, since without a start and an end it cannot
    // overlap a range.
    EXPECT_EQ(listed(stranger), QList<CalEvent> { created });
    // Patching by id proves that the unlisted event was kept. With its times, 10:00 UTC being
    // 19:00 in Tokyo on the 15th, it now falls in the sample week.
    const auto timed = await(service.patchEvent(stranger, untimed.id,
        body({ { QStringLiteral("start"), body({ { QStringLiteral("dateTime"), "2026-12-15T10:00:00Z" } }) },
            { QStringLiteral("end"), body({ { QStringLiteral("dateTime"), "2026-12-15T11:00:00Z" } }) } }),
        false, RecurrenceScope::this_));
    EXPECT_EQ(listed(stranger), (QList<CalEvent> { created, timed }));
}

TEST_F(DemoService, BodyChangesExactlyTheMembersItHolds)
{
    // Carries a time zone so that the case replacing start by a date-time alone can show that the
    // whole value is exchanged: the old zone must be gone, not merged in.
    const JSONValue baseStart = body(
        { { QStringLiteral("dateTime"), "2026-12-15T10:00:00+09:00" }, { QStringLiteral("timeZone"), "Asia/Tokyo" } });
    const JSONValue baseBody = body({
        { QStringLiteral("summary"), "元の題" },
        { QStringLiteral("start"), baseStart },
        { QStringLiteral("end"), body({ { QStringLiteral("dateTime"), "2026-12-15T11:00:00+09:00" } }) },
        { QStringLiteral("colorId"), "4" },
        { QStringLiteral("location"), "本社" },
        { QStringLiteral("description"), "説明" },
        { QStringLiteral("attendees"), JSONValue::array({ body({ { QStringLiteral("email"), "b@example.com" } }) }) },
    });
    // The entry the service itself puts at the head of the list as soon as an event has a guest.
    // It is built here in full, as the comparison covers every member.
    const Attendee self {
        .email = me, .responseStatus = QStringLiteral("accepted"), .organizer = true, .isSelf = true
    };
    // A new guest starts as needsAction, whatever responseStatus the body sent along.
    const auto invited = [](const char* email) {
        return Attendee { .email = QString::fromLatin1(email), .responseStatus = QStringLiteral("needsAction") };
    };

    struct Case {
        const char* what;
        JSONValue patch;
        // Makes to an event the change that the patch should cause. An empty function means that
        // the patch must have no effect.
        std::function<void(CalEvent&)> change;
    };
    // Members react differently to null and to wrong types. A summary that is no text is ignored,
    // as are a null start, location or description and attendees that are no list; an end that is
    // no object empties the end, and a colour that is null or no text is removed. The user is
    // recognized among the attendees regardless of letter case, unlike calendar ids.
    const Case cases[] = {
        { "body that is no object", JSONValue::array({ body({ { QStringLiteral("summary"), "x" } }) }), {} },
        { "empty title", body({ { QStringLiteral("summary"), "" } }),
            [](CalEvent& e) { e.summary = QStringLiteral("(タイトルなし)"); } },
        { "title that is no text", body({ { QStringLiteral("summary"), 5 } }), {} },
        { "null start", body({ { QStringLiteral("start"), nullptr } }), {} },
        { "start with a date-time alone",
            body({ { QStringLiteral("start"), body({ { QStringLiteral("dateTime"), "2026-12-15T09:00:00Z" } }) } }),
            [](CalEvent& e) { e.start = { .dateTime = QStringLiteral("2026-12-15T09:00:00Z") }; } },
        { "end that is no object", body({ { QStringLiteral("end"), "tomorrow" } }), [](CalEvent& e) { e.end = {}; } },
        { "null colour", body({ { QStringLiteral("colorId"), nullptr } }), [](CalEvent& e) { e.colorId.reset(); } },
        { "colour that is no text", body({ { QStringLiteral("colorId"), 7 } }),
            [](CalEvent& e) { e.colorId.reset(); } },
        { "colour", body({ { QStringLiteral("colorId"), "11" } }),
            [](CalEvent& e) { e.colorId = QStringLiteral("11"); } },
        { "null location and description",
            body({ { QStringLiteral("location"), nullptr }, { QStringLiteral("description"), nullptr } }), {} },
        { "location and description",
            body({ { QStringLiteral("location"), "" }, { QStringLiteral("description"), "新しい説明" } }),
            [](CalEvent& e) {
                // An empty string is a value and clears the location, while null in the case
                // before leaves it as it was.
                e.location.clear();
                e.description = QStringLiteral("新しい説明");
            } },
        { "attendees that are no list", body({ { QStringLiteral("attendees"), body({}) } }), {} },
        { "empty attendee list", body({ { QStringLiteral("attendees"), JSONValue::array({}) } }),
            [](CalEvent& e) { e.attendees.clear(); } },
        // Only "email" is read; elements without one are skipped.
        { "attendees with other members",
            body({ { QStringLiteral("attendees"),
                JSONValue::array(
                    { body({ { QStringLiteral("email"), "a@example.com" },
                          { QStringLiteral("responseStatus"), "declined" }, { QStringLiteral("resource"), true } }),
                        3, body({ { QStringLiteral("displayName"), "名無し" } }),
                        body({ { QStringLiteral("email"), nullptr } }) }) } }),
            [&](CalEvent& e) { e.attendees = { self, invited("a@example.com") }; } },
        // The user's own entry, as a guest edit sends it back, does not make the user a guest as well.
        { "the user among the guests",
            body({ { QStringLiteral("attendees"),
                JSONValue::array({ body({ { QStringLiteral("email"), "c@example.com" } }),
                    body({ { QStringLiteral("email"), "Demo@Example.com" },
                        { QStringLiteral("responseStatus"), "tentative" } }) }) } }),
            [&](CalEvent& e) { e.attendees = { self, invited("c@example.com") }; } },
        { "the user alone",
            body({ { QStringLiteral("attendees"), JSONValue::array({ body({ { QStringLiteral("email"), me } }) }) } }),
            [](CalEvent& e) { e.attendees.clear(); } },
    };

    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new service for each case restarts the id counter, so the base event is demo-new-1 and
        // the creation further down is demo-new-2.
        DemoCalendarService fresh(demoNow(), week);
        const auto base = await(fresh.createEvent(me, baseBody, false));
        ASSERT_EQ(base.attendees, (QList<Attendee> { self, invited("b@example.com") }));
        ASSERT_EQ(base.start,
            (GTime {
                .dateTime = QStringLiteral("2026-12-15T10:00:00+09:00"), .timeZone = QStringLiteral("Asia/Tokyo") }));

        CalEvent expected = base;
        if (c.change) {
            c.change(expected);
        }
        // Comparing whole events also catches a patch that touches members its body did not
        // mention.
        EXPECT_EQ(await(fresh.patchEvent(me, base.id, c.patch, false, RecurrenceScope::this_)), expected);
        // A creation applies the body by the same rules, to an empty event.
        CalEvent expectedCreated;
        // The patch in between must not use up an id. Nothing is taken from the base event, so
        // this starts blank and receives the same change.
        expectedCreated.id = QStringLiteral("demo-new-2");
        expectedCreated.calendarId = me;
        expectedCreated.organizerEmail = me;
        if (c.change) {
            c.change(expectedCreated);
        }
        EXPECT_EQ(await(fresh.createEvent(me, c.patch, false)), expectedCreated);
    }
}

TEST_F(DemoService, FailedChangesLeaveTheStoreAsItWas)
{
    // A copy of all sample lists, compared at the end, so that a change which reports an error but
    // still writes something is found.
    const auto before = everything();
    const QString colleague = DemoData::calendars()[1].id;
    struct Case {
        QString calendarId;
        const char* eventId;
    };
    // The ids are near misses: a real event asked for in the wrong calendar, a real event in an
    // unknown calendar, and calendar and event ids that differ in letter case alone.
    const Case cases[] = {
        { me, "a2" }, // an event of another calendar
        { QStringLiteral("nobody@example.com"), "m1" },
        { me.toUpper(), "m1" },
        { colleague, "M1" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.eventId);
        const QString eventId = QString::fromLatin1(c.eventId);
        try {
            await(service.patchEvent(
                c.calendarId, eventId, body({ { QStringLiteral("summary"), "x" } }), false, RecurrenceScope::this_));
            ADD_FAILURE() << "patch succeeded";
        } catch (const APIError& error) {
            EXPECT_EQ(error, APIError(404, QStringLiteral("Not Found")));
        }
        // An answer to an event that cannot be found gives the same 400 as one to an event without
        // the user as attendee, not the 404 of a patch.
        try {
            await(service.respond(c.calendarId, eventId, ResponseStatus::accepted, true));
            ADD_FAILURE() << "answer succeeded";
        } catch (const APIError& error) {
            EXPECT_EQ(error, APIError(400, QStringLiteral("この予定に自分は招待されていません")));
        }
        // Deleting an event that is not there completes without an error; an exception here would
        // fail the test.
        await(service.deleteEvent(c.calendarId, eventId, true, RecurrenceScope::all));
    }
    // An event of the user's without attendees cannot be answered either.
    EXPECT_THROW(await(service.respond(me, QStringLiteral("m6"), ResponseStatus::declined, false)), APIError);
    EXPECT_EQ(everything(), before);
}

TEST_F(DemoService, AnswerChangesTheUsersEntryAlone)
{
    const auto events = listed(me);
    // Dereferenced without a check, so the sample data has to keep m5 in the user's calendar.
    const auto oneOnOne = *std::find_if(
        events.cbegin(), events.cend(), [](const CalEvent& event) { return event.id == QLatin1String("m5"); });
    CalEvent expected = oneOnOne;
    // The expected value is a copy of the original with this one field changed, so a change to the
    // other attendees or to the rest of the event would fail the comparison.
    expected.attendees[0].responseStatus = QStringLiteral("accepted"); // still invited, not the organizer
    EXPECT_EQ(await(service.respond(me, QStringLiteral("m5"), ResponseStatus::accepted, false)), expected);

    // Answering in a colleague's copy of a shared meeting touches that copy only.
    const QString colleague = DemoData::calendars()[1].id;
    const auto copy = await(service.respond(colleague, QStringLiteral("m1"), ResponseStatus::declined, true));
    EXPECT_EQ(copy.attendees[0].responseStatus, QStringLiteral("declined"));
    // The user's own copy of m1 must still say accepted after the colleague's copy was declined.
    for (const auto& event : listed(me)) {
        if (event.id == QLatin1String("m1")) {
            EXPECT_EQ(event.attendees[0].responseStatus, QStringLiteral("accepted"));
        }
    }
    auto after = everything();
    auto sample = DemoData::events(demoMonday(), week);
    // Counts the events that differ from the samples. They are paired by position, so this also
    // needs answering to leave the order and number of events alone. Two are expected: m5 in the
    // user's calendar and m1 in the colleague's.
    int changed = 0;
    for (int i = 0; i < after.size(); ++i) {
        const auto& original = sample[DemoData::calendars()[i].id];
        for (int j = 0; j < after[i].size(); ++j) {
            changed += after[i][j] != original[j];
        }
    }
    EXPECT_EQ(changed, 2);
}

TEST_F(DemoService, DeleteTakesTheEventFromItsCalendarOnly)
{
    // Although the scope says following, exactly one event goes: the user's list shrinks from 13
    // to 12.
    await(service.deleteEvent(me, QStringLiteral("m1"), false, RecurrenceScope::following));
    const auto lists = everything();
    const auto has = [](const QList<CalEvent>& list, const char* id) {
        return std::any_of(
            list.cbegin(), list.cend(), [id](const CalEvent& event) { return event.id == QLatin1String(id); });
    };
    EXPECT_FALSE(has(lists[0], "m1"));
    EXPECT_EQ(lists[0].size(), 12);
    // The next event moves up to the front, so the order of the others is kept.
    EXPECT_EQ(lists[0].first().id, QStringLiteral("m2"));
    EXPECT_TRUE(has(lists[1], "m1"));
    EXPECT_TRUE(has(lists[2], "m1"));

    // r1 is the one sample event of this calendar in the week, so deleting it empties the list.
    await(service.deleteEvent(DemoData::calendars()[5].id, QStringLiteral("r1"), false, RecurrenceScope::this_));
    const auto roomResult = await(service.listEvents({ DemoData::calendars()[5].id }, sampleWeek, week.timeZone()));
    EXPECT_EQ(roomResult.value(0).events, QList<CalEvent>()); // the emptied list stays, with no error
}

TEST_F(DemoService, ScopeAndNotificationChangeNothing)
{
    const auto patch = body({ { QStringLiteral("summary"), "資料作成（改）" } });
    std::optional<CalEvent> first;
    for (auto scope : { RecurrenceScope::this_, RecurrenceScope::following, RecurrenceScope::all }) {
        for (bool sendUpdates : { false, true }) {
            // Every combination patches the same untouched sample, because a service shared
            // between rounds would hide a difference behind the earlier patch.
            DemoCalendarService fresh(demoNow(), week);
            const auto patched = await(fresh.patchEvent(me, QStringLiteral("m3"), patch, sendUpdates, scope));
            // The first of the six combinations supplies the reference, and the other five have to
            // match it in every member.
            if (!first) {
                first = patched;
            }
            EXPECT_EQ(patched, *first);
        }
    }
}

namespace {

// Starts every creation before awaiting any, so they meet in the store; notes the thread each await resumes on.
QCoro::Task<QList<CalEvent>> createTogether(DemoCalendarService* service, int count, QSet<QThread*>* resumedOn)
{
    // QCoro tasks begin to run when they are called, so filling the vector sets all creations
    // going. The service and the set are passed as plain pointers and have to outlive this
    // coroutine; the caller sees to that by awaiting it before they leave scope.
    std::vector<QCoro::Task<CalEvent>> tasks;
    tasks.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        tasks.push_back(service->createEvent(DemoCalendarService::me, JSONValue::object({}), false));
    }
    QList<CalEvent> created;
    for (auto& task : tasks) {
        created.append(co_await task);
        // Recorded straight after the co_await, when the coroutine is running on whatever thread
        // resumed it.
        resumedOn->insert(QThread::currentThread());
    }
    co_return created;
}

} // namespace

TEST_F(DemoService, ConcurrentCreationsGetDistinctIdsAndResumeOnTheCallersThread)
{
    QSet<QThread*> resumedOn;
    const auto created = await(createTogether(&service, 32, &resumedOn));
    // Compared as sets, since which creation receives which number is not fixed when they overlap.
    // A number given out twice would leave fewer than 32 members and fail the comparison.
    QSet<QString> ids;
    for (const auto& event : created) {
        ids.insert(event.id);
    }
    QSet<QString> expected;
    for (int i = 1; i <= 32; ++i) {
        expected.insert(QStringLiteral("demo-new-%1").arg(i));
    }
    EXPECT_EQ(ids, expected);
    // Equality with a one-element set means that all 32 awaits resumed on the test's own thread,
    // not just some of them.
    EXPECT_EQ(resumedOn, QSet<QThread*> { QThread::currentThread() });
}

TEST(DemoServiceLifetime, OperationsOutliveTheService)
{
    // Held by pointer so that the service can be destroyed while both operations are still
    // unawaited. They must therefore own, or share, everything they need to finish.
    auto service = std::make_unique<DemoCalendarService>(demoNow(), weekIn("Asia/Tokyo"));
    auto creation = service->createEvent(DemoCalendarService::me, JSONValue::object({}), false);
    auto listing = service->listEvents({ DemoCalendarService::me }, weekIn("Asia/Tokyo").weekRange(demoMonday()), {});
    service.reset();
    EXPECT_EQ(await(std::move(creation)).id, QStringLiteral("demo-new-1"));
    // The count is 13 whether the listing ran before or after the creation, because an event
    // created from an empty body has no times and is not listed. Reaching through events also
    // requires that the listing did not end in an error.
    EXPECT_EQ(await(std::move(listing)).value(0).events->size(), 13);
}
