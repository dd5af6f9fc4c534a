/*
 * Checks creating events and asking for free/busy times through the fixture's fake server. The
 * server answers either from calendars and events added to it or, ahead of those, with answers
 * queued word for word, which is how odd and failing cases are reached. The tests then compare the
 * API's result with the requests the server recorded. A failed createEvent throws, while freeBusy
 * gives each id its own entry, a list of busy intervals or an APIError, which busyOf and errorOf
 * unpack. A sign-in failure ends the whole freeBusy call instead.
 */
#include "core/model/base/Localized.h"
#include "core/service/OAuthError.h"
#include "tests/core/service/ServiceTestSupport.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>

using namespace nivlet;
using namespace Qt::StringLiterals;
using namespace nivlet::test;
using Answer = FakeCalendarServer::Answer;

namespace {

// One calendar day at UTC+9: 15:00Z on April 30 is midnight on May 1 there.
const Interval day { at("2024-04-30T15:00:00Z"), at("2024-05-01T15:00:00Z") };

// A body that is no JSON object gives an empty one, so the lookups of the caller find nothing and
// its checks fail without a crash.
QJsonObject sentBody(const FakeCalendarServer::Request& request)
{
    return QJsonDocument::fromJson(request.body).object();
}

// Given an error, it records a test failure showing the error's message and returns an empty list,
// so the test can go on. The message is built only when the check fails, which is when the entry
// does hold an APIError.
QList<Interval> busyOf(const BusyOrError& entry)
{
    const auto* busy = std::get_if<QList<Interval>>(&entry);
    EXPECT_TRUE(busy) << "an error: " << std::get<APIError>(entry).message.toStdString();
    return busy ? *busy : QList<Interval> {};
}

// The counterpart of busyOf. The fallback status is -1 because 0 is a real result here, used for
// transport failures.
APIError errorOf(const BusyOrError& entry)
{
    const auto* error = std::get_if<APIError>(&entry);
    EXPECT_TRUE(error) << "busy intervals instead of an error";
    return error ? *error : APIError(-1, {});
}

// Distinct ids in a known order, so a test can name the ids on either side of a chunk border: 49
// ends the first chunk and 50 starts the second.
QList<QString> numberedIds(int count)
{
    QList<QString> ids;
    for (int i = 0; i < count; ++i) {
        ids.append(QStringLiteral("person%1@example.com").arg(i));
    }
    return ids;
}

} // namespace

TEST_F(ClientTest, CreateEventSendsTheCompactedResourceAndReadsTheAnswer)
{
    // The "+" has to arrive as %2B in the path, while the one in the description below travels
    // unchanged in the JSON body.
    const QString cal = QStringLiteral("me+work@example.com");
    server.addCalendar({ cal, QStringLiteral("Me") });
    // Holds nulls at two depths: colorId and attendees at the top, date inside start and end.
    const JSONValue resource = parsed(R"({
        "summary": "企画会議", "colorId": null, "attendees": null, "description": "a+b",
        "start": {"dateTime": "2024-05-01T10:00:00+09:00", "date": null, "timeZone": "Asia/Tokyo"},
        "end": {"dateTime": "2024-05-01T11:00:00+09:00", "date": null, "timeZone": "Asia/Tokyo"}})");
    const CalEvent created = await(api.createEvent(cal, resource, true));

    const auto sent = server.requests().constFirst();
    EXPECT_EQ(sent.method, "POST");
    EXPECT_EQ(sent.path, "/calendars/me%2Bwork@example.com/events");
    // The last argument of createEvent, true here, becomes sendUpdates=all.
    EXPECT_EQ(sent.query, (QMap<QString, QString> { { QStringLiteral("sendUpdates"), QStringLiteral("all") } }));
    const QJsonObject body = sentBody(sent);
    EXPECT_FALSE(body.contains(QStringLiteral("colorId")));
    EXPECT_FALSE(body.contains(QStringLiteral("attendees")));
    // Only the top level loses its nulls.
    EXPECT_TRUE(body.value(QStringLiteral("start")).toObject().value(QStringLiteral("date")).isNull());
    EXPECT_TRUE(body.value(QStringLiteral("start")).toObject().contains(QStringLiteral("date")));

    ASSERT_EQ(server.storedEvents(cal).size(), 1);
    // The resource had no id, so the created event can only have it from the server's answer.
    const QString storedId = server.storedEvents(cal).first().value(QStringLiteral("id")).toString();
    EXPECT_EQ(created.id, storedId);
    EXPECT_EQ(created.calendarId, cal);
    EXPECT_EQ(created.summary, QStringLiteral("企画会議"));
    EXPECT_EQ(created.description, QStringLiteral("a+b"));
    EXPECT_EQ(created.organizerEmail, cal);
    EXPECT_EQ(created.start.dateTime, QStringLiteral("2024-05-01T10:00:00+09:00"));
    EXPECT_TRUE(created.htmlLink);
}

