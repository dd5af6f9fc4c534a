/*
 * Runs the client's calls that delete, answer and patch events against a fake calendar server and
 * checks both the exact requests sent and what the server holds afterwards. The fixture puts one
 * endless weekly series and one single event on the server; a derived fixture sets up a series
 * with a fixed count instead. A test may queue answers for a path and method to force an error or
 * an odd body, while requests with no queued answer are handled by the server itself. The request
 * log grows until it is cleared, so tests clear it between steps.
 */
#include "core/model/base/Localized.h"
#include "core/service/NetworkError.h"
#include "tests/core/service/ServiceTestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>

using namespace nivlet;
using namespace Qt::StringLiterals;
using namespace nivlet::test;
using Answer = FakeCalendarServer::Answer;

namespace {

const QString cal = QStringLiteral("me@example.com");
const QString calendarPath = QStringLiteral("/calendars/me@example.com/events");
const QString masterPath = calendarPath + QStringLiteral("/weekly1");
// The Monday occurrences at 10:00 in Tokyo, 01:00 UTC.
const QString firstId = QStringLiteral("weekly1_20240506T010000Z");
const QString thirdId = QStringLiteral("weekly1_20240520T010000Z");
const QString thirdPath = calendarPath + QLatin1Char('/') + thirdId;

QJsonObject object(const char* json)
{
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

// An endless weekly series with members the program does not model.
QJsonObject weeklyMaster()
{
    // Several members matter to later checks. A cut leaves the attendees untouched on the master,
    // while a new series gets their address and answer but neither "self" nor "comment". The
    // "private" property shows whether a patch merges nested objects or replaces them.
    return object(R"({"id": "weekly1", "summary": "定例", "location": "7F",
        "start": {"dateTime": "2024-05-06T10:00:00+09:00", "timeZone": "Asia/Tokyo"},
        "end": {"dateTime": "2024-05-06T11:00:00+09:00", "timeZone": "Asia/Tokyo"},
        "recurrence": ["RRULE:FREQ=WEEKLY;BYDAY=MO"],
        "extendedProperties": {"private": {"agenda": "doc-17"}},
        "conferenceData": {"conferenceId": "abc-defg-hij"},
        "attendees": [{"email": "me@example.com", "self": true, "responseStatus": "accepted"},
                      {"email": "bob@example.com", "responseStatus": "needsAction", "comment": "late"}]})");
}

struct Sent {
    const char* method;
    QString path;
    QMap<QString, QString> query;
    const char* body = nullptr; // JSON, compared as values; none: no body at all
};

// The query of a write. The notify argument of the client's calls decides the value: true sends
// "all", false sends "none". The cut and the undo of a split send "none" in either case.
QMap<QString, QString> updates(const char* value)
{
    return { { QStringLiteral("sendUpdates"), QString::fromLatin1(value) } };
}

// Compares the log with the expected list in order, extra requests included. On a different count
// the ASSERT leaves this helper alone, before an index runs past the shorter list; the calling
// test goes on.
void expectRequests(const QList<FakeCalendarServer::Request>& got, const QList<Sent>& want)
{
    ASSERT_EQ(got.size(), want.size()) << "requests sent";
    for (qsizetype i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "request " << i);
        EXPECT_EQ(got[i].method, want[i].method);
        EXPECT_EQ(QString::fromUtf8(got[i].path), want[i].path);
        EXPECT_EQ(got[i].query, want[i].query);
        if (want[i].body) {
            EXPECT_EQ(JSONValue::decode(got[i].body), parsed(want[i].body)) << got[i].body.toStdString();
        } else {
            EXPECT_TRUE(got[i].body.isEmpty()) << got[i].body.toStdString();
        }
    }
}

// Answers the master's own path with `master`. Occurrence ids begin with the master's, so the occurrence, read
// first, is let through to the server's own answer.
void answerMasterWith(FakeCalendarServer& server, const QString& masterId, const char* master)
{
    const QString path = QStringLiteral("/events/") + masterId;
    // Queued answers are used up in order, and a part of the path is enough to match. The read of
    // weekly1_20240520T010000Z takes the first, which lets the server reply after no delay; the
    // read of weekly1 then takes the second. The call under test must therefore read the
    // occurrence and then the master, or the answers go to the wrong requests.
    server.enqueue(Answer::slow(std::chrono::milliseconds(0)), path, "GET");
    server.enqueue(Answer::json(200, object(master)), path, "GET");
}

// Every occurrence of a series, cancelled ones included.
const QMap<QString, QString> everyInstance { { QStringLiteral("maxResults"), QStringLiteral("2500") },
    { QStringLiteral("showDeleted"), QStringLiteral("true") } };

class EventChangesTest : public ClientTest {
protected:
    void SetUp() override
    {
        server.addCalendar({ cal, QStringLiteral("Me") });
        server.addEvent(cal, weeklyMaster());
        server.addEvent(cal, object(R"({"id": "single1", "summary": "一回",
            "start": {"dateTime": "2024-05-07T09:00:00+09:00"}, "end": {"dateTime": "2024-05-07T09:30:00+09:00"}})"));
    }