TEST_F(ClientTest, CreateEventWithGuestsAndRoomTellsThemOnlyWhenAsked)
{
    const QString cal = QStringLiteral("me@example.com");
    server.addCalendar({ cal, QStringLiteral("Me") });
    // Start and end are given as dates without times, which makes an all-day event. The end date
    // is exclusive, so this one lasts a single day.
    const JSONValue resource = JSONValue::Object {
        { QStringLiteral("summary"), QStringLiteral("x") },
        { QStringLiteral("start"), JSONValue::Object { { QStringLiteral("date"), QStringLiteral("2024-05-01") } } },
        { QStringLiteral("end"), JSONValue::Object { { QStringLiteral("date"), QStringLiteral("2024-05-02") } } },
        { QStringLiteral("attendees"),
            JSONValue::Array {
                JSONValue::Object { { QStringLiteral("email"), QStringLiteral("bob@example.com") } },
                JSONValue::Object { { QStringLiteral("email"), QStringLiteral("room@resource.calendar.google.com") },
                    { QStringLiteral("resource"), true } },
            } },
    };
    const CalEvent created = await(api.createEvent(cal, resource, false));
    // Sent as "none" and not just left out when guests are not to be told.
    EXPECT_EQ(server.requests().constFirst().query.value(QStringLiteral("sendUpdates")), QStringLiteral("none"));
    EXPECT_TRUE(created.isAllDay());
    ASSERT_EQ(created.attendees.size(), 2);
    // The resource named no response status, so this value shows that the attendees are read from
    // the answer and not copied from the request.
    EXPECT_EQ(created.attendees[0].responseStatus, QStringLiteral("needsAction"));
    EXPECT_TRUE(created.attendees[1].resource);
}

TEST_F(ClientTest, CreateEventFailuresAndOddAnswers)
{
    // The role "reader" makes the fake server itself refuse the write below, with no answer
    // queued.
    server.addCalendar({ QStringLiteral("shared@example.com"), QStringLiteral("Shared"), QStringLiteral("reader") });
    const JSONValue resource = parsed(R"({"start": {"date": "2024-05-01"}, "end": {"date": "2024-05-02"}})");
    const auto denied = failureOf<APIError>(api.createEvent(QStringLiteral("shared@example.com"), resource, false));
    ASSERT_TRUE(denied);
    EXPECT_EQ(denied->status, 403);
    EXPECT_EQ(denied->reason, QStringLiteral("requiredAccessLevel"));

    // A server error is not resent: the event may have been made.
    server.clearRequests();
    server.enqueue(Answer::error(503, "backendError"));
    EXPECT_TRUE(failureOf<APIError>(api.createEvent(QStringLiteral("shared@example.com"), resource, false)));
    EXPECT_EQ(sends(), 1);

    // An empty answer gives an event made of defaults, in the caller's calendar.
    server.enqueue(Answer::raw(200, ""));
    const CalEvent empty = await(api.createEvent(QStringLiteral("shared@example.com"), resource, false));
    EXPECT_EQ(empty.calendarId, QStringLiteral("shared@example.com"));
    EXPECT_EQ(empty.summary, localized("(タイトルなし)"));
    // The answer had no id, so the client has to fill one in.
    EXPECT_FALSE(empty.id.isEmpty());
}