    // Looks an event up among what the server stores itself: masters, single events and
    // occurrences that were changed or deleted on their own. Untouched occurrences of a series are
    // not in it. An empty object means there is no such event.
    QJsonObject stored(const QString& id) const
    {
        for (const auto& event : server.storedEvents(cal)) {
            if (event.value(QStringLiteral("id")).toString() == id) {
                return event;
            }
        }
        return {};
    }

    // Lists a series through the client, page by page, as the server expands it now. Cancelled
    // occurrences are not asked for, so deleted ones are missing from the result. Clears the
    // request log at the end: a test that still needs the earlier requests must compare or copy
    // them before calling this.
    QList<QString> instanceIds(const QString& masterId)
    {
        QList<QString> ids;
        const QString path = QStringLiteral("/calendars/me@example.com/events/") + masterId + u"/instances"_s;
        for (const auto& item : await(api.requests().fetchAllPages(path, {})).items) {
            ids.append(item[QStringLiteral("id")]->stringValue().value_or(QString()));
        }
        server.clearRequests();
        return ids;
    }
};

} // namespace

// A DELETE that finds nothing counts as done if an earlier attempt ended in an error that is
// retried, since that attempt may have been carried out. The table below draws the line around
// that rule.
TEST_F(EventChangesTest, RetriedDeleteThatFindsTheEventGoneHasSucceeded)
{
    // The first DELETE is carried out, but its answer is a server error; the retry then finds nothing to delete.
    server.enqueue(Answer::afterApplying(Answer::error(503, "backendError")), {}, "DELETE");
    await(api.deleteEvent(cal, QStringLiteral("single1"), false, RecurrenceScope::this_));
    expectRequests(server.requests(),
        { { "DELETE", calendarPath + u"/single1"_s, updates("none") },
            { "DELETE", calendarPath + u"/single1"_s, updates("none") } });
    EXPECT_TRUE(stored(QStringLiteral("single1")).isEmpty());

    struct Case {
        const char* name;
        QByteArray method;
        QList<Answer> answers;
        int status; // 0: success, else the APIError thrown
    };
    const QList<Case> cases = {
        { "404 on the first DELETE", "DELETE", { Answer::error(404, "notFound") }, 404 },
        { "410 on the first DELETE", "DELETE", { Answer::error(410, "deleted") }, 410 },
        { "404 after a 500", "DELETE", { Answer::error(500, "backendError"), Answer::error(404, "notFound") }, 0 },
        { "410 after a 429 and a 503", "DELETE",
            { Answer::raw(429, ""), Answer::error(503, "backendError"), Answer::error(410, "deleted") }, 0 },
        // A resend after a 401 is no retry: the first attempt was refused, so nothing was deleted by it.
        { "404 after a 401", "DELETE", { Answer::unauthorized(), Answer::error(404, "notFound") }, 404 },
        { "GET 404 after a 503", "GET", { Answer::error(503, "backendError"), Answer::error(404, "notFound") }, 404 },
        { "PATCH 410 after a 503", "PATCH", { Answer::error(503, "backendError"), Answer::error(410, "deleted") },
            410 },
    };
    // Gives a path of its own to each case, /case-0/, /case-1/ and so on, so that an answer left
    // unused by one cannot be taken by the next.
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = QStringLiteral("/case-%1/").arg(index++);
        server.enqueue(c.answers, path);
        std::optional<JSONValue> body;
        if (c.method == "PATCH") {
            body = JSONValue::Object {};
        }
        try {
            EXPECT_EQ(await(api.requests().sendRequest(c.method, path, {}, body)), JSONValue());
            // Reached when nothing was thrown, so a case that expects an error fails here; a case
            // that expects success fails in the handler, where the status is not 0.
            EXPECT_EQ(c.status, 0);
        } catch (const APIError& error) {
            EXPECT_EQ(error.status, c.status);
        }
    }
}

TEST_F(EventChangesTest, DeleteSendsOneRequestPerScope)
{
    // This occurrence alone: nothing is read first.
    await(api.deleteEvent(cal, thirdId, true, RecurrenceScope::this_));
    expectRequests(server.requests(), { { "DELETE", thirdPath, updates("all") } });
    // A single deleted occurrence remains on the server as a cancelled item of its own, which
    // keeps the series from showing it again.
    EXPECT_EQ(stored(thirdId).value(QStringLiteral("status")), QStringLiteral("cancelled"));
    server.clearRequests();

    // A single event with the scope of a series is deleted as itself.
    await(api.deleteEvent(cal, QStringLiteral("single1"), false, RecurrenceScope::all));
    expectRequests(server.requests(),
        { { "GET", calendarPath + u"/single1"_s, {} }, { "DELETE", calendarPath + u"/single1"_s, updates("none") } });
    server.clearRequests();

    // Deleting from the first occurrence on deletes the series.
    const QString firstPath = calendarPath + QLatin1Char('/') + firstId;
    await(api.deleteEvent(cal, firstId, false, RecurrenceScope::following));
    // Nothing lies before the first occurrence, so there is no PATCH to shorten the rule. The
    // whole series goes, and with it the cancelled occurrence from the first step, which is why
    // the store ends up empty.
    expectRequests(server.requests(),
        { { "GET", firstPath, {} }, { "GET", masterPath, {} }, { "DELETE", masterPath, updates("none") } });
    EXPECT_TRUE(server.storedEvents(cal).isEmpty());
}

TEST_F(EventChangesTest, DeleteAllAddressesTheMasterByItsIdOrTheOccurrencesReference)
{
    await(api.deleteEvent(cal, thirdId, true, RecurrenceScope::all));
    expectRequests(server.requests(),
        { { "GET", thirdPath, {} }, { "GET", masterPath, {} }, { "DELETE", masterPath, updates("all") } });

    // A master read without an "id" is addressed by the occurrence's "recurringEventId".
    server.addEvent(cal, [] {
        QJsonObject master = weeklyMaster();
        master.insert(QStringLiteral("id"), QStringLiteral("weekly2"));
        return master;
    }());
    server.clearRequests();
    answerMasterWith(server, QStringLiteral("weekly2"), R"({"summary": "no id", "start": {"date": "2024-05-06"}})");
    const QString occurrence = QStringLiteral("weekly2_20240520T010000Z");
    await(api.deleteEvent(cal, occurrence, false, RecurrenceScope::all));
    expectRequests(server.requests(),
        { { "GET", calendarPath + u"/"_s + occurrence, {} }, { "GET", calendarPath + u"/weekly2"_s, {} },
            { "DELETE", calendarPath + u"/weekly2"_s, updates("none") } });

    // An occurrence whose reference is no text is a single event.
    server.clearRequests();
    server.addEvent(cal,
        object(
            R"({"id": "odd1", "recurringEventId": 7, "start": {"date": "2024-05-01"}, "end": {"date": "2024-05-02"}})"));
    await(api.deleteEvent(cal, QStringLiteral("odd1"), false, RecurrenceScope::all));
    expectRequests(server.requests(),
        { { "GET", calendarPath + u"/odd1"_s, {} }, { "DELETE", calendarPath + u"/odd1"_s, updates("none") } });
}

TEST_F(EventChangesTest, DeleteFollowingEndsTheSeriesBeforeTheOccurrence)
{
    const QList<QString> before = instanceIds(QStringLiteral("weekly1"));
    await(api.deleteEvent(cal, thirdId, true, RecurrenceScope::following));
    // UNTIL is inclusive, so it has to lie before the cut. The occurrence starts at 10:00 in
    // Tokyo, 01:00:00 UTC, and one second less gives 005959Z. This PATCH is the one write of the
    // call and carries the notification asked for, unlike the cut of a split.
    expectRequests(server.requests(),
        { { "GET", thirdPath, {} }, { "GET", masterPath, {} },
            { "PATCH", masterPath, updates("all"),
                R"({"recurrence": ["RRULE:FREQ=WEEKLY;BYDAY=MO;UNTIL=20240520T005959Z"]})" } });
    EXPECT_EQ(instanceIds(QStringLiteral("weekly1")), before.mid(0, 2));
    // The rest of the master is as it was; no new series exists.
    const QJsonObject master = stored(QStringLiteral("weekly1"));
    EXPECT_EQ(master.value(QStringLiteral("extendedProperties")), weeklyMaster().value(u"extendedProperties"_s));
    EXPECT_EQ(master.value(QStringLiteral("attendees")), weeklyMaster().value(u"attendees"_s));
    EXPECT_EQ(server.storedEvents(cal).size(), 2);
}

// Ten Mondays from 6 May; 13 May is excluded and 20 May was deleted on its own.
class CountedSeriesTest : public EventChangesTest {
protected:
    // Does not call the base SetUp, so single1 is absent here and the master is the counted one.
    // The delete goes through the client and leaves requests in the log, hence the clearing.
    void SetUp() override
    {
        server.addCalendar({ cal, QStringLiteral("Me") });
        QJsonObject master = weeklyMaster();
        master.insert(QStringLiteral("recurrence"),
            QJsonArray { u"RRULE:FREQ=WEEKLY;BYDAY=MO;COUNT=10"_s, u"EXDATE;TZID=Asia/Tokyo:20240513T100000"_s });
        server.addEvent(cal, master);
        await(api.deleteEvent(cal, thirdId, false, RecurrenceScope::this_));
        server.clearRequests();
    }

    // The fifth Monday: listed before it are 6 May, the deleted 20 May and 27 May; the EXDATE makes four.
    const QString splitId = QStringLiteral("weekly1_20240603T010000Z");
    const QString splitPath = calendarPath + QLatin1Char('/') + splitId;
    // COUNT counts the dates the rule yields, not those still shown. Of 6, 13, 20 and 27 May
    // before the cut two are gone, yet the shortened rule needs COUNT=4; COUNT=2 would end the
    // series on 13 May and lose 27 May. The EXDATE lies before the cut and stays.
    const char* headBody
        = R"({"recurrence": ["RRULE:FREQ=WEEKLY;BYDAY=MO;COUNT=4", "EXDATE;TZID=Asia/Tokyo:20240513T100000"]})";
};