TEST_F(ClientTest, FreeBusyAsksInChunksOfFiftyOneAfterAnother)
{
    // The valid ids come to 121, the 120 plus one repeated, and are sent as 50, 50 and 21. The
    // result also has 121 entries, but counted differently: the 120 distinct ids plus the
    // malformed one.
    QList<QString> ids = numberedIds(120);
    for (const auto& id : ids) {
        server.addCalendar({ id, id, QStringLiteral("freeBusyReader") });
    }
    // The only event belongs to the last distinct id, which travels in the third chunk, so its
    // interval shows that the answers of later chunks are merged in.
    server.addEvent(ids[119],
        { { QStringLiteral("id"), QStringLiteral("e") },
            { QStringLiteral("start"),
                QJsonObject { { QStringLiteral("dateTime"), QStringLiteral("2024-05-01T01:00:00Z") } } },
            { QStringLiteral("end"),
                QJsonObject { { QStringLiteral("dateTime"), QStringLiteral("2024-05-01T02:00:00Z") } } } });
    ids.append(ids[0]); // twice: listed twice, one entry
    ids.append(QStringLiteral("bad id"));

    const auto result = await(api.freeBusy(ids, day));
    EXPECT_EQ(result.size(), 121);
    EXPECT_EQ(busyOf(result.value(ids[119])),
        (QList<Interval> { { at("2024-05-01T01:00:00Z"), at("2024-05-01T02:00:00Z") } }));
    EXPECT_TRUE(busyOf(result.value(ids[0])).isEmpty());
    // This id is in no request, as the sizes below add up to 121 without it. Its 400 is made by
    // the client.
    EXPECT_EQ(errorOf(result.value(QStringLiteral("bad id"))), APIError(400, QStringLiteral("invalid id")));

    const auto sent = server.requests();
    ASSERT_EQ(sent.size(), 3);
    QList<qsizetype> sizes;
    for (const auto& request : sent) {
        EXPECT_EQ(request.path, "/freeBusy");
        const QJsonObject body = sentBody(request);
        EXPECT_EQ(body.value(QStringLiteral("timeMin")).toString(), QStringLiteral("2024-04-30T15:00:00Z"));
        EXPECT_EQ(body.value(QStringLiteral("timeMax")).toString(), QStringLiteral("2024-05-01T15:00:00Z"));
        sizes.append(body.value(QStringLiteral("items")).toArray().size());
    }
    EXPECT_EQ(sizes, (QList<qsizetype> { 50, 50, 21 }));
    // The repeated id keeps its place at the end of the third chunk, so ids are not made unique
    // before sending.
    EXPECT_EQ(sentBody(sent[2]).value(QStringLiteral("items")).toArray().last().toObject().value(QStringLiteral("id")),
        ids[0]);
}

TEST_F(ClientTest, FreeBusyWithNothingToAskSendsNothing)
{
    EXPECT_TRUE(await(api.freeBusy({}, day)).isEmpty());
    // A space or a slash makes an id invalid. With no valid id left there is no request at all,
    // yet each id still gets its entry.
    const auto result = await(api.freeBusy({ QStringLiteral("a b"), QStringLiteral("a/b") }, day));
    EXPECT_EQ(result.size(), 2);
    EXPECT_EQ(errorOf(result.value(QStringLiteral("a/b"))).status, 400);
    EXPECT_EQ(sends(), 0);
}