TEST_F(CountedSeriesTest, DeleteFollowingKeepsTheCountOfEarlierOccurrences)
{
    await(api.deleteEvent(cal, splitId, false, RecurrenceScope::following));
    expectRequests(server.requests(),
        { { "GET", splitPath, {} }, { "GET", masterPath, {} }, { "GET", masterPath + u"/instances"_s, everyInstance },
            { "PATCH", masterPath, updates("none"), headBody } });
    EXPECT_EQ(instanceIds(QStringLiteral("weekly1")),
        (QList<QString> { firstId, QStringLiteral("weekly1_20240527T010000Z") }));
}

TEST_F(CountedSeriesTest, NothingListedBeforeTheOccurrenceMeansTheWholeSeries)
{
    // A server whose list of earlier occurrences holds none of them, and no EXDATE lies before the cut.
    server.enqueue(
        Answer::json(200, object(R"({"items": [{"id": "x", "start": {"dateTime": "2024-07-01T10:00:00+09:00"}}, 5]})")),
        QStringLiteral("/instances"));
    answerMasterWith(
        server, QStringLiteral("weekly1"), R"({"id": "weekly1", "recurrence": ["RRULE:FREQ=WEEKLY;COUNT=10"],
        "start": {"dateTime": "2024-05-06T10:00:00+09:00", "timeZone": "Asia/Tokyo"}})");
    await(api.deleteEvent(cal, splitId, true, RecurrenceScope::following));
    // The listed item of 1 July lies after the cut on 3 June and the stray 5 is no event, so the
    // count before the cut is 0. No COUNT=0 is written; the master is deleted as if the cut were
    // at the first occurrence.
    expectRequests(server.requests(),
        { { "GET", splitPath, {} }, { "GET", masterPath, {} }, { "GET", masterPath + u"/instances"_s, everyInstance },
            { "DELETE", masterPath, updates("all") } });
}

TEST_F(CountedSeriesTest, OccurrenceMovedPastTheCutCountsWhereTheSeriesPlacedIt)
{
    // 27 May moves to the day after the cut, yet it is still the fourth of the ten.
    const QString movedId = QStringLiteral("weekly1_20240527T010000Z");
    // Only this occurrence gets a new start. Its id and its original start stay at 27 May, and
    // that is what the count goes by.
    await(api.patchEvent(cal, movedId, parsed(R"({"start": {"dateTime": "2024-06-04T10:00:00+09:00"},
        "end": {"dateTime": "2024-06-04T11:00:00+09:00"}})"),
        false, RecurrenceScope::this_));
    server.clearRequests();
    await(api.patchEvent(cal, splitId, parsed(R"({"summary": "後半"})"), false, RecurrenceScope::following));
    const auto requests = server.requests();
    // Counted by its present start, 27 May would fall behind the cut and leave COUNT=3 here and 7
    // for the new series, one off on both sides.
    expectRequests(requests.mid(0, 4),
        { { "GET", splitPath, {} }, { "GET", masterPath, {} }, { "GET", masterPath + u"/instances"_s, everyInstance },
            { "PATCH", masterPath, updates("none"), headBody } });
    ASSERT_EQ(requests.size(), 5);
    EXPECT_EQ(JSONValue::decode(requests[4].body)[QStringLiteral("recurrence")],
        parsed(R"(["RRULE:FREQ=WEEKLY;BYDAY=MO;COUNT=6"])"));
    // The moved occurrence stays with the series that placed it.
    EXPECT_EQ(instanceIds(QStringLiteral("weekly1")), (QList<QString> { firstId, movedId }));
}

// A COUNT in the EXRULE is enough to make the client list earlier occurrences, although the main
// rule has no end. As the series is endless, the list is bounded by the start of the occurrence at
// the cut.
TEST_F(EventChangesTest, EndlessRuleWithACountedExclusionListsOnlyUpToTheCut)
{
    answerMasterWith(server, QStringLiteral("weekly1"), R"({"id": "weekly1",
        "recurrence": ["RRULE:FREQ=WEEKLY;BYDAY=MO", "EXRULE:FREQ=MONTHLY;COUNT=2"],
        "start": {"dateTime": "2024-05-06T10:00:00+09:00", "timeZone": "Asia/Tokyo"}})");
    await(api.deleteEvent(cal, thirdId, false, RecurrenceScope::following));
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 4);
    QMap<QString, QString> earlier = everyInstance;
    earlier.insert(QStringLiteral("timeMax"), QStringLiteral("2024-05-20T01:00:00Z"));
    expectRequests({ requests[2] }, { { "GET", masterPath + u"/instances"_s, earlier } });
}

// Moving a series shifts its EXDATEs by the same step; left where they were, they would match no
// occurrence and the deleted ones would come back. From Monday 10:00 to Tuesday 14:00 is one day
// and four hours, so 3 June 10:00 becomes 4 June 14:00, and 10 June 01:00 UTC becomes 11 June
// 05:00 UTC. Both keep their form, one in the zone and one in UTC.
TEST_F(EventChangesTest, MovingTheSeriesKeepsItsDeletedOccurrencesDeleted)
{
    // Mondays at 10:00 in Tokyo without 3 June (written in the series' zone) and 10 June (in UTC). The occurrence
    // of 20 May moves to Tuesday 14:00, and every occurrence of the series moved with it.
    const char* resource = R"({"start": {"dateTime": "2024-05-21T14:00:00+09:00"},
        "end": {"dateTime": "2024-05-21T15:00:00+09:00"}})";
    struct Case {
        RecurrenceScope scope;
        const char* masterId;
        QList<QString> days; // of the first occurrences of the moved series, 05:00 UTC each
    };
    // The days jump from 28 May to 18 June, because 4 and 11 June are excluded. With the scope
    // "following" the first day is 21 May, where the new series starts.
    const Case cases[] = {
        { RecurrenceScope::all, "moved1",
            { u"20240507"_s, u"20240514"_s, u"20240521"_s, u"20240528"_s, u"20240618"_s } },
        { RecurrenceScope::following, "moved2", { u"20240521"_s, u"20240528"_s, u"20240618"_s, u"20240625"_s } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.masterId);
        QJsonObject master = weeklyMaster();
        master.insert(QStringLiteral("id"), QString::fromLatin1(c.masterId));
        master.insert(QStringLiteral("recurrence"),
            QJsonArray { u"RRULE:FREQ=WEEKLY;BYDAY=MO"_s, u"EXDATE;TZID=Asia/Tokyo:20240603T100000"_s,
                u"EXDATE:20240610T010000Z"_s });
        server.addEvent(cal, master);
        server.clearRequests();
        const QString occurrence = QString::fromLatin1(c.masterId) + QStringLiteral("_20240520T010000Z");
        // For the scope "all" this is the changed master, for "following" the new series with an
        // id from the server, so the ids below are built from moved.id and not from masterId.
        const CalEvent moved = await(api.patchEvent(cal, occurrence, parsed(resource), false, c.scope));

        const auto requests = server.requests();
        ASSERT_FALSE(requests.isEmpty());
        EXPECT_EQ(JSONValue::decode(requests.constLast().body)[QStringLiteral("recurrence")],
            parsed(R"(["RRULE:FREQ=WEEKLY;BYDAY=TU", "EXDATE;TZID=Asia/Tokyo:20240604T140000",
                "EXDATE:20240611T050000Z"])"));
        QList<QString> expected;
        for (const auto& day : c.days) {
            expected.append(moved.id + QLatin1Char('_') + day + QStringLiteral("T050000Z"));
        }
        EXPECT_EQ(instanceIds(moved.id).mid(0, expected.size()), expected);
    }
}

TEST_F(EventChangesTest, OccurrenceWithoutAUsableStartIsAnInvalidSeries)
{
    // Its "originalStartTime" cannot be read, though its "start" could.
    const Answer occurrence = Answer::json(200, object(R"({"id": "weekly1_x", "recurringEventId": "weekly1",
        "originalStartTime": {"dateTime": "20 May"}, "start": {"dateTime": "2024-05-20T10:00:00+09:00"}})"));
    const QString id = QStringLiteral("weekly1_x");
    // One queued answer serves one request, so it is queued again before the second call. Its path
    // does not match the read of weekly1, which the server answers itself.
    server.enqueue(occurrence, id);
    const auto deleting = failureOf<APIError>(api.deleteEvent(cal, id, false, RecurrenceScope::following));
    server.enqueue(occurrence, id);
    const auto patching = failureOf<APIError>(
        api.patchEvent(cal, id, parsed(R"({"summary": "x"})"), false, RecurrenceScope::following));
    for (const auto& error : { deleting, patching }) {
        ASSERT_TRUE(error);
        EXPECT_EQ(*error, APIError(400, QStringLiteral("invalid series")));
    }
    // Nothing was written.
    ASSERT_EQ(sends(), 4);
    // Two calls with two reads each, the occurrence and its master, make the four; the cut fails
    // before a write.
    for (const auto& request : server.requests()) {
        EXPECT_EQ(request.method, "GET");
    }
}

// A patch replaces an array as a whole, so the answer has to send back the full guest list as it
// was read, with the stray text, the comment and the unknown member. Leaving something out would
// remove it from the event.
TEST_F(EventChangesTest, RespondChangesOnlyTheUsersAnswer)
{
    server.addEvent(cal, object(R"({"id": "invite1", "summary": "打ち合わせ",
        "start": {"dateTime": "2024-05-08T15:00:00+09:00"}, "end": {"dateTime": "2024-05-08T16:00:00+09:00"},
        "attendees": [{"email": "alice@example.com", "organizer": true, "responseStatus": "accepted"},
                      "stray",
                      {"email": "me@example.com", "self": true, "responseStatus": "needsAction", "comment": "?"},
                      {"email": "alias@example.com", "self": true},
                      {"email": "bob@example.com", "responseStatus": "tentative", "x-unknown": [1, null]}]})"));
    const CalEvent answered = await(api.respond(cal, QStringLiteral("invite1"), ResponseStatus::declined, false));
    const QString path = calendarPath + u"/invite1"_s;
    expectRequests(server.requests(),
        { { "GET", path, {} },
            { "PATCH", path, updates("none"),
                R"({"attendees": [{"email": "alice@example.com", "organizer": true, "responseStatus": "accepted"},
                      "stray",
                      {"email": "me@example.com", "self": true, "responseStatus": "declined", "comment": "?"},
                      {"email": "alias@example.com", "self": true, "responseStatus": "declined"},
                      {"email": "bob@example.com", "responseStatus": "tentative", "x-unknown": [1, null]}]})" } });
    EXPECT_EQ(answered.id, QStringLiteral("invite1"));
    EXPECT_EQ(answered.calendarId, cal);
    ASSERT_TRUE(answered.selfAttendee());
    EXPECT_EQ(answered.selfAttendee()->responseStatus, QStringLiteral("declined"));
}