TEST_F(ClientTest, FreeBusyReadsEachCalendarsEntry)
{
    server.enqueue(Answer::raw(200, R"({"calendars": {
        "unknown@example.com": {"errors": [{"domain": "global", "reason": "notFound"}], "busy": []},
        "text@example.com": {"errors": ["oops"]},
        "emptyerrors@example.com": {"errors": [], "busy": [{"start": "2024-05-01T01:00:00Z", "end": "2024-05-01T12:00:00+09:00"}]},
        "odd@example.com": {"busy": [
            {"start": "2024-05-01T03:00:00Z", "end": "2024-05-01T03:00:00Z"},
            {"start": "2024-05-01", "end": "2024-05-02"},
            {"start": "2024-05-01T05:00:00Z"},
            {"start": "2024-05-01T07:00:00Z", "end": "2024-05-01T06:00:00Z"},
            "2024-05-01T08:00:00Z",
            {"start": "2024-05-01T09:00:00.500Z", "end": "2024-05-01T10:00:00Z"}]},
        "nobusy@example.com": {},
        "notobject@example.com": 5
    }})",
        "application/json"));
    const QList<QString> ids { u"unknown@example.com"_s, u"text@example.com"_s, u"emptyerrors@example.com"_s,
        u"odd@example.com"_s, u"nobusy@example.com"_s, u"notobject@example.com"_s, u"absent@example.com"_s };
    const auto result = await(api.freeBusy(ids, day));
    // An errors entry becomes a 403 whose reason also serves as the message. If the entry is not
    // an object, as with "oops", the message is just "error" and there is no reason.
    EXPECT_EQ(errorOf(result.value(ids[0])), APIError(403, QStringLiteral("notFound"), QStringLiteral("notFound")));
    EXPECT_EQ(errorOf(result.value(ids[1])), APIError(403, QStringLiteral("error")));
    // The end is given at +09:00: 12:00 there is 03:00Z.
    EXPECT_EQ(busyOf(result.value(ids[2])),
        (QList<Interval> { { at("2024-05-01T01:00:00Z"), at("2024-05-01T03:00:00Z") } })); // empty errors: ignored
    // Of six entries only the last is kept. The others have no length, dates without times, no
    // end, an end before the start, or are plain text. The half second of 09:00:00.500Z must
    // survive as 0.5.
    EXPECT_EQ(busyOf(result.value(ids[3])),
        (QList<Interval> {
            { Instant { at("2024-05-01T09:00:00Z").secondsSince1970 + 0.5 }, at("2024-05-01T10:00:00Z") } }));
    // An entry without a busy list, or one that is no object, counts as free. An id the answer
    // does not mention is different: it gets a 404, so silence is never shown as free time.
    EXPECT_TRUE(busyOf(result.value(ids[4])).isEmpty());
    EXPECT_TRUE(busyOf(result.value(ids[5])).isEmpty());
    EXPECT_EQ(errorOf(result.value(ids[6])), APIError(404, QStringLiteral("notFound"), QStringLiteral("notFound")));
}

TEST_F(ClientTest, FreeBusyAnswersWithoutCalendarsFailEveryId)
{
    // None of these bodies has an entry for the ids, and the first is not even JSON. Each still
    // gives a 404 for the id and not an exception from the call.
    const QList<QByteArray> bodies { "", "[]", "{}", R"({"calendars": {}})", R"({"calendars": []})",
        R"({"kind": "x"})" };
    for (const auto& body : bodies) {
        SCOPED_TRACE(body.toStdString());
        server.enqueue(Answer::raw(200, body, "application/json"));
        const auto result = await(api.freeBusy({ u"a@example.com"_s, u"b@example.com"_s }, day));
        EXPECT_EQ(errorOf(result.value(u"b@example.com"_s)),
            APIError(404, QStringLiteral("notFound"), QStringLiteral("notFound")));
    }
}