TEST_F(EventChangesTest, RespondWithoutTheUserAmongTheGuestsSendsNothing)
{
    // No guest list, a list that is text, "self" as a text or a number, and "self" set to false:
    // just a JSON true marks the user. The address does not help, even though it equals the
    // calendar's id.
    const char* events[] = {
        R"({"id": "e1", "start": {"date": "2024-05-08"}})",
        R"({"id": "e2", "attendees": "me@example.com"})",
        R"({"id": "e3", "attendees": [{"email": "me@example.com", "self": "true"}, {"self": 1}, true]})",
        R"({"id": "e4", "attendees": [{"email": "me@example.com", "self": false}]})",
    };
    for (const char* event : events) {
        SCOPED_TRACE(event);
        const QJsonObject stored = server.addEvent(cal, object(event));
        server.clearRequests();
        const auto error = failureOf<APIError>(
            api.respond(cal, stored.value(QStringLiteral("id")).toString(), ResponseStatus::accepted, true));
        ASSERT_TRUE(error);
        EXPECT_EQ(*error, APIError(400, localized("この予定に自分は招待されていません")));
        ASSERT_EQ(sends(), 1);
        EXPECT_EQ(server.requests().constFirst().method, "GET");
    }
}

TEST_F(EventChangesTest, PatchThisSendsTheResourceAsItIs)
{
    // The nulls are part of the message: in a patch a null clears the member, and a dropped one
    // would leave the old value. That is why they have to reach the server, as does the member the
    // program does not know.
    const char* resource = R"({"summary": "移動", "colorId": null, "location": null,
        "start": {"dateTime": "2024-05-20T13:00:00+09:00", "date": null},
        "end": {"dateTime": "2024-05-20T14:00:00+09:00", "date": null},
        "extendedProperties": {"private": {"agenda": null}}, "x-future": {"a": [1, 2]}})";
    const CalEvent changed = await(api.patchEvent(cal, thirdId, parsed(resource), true, RecurrenceScope::this_));
    expectRequests(server.requests(), { { "PATCH", thirdPath, updates("all"), resource } });
    EXPECT_EQ(changed.id, thirdId);
    EXPECT_EQ(changed.summary, QStringLiteral("移動"));
    EXPECT_EQ(changed.location, QString());
    EXPECT_EQ(changed.recurringEventId, QStringLiteral("weekly1"));
    server.clearRequests();

    // A single event asked to change as a series: read once, then changed as itself.
    await(api.patchEvent(cal, QStringLiteral("single1"), parsed(resource), false, RecurrenceScope::all));
    expectRequests(server.requests(),
        { { "GET", calendarPath + u"/single1"_s, {} },
            { "PATCH", calendarPath + u"/single1"_s, updates("none"), resource } });
}

TEST_F(EventChangesTest, PatchAllMovesTheMasterAndKeepsWhatItDoesNotName)
{
    // From the first occurrence on is the whole series: no split, no new series.
    const QString firstPath = calendarPath + QLatin1Char('/') + firstId;
    await(api.patchEvent(cal, firstId, parsed(R"({"summary": "b"})"), false, RecurrenceScope::following));
    expectRequests(server.requests(),
        { { "GET", firstPath, {} }, { "GET", masterPath, {} },
            { "PATCH", masterPath, updates("none"), R"({"summary": "b"})" } });
    server.clearRequests();

    // The occurrence of 20 May moves to Tuesday 14:00-15:30: the series moves to Tuesdays at that time.
    const char* resource = R"({"summary": "新しい題", "extendedProperties": {"shared": {"v": 2}},
        "start": {"dateTime": "2024-05-21T14:00:00+09:00"}, "end": {"dateTime": "2024-05-21T15:30:00+09:00"}})";
    const CalEvent master = await(api.patchEvent(cal, thirdId, parsed(resource), true, RecurrenceScope::all));
    // The change of the occurrence is carried over to the master. 20 May becomes 21 May, so the
    // master's 6 May becomes 7 May, with 14:00 to 15:30 as its new time and BYDAY=TU in place of
    // MO. Sending 21 May itself would drop the occurrences before it. The times are local without
    // an offset next to the zone, and the null "date" clears a possible all-day date.
    expectRequests(server.requests(),
        { { "GET", thirdPath, {} }, { "GET", masterPath, {} },
            { "PATCH", masterPath, updates("all"),
                R"({"summary": "新しい題", "extendedProperties": {"shared": {"v": 2}},
                    "start": {"dateTime": "2024-05-07T14:00:00", "timeZone": "Asia/Tokyo", "date": null},
                    "end": {"dateTime": "2024-05-07T15:30:00", "timeZone": "Asia/Tokyo", "date": null},
                    "recurrence": ["RRULE:FREQ=WEEKLY;BYDAY=TU"]})" } });
    EXPECT_EQ(master.id, QStringLiteral("weekly1"));
    EXPECT_EQ(master.summary, QStringLiteral("新しい題"));
    const QJsonObject stored = this->stored(QStringLiteral("weekly1"));
    EXPECT_EQ(stored.value(QStringLiteral("conferenceData")), weeklyMaster().value(u"conferenceData"_s));
    // "shared" is added beside "private": the patch merges objects member by member, unlike
    // arrays.
    EXPECT_EQ(stored.value(QStringLiteral("extendedProperties")),
        QJsonValue(object(R"({"private": {"agenda": "doc-17"}, "shared": {"v": 2}})")));
    EXPECT_EQ(stored.value(QStringLiteral("location")), QStringLiteral("7F"));
}

TEST_F(EventChangesTest, PatchFollowingSplitsTheSeries)
{
    const char* resource = R"({"summary": "後半", "colorId": "5", "location": null,
        "start": {"dateTime": "2024-05-20T11:00:00+09:00"}, "end": {"dateTime": "2024-05-20T12:00:00+09:00"}})";
    const CalEvent created = await(api.patchEvent(cal, thirdId, parsed(resource), true, RecurrenceScope::following));
    // First the old series is cut, then the new one created; in between the later occurrences do
    // not exist. The new event is built from the change and parts of the master: the guests with
    // address and answer but without "self" and "comment", the zone, and the rule without an end.
    // The null location is left out, as there is nothing to clear in a new event.
    expectRequests(server.requests(),
        { { "GET", thirdPath, {} }, { "GET", masterPath, {} },
            // The cut and only the cut is quiet; guests hear of the new series.
            { "PATCH", masterPath, updates("none"),
                R"({"recurrence": ["RRULE:FREQ=WEEKLY;BYDAY=MO;UNTIL=20240520T005959Z"]})" },
            { "POST", calendarPath, updates("all"),
                R"({"summary": "後半", "colorId": "5",
                    "attendees": [{"email": "me@example.com", "responseStatus": "accepted"},
                                  {"email": "bob@example.com", "responseStatus": "needsAction"}],
                    "start": {"dateTime": "2024-05-20T11:00:00+09:00", "timeZone": "Asia/Tokyo"},
                    "end": {"dateTime": "2024-05-20T12:00:00+09:00", "timeZone": "Asia/Tokyo"},
                    "recurrence": ["RRULE:FREQ=WEEKLY;BYDAY=MO"]})" } });
    EXPECT_EQ(created.summary, QStringLiteral("後半"));
    EXPECT_NE(created.id, QStringLiteral("weekly1"));
    EXPECT_EQ(instanceIds(QStringLiteral("weekly1")), (QList<QString> { firstId, u"weekly1_20240513T010000Z"_s }));
    const QJsonObject master = stored(QStringLiteral("weekly1"));
    EXPECT_EQ(master.value(QStringLiteral("summary")), QStringLiteral("定例"));
    EXPECT_EQ(master.value(QStringLiteral("conferenceData")), weeklyMaster().value(u"conferenceData"_s));
}

TEST_F(CountedSeriesTest, PatchFollowingCarriesTheRemainingCount)
{
    await(api.patchEvent(cal, splitId, parsed(R"({"summary": "後半"})"), false, RecurrenceScope::following));
    const auto requests = server.requests();
    expectRequests(requests.mid(0, 4),
        { { "GET", splitPath, {} }, { "GET", masterPath, {} }, { "GET", masterPath + u"/instances"_s, everyInstance },
            { "PATCH", masterPath, updates("none"), headBody } });
    ASSERT_EQ(requests.size(), 5);
    // Ten occurrences less the four that stay before the cut leave six. The EXDATE of 13 May is
    // not carried over, as it lies before the new series.
    EXPECT_EQ(JSONValue::decode(requests[4].body)[QStringLiteral("recurrence")],
        parsed(R"(["RRULE:FREQ=WEEKLY;BYDAY=MO;COUNT=6"])"));
}