TEST_F(ClientTest, FreeBusyRepeatsARateLimitedOrFailedChunkOnce)
{
    const QString ok = QStringLiteral("{\"calendars\": {\"a@example.com\": {\"busy\": "
                                      "[{\"start\": \"2024-05-01T01:00:00Z\", \"end\": \"2024-05-01T02:00:00Z\"}]}}}");
    const QList<Interval> busy { { at("2024-05-01T01:00:00Z"), at("2024-05-01T02:00:00Z") } };
    struct Case {
        const char* name;
        QList<Answer> answers;
        int sends;
        int status; // 0 when the busy intervals come through
    };
    // A chunk is sent twice at most, where a plain GET may go out three times. Rate limits and the
    // 503 are repeated; the other 403 and the 400 are final.
    const QList<Case> cases {
        { "429, then success", { Answer::raw(429, ""), Answer::raw(200, ok.toUtf8(), "application/json") }, 2, 0 },
        { "rate limit reason",
            { Answer::error(403, "userRateLimitExceeded"), Answer::raw(200, ok.toUtf8(), "application/json") }, 2, 0 },
        { "503 twice", { Answer::error(503, "backendError"), Answer::error(503, "backendError", "Backend Error") }, 2,
            503 },
        { "forbidden", { Answer::error(403, "forbidden"), Answer::raw(200, ok.toUtf8(), "application/json") }, 1, 403 },
        { "bad request", { Answer::error(400, "badRequest"), Answer::raw(200, ok.toUtf8(), "application/json") }, 1,
            400 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.clearRequests();
        server.enqueue(c.answers, QStringLiteral("/freeBusy"));
        const auto result = await(api.freeBusy({ QStringLiteral("a@example.com") }, day));
        if (c.status == 0) {
            EXPECT_EQ(busyOf(result.value(QStringLiteral("a@example.com"))), busy);
        } else {
            EXPECT_EQ(errorOf(result.value(QStringLiteral("a@example.com"))).status, c.status);
        }
        // Has to be checked before the loop below, whose calls add to the count.
        EXPECT_EQ(sends(), c.sends);
        // All rows share the path /freeBusy, so an answer left in the queue would be served to the
        // next row. The "forbidden" row, for example, has 2 answers and 1 send, so one extra call
        // removes its success.
        for (qsizetype unused = c.answers.size() - c.sends; unused > 0; --unused) {
            await(api.freeBusy({ QStringLiteral("a@example.com") }, day)); // takes the success a case left over
        }
    }
}

TEST_F(ClientTest, FreeBusyFailureOfOneChunkLeavesTheOthers)
{
    const QList<QString> ids = numberedIds(60);
    for (const auto& id : ids) {
        server.addCalendar({ id, id });
    }
    // The 60 ids make chunks of 50 and 10. The first chunk uses up both 503 answers, one for its
    // try and one for its repeat, and the second is then answered from the calendars: three sends
    // in all.
    server.enqueue(
        { Answer::error(503, "backendError", "Backend Error"), Answer::error(503, "backendError", "Backend Error") });
    Answer cut = Answer::raw(200, R"({"calendars": {}})", "application/json");
    cut.cutOff = true;
    auto result = await(api.freeBusy(ids, day));
    EXPECT_EQ(
        errorOf(result.value(ids[0])), APIError(503, QStringLiteral("Backend Error"), QStringLiteral("backendError")));
    // The ids on both sides of the chunk border: the last one of the failed chunk and the first
    // one of the next.
    EXPECT_EQ(errorOf(result.value(ids[49])).status, 503);
    EXPECT_TRUE(busyOf(result.value(ids[50])).isEmpty());
    EXPECT_EQ(sends(), 3);

    // A transport failure becomes status 0 with the HTTP client's text.
    server.enqueue(cut);
    result = await(api.freeBusy(ids, day));
    const APIError transport = errorOf(result.value(ids[10]));
    EXPECT_EQ(transport.status, 0);
    EXPECT_FALSE(transport.message.isEmpty());
    EXPECT_TRUE(busyOf(result.value(ids[55])).isEmpty());
}

// Unlike a failed chunk, a missing token is not turned into entries for single ids. The call
// throws, and the result of the first chunk, already fetched, is dropped with it.
TEST_F(ClientTest, FreeBusySignInFailureFailsTheWholeCall)
{
    // Sixty ids need two chunks and therefore two tokens, which lets the failure fall between
    // them.
    const QList<QString> ids = numberedIds(60);
    tokens.failure = OAuthError(OAuthError::Code::sessionExpired);
    tokens.failuresFrom = 1; // the first chunk gets its token, the second does not
    const auto error = failureOf<OAuthError>(api.freeBusy(ids, day));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), OAuthError::Code::sessionExpired);
    EXPECT_EQ(sends(), 1);
}