// A split that fails at the creation has already shortened the old series, so the client tries to
// write the old recurrence back before it reports an error.
TEST_F(EventChangesTest, FailedSplitIsUndone)
{
    const char* cut = R"({"recurrence": ["RRULE:FREQ=WEEKLY;BYDAY=MO;UNTIL=20240520T005959Z"]})";
    const char* undo = R"({"recurrence": ["RRULE:FREQ=WEEKLY;BYDAY=MO"]})";
    // The status is a success but the body breaks off, so the client cannot read the outcome and
    // reports a transport error.
    Answer lost = Answer::raw(200, R"({"id": "new1", "summary": "x"})", "application/json");
    lost.cutOff = true;
    struct Case {
        const char* name;
        Answer creation;
        std::optional<Answer> undoAnswer; // none: the server's own
        int status; // of the APIError thrown; -1: a transport error
    };
    // The last case leaves the series cut.
    const QList<Case> cases = {
        { "server error, which is not retried for POST", Answer::error(500, "backendError"), std::nullopt, 500 },
        { "refused", Answer::error(403, "forbiddenForNonOrganizer"), std::nullopt, 403 },
        { "connection lost", lost, std::nullopt, -1 },
        { "the undo fails too", Answer::error(400, "invalid"), Answer::error(403, "forbidden"), 0 },
    };
    // The first three cases have to restore the series for the next one to start from an uncut
    // one; the case with the failing undo must stay last.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.clearRequests();
        server.enqueue(c.creation, calendarPath, "POST");
        if (c.undoAnswer) {
            server.enqueue(Answer::slow(std::chrono::milliseconds(0)), calendarPath, "PATCH"); // the cut goes through
            server.enqueue(*c.undoAnswer, calendarPath, "PATCH");
        }
        try {
            await(api.patchEvent(cal, thirdId, parsed(R"({"summary": "x"})"), true, RecurrenceScope::following));
            ADD_FAILURE() << "no error";
        } catch (const APIError& error) {
            EXPECT_EQ(error.status, c.status);
            if (c.status == 0) {
                // Status 0 marks the client's own error: neither the 400 of the creation nor the
                // 403 of the undo is passed on, but a text that asks the user to check the series.
                EXPECT_EQ(error.message,
                    localized("繰り返し予定の変更に失敗し、元に戻すこともできませんでした。Google "
                              "カレンダーでシリーズを確認してください"));
                EXPECT_FALSE(error.reason);
            }
        } catch (const NetworkError&) {
            EXPECT_EQ(c.status, -1);
        }
        const auto requests = server.requests();
        // Occurrence, master, cut, creation, undo. A sixth request would mean that something was
        // retried; a repeated POST could create the new series twice.
        ASSERT_EQ(requests.size(), 5);
        expectRequests({ requests[2], requests[4] },
            { { "PATCH", masterPath, updates("none"), cut }, { "PATCH", masterPath, updates("none"), undo } });
        EXPECT_EQ(requests[3].method, "POST");
        EXPECT_EQ(server.storedEvents(cal).size(), 2); // no new series
        const int left = static_cast<int>(instanceIds(QStringLiteral("weekly1")).size());
        if (c.undoAnswer) {
            EXPECT_EQ(left, 2);
        } else {
            EXPECT_EQ(stored(QStringLiteral("weekly1")).value(QStringLiteral("recurrence")),
                weeklyMaster().value(QStringLiteral("recurrence")));
            EXPECT_GT(left, 2);
        }
    }
}

TEST_F(EventChangesTest, UndoRestoresTheRecurrenceExactlyAsRead)
{
    // A master whose recurrence holds a stray element, and one that has none at all.
    struct Case {
        const char* master;
        const char* cut;
        const char* undo;
    };
    // The cut is made from the lines the client can read, the undo from the raw list. In the first
    // case the cut drops the stray 3 and the RDATE of 30 May, which lies after the cut, and keeps
    // that of 9 May; the undo brings all of it back. In the second case the master has no
    // recurrence, and both writes send an empty list.
    const Case cases[] = {
        { R"({"id": "weekly1", "start": {"dateTime": "2024-05-06T10:00:00+09:00", "timeZone": "Asia/Tokyo"},
              "recurrence": ["RRULE:FREQ=WEEKLY", 3, "RDATE;TZID=Asia/Tokyo:20240509T100000,20240530T100000"]})",
            R"({"recurrence": ["RRULE:FREQ=WEEKLY;UNTIL=20240520T005959Z", "RDATE;TZID=Asia/Tokyo:20240509T100000"]})",
            R"({"recurrence": ["RRULE:FREQ=WEEKLY", 3, "RDATE;TZID=Asia/Tokyo:20240509T100000,20240530T100000"]})" },
        { R"({"id": "weekly1", "start": {"dateTime": "2024-05-06T10:00:00+09:00"}})", R"({"recurrence": []})",
            R"({"recurrence": []})" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.master);
        server.clearRequests();
        answerMasterWith(server, QStringLiteral("weekly1"), c.master);
        server.enqueue(Answer::error(400, "invalid"), calendarPath, "POST");
        EXPECT_TRUE(failureOf<APIError>(
            api.patchEvent(cal, thirdId, parsed(R"({"summary": "x"})"), false, RecurrenceScope::following)));
        const auto requests = server.requests();
        ASSERT_EQ(requests.size(), 5);
        expectRequests({ requests[2], requests[4] },
            { { "PATCH", masterPath, updates("none"), c.cut }, { "PATCH", masterPath, updates("none"), c.undo } });
    }
}
