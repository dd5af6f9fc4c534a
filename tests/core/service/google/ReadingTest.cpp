/*
 * Checks how the client turns the service's answers into calendars, events and failures. Each test
 * seeds the fake server or queues ready-made answers for it, awaits one client call or more, and
 * compares the outcome, often together with the requests the server recorded. The two list calls
 * fail differently: listCalendars throws, while listEvents gives one result per calendar, holding
 * either events or an error. Queued answers must be in place before the call that is to receive
 * them.
 */
#include "core/service/OAuthError.h"
#include "tests/core/service/ServiceTestSupport.h"

#include <QDateTime>
#include <QJsonArray>

using namespace nivlet;
using namespace Qt::StringLiterals;
using namespace nivlet::test;
using Answer = FakeCalendarServer::Answer;

namespace {

// In Tokyo time this is Monday 29 April 00:00 to Monday 6 May 00:00, since 15:00 UTC is midnight
// of the next day there.
const Interval week { at("2024-04-28T15:00:00Z"), at("2024-05-05T15:00:00Z") };

// The texts go through fromUtf8 because some summaries are Japanese. Tests change the returned
// object, for example its status, before they add it.
QJsonObject timed(const char* id, const char* summary, const char* start, const char* end)
{
    return {
        { QStringLiteral("id"), QString::fromUtf8(id) },
        { QStringLiteral("summary"), QString::fromUtf8(summary) },
        { QStringLiteral("status"), QStringLiteral("confirmed") },
        { QStringLiteral("start"), QJsonObject { { QStringLiteral("dateTime"), QString::fromUtf8(start) } } },
        { QStringLiteral("end"), QJsonObject { { QStringLiteral("dateTime"), QString::fromUtf8(end) } } },
    };
}

// Keeps the order of the events, so comparing the ids also checks the sorting.
QList<QString> ids(const QList<CalEvent>& events)
{
    QList<QString> result;
    for (const auto& event : events) {
        result.append(event.id);
    }
    return result;
}

} // namespace

TEST_F(ClientTest, ListCalendarsMapsEveryEntryWithDefaults)
{
    server.addCalendar({ QStringLiteral("me@example.com"), QStringLiteral("Me"), QStringLiteral("owner"),
        { { QStringLiteral("primary"), true }, { QStringLiteral("selected"), true },
            { QStringLiteral("backgroundColor"), QStringLiteral("#9fe1e7") },
            { QStringLiteral("foregroundColor"), QStringLiteral("#000000") } } });
    // Has both a summary and a summaryOverride, and the override must win. It names no colours, so
    // the expected entry shows the default ones.
    server.addCalendar({ QStringLiteral("team@group.calendar.google.com"), QStringLiteral("Team"),
        QStringLiteral("reader"), { { QStringLiteral("summaryOverride"), QStringLiteral("チーム") } } });
    server.addCalendar({ QStringLiteral("off@example.com"), QStringLiteral("Off"), QStringLiteral("reader"),
        { { QStringLiteral("selected"), false } } }); // the service leaves "selected" out of its entry
    // A calendar with the role "none" doesn't appear in the expected list.
    server.addCalendar({ QStringLiteral("hidden@example.com"), QStringLiteral("Hidden"), QStringLiteral("none") });
    // One entry to a page makes the client follow the page tokens and join the pages in order.
    server.setPageSize(1);
    const auto calendars = await(api.listCalendars());
    const QList<CalendarInfo> expected {
        { QStringLiteral("me@example.com"), QStringLiteral("Me"), QStringLiteral("#9fe1e7"), QStringLiteral("#000000"),
            true, QStringLiteral("owner"), true },
        { QStringLiteral("team@group.calendar.google.com"), QStringLiteral("チーム"), QStringLiteral("#039be5"),
            QStringLiteral("#ffffff"), false, QStringLiteral("reader"), true },
        { QStringLiteral("off@example.com"), QStringLiteral("Off"), QStringLiteral("#039be5"),
            QStringLiteral("#ffffff"), false, QStringLiteral("reader"), false },
    };
    EXPECT_EQ(calendars, expected);
    // The client asks for 250 entries whatever size the server's pages turn out to be.
    EXPECT_EQ(server.requests().constFirst().query.value(QStringLiteral("maxResults")), QStringLiteral("250"));

    // Malformed entries must neither fail the call nor be dropped: three items give three
    // calendars. A missing summary falls back to the id, and the bare 7 becomes an entry made of
    // defaults. Values of the wrong type count as absent, so the id 5 becomes an empty string,
    // while the text "false" and the number 1 both read as false.
    server.enqueue(Answer::raw(200,
        R"({"items": [{"id": "x@example.com"}, 7, {"id": 5, "summary": "S", "selected": "false", "primary": 1,
            "accessRole": null}]})",
        "application/json"));
    const QList<CalendarInfo> odd {
        { QStringLiteral("x@example.com"), QStringLiteral("x@example.com"), QStringLiteral("#039be5"),
            QStringLiteral("#ffffff"), false, QStringLiteral("reader"), false },
        { QString(), QString(), QStringLiteral("#039be5"), QStringLiteral("#ffffff"), false, QStringLiteral("reader"),
            false },
        { QString(), QStringLiteral("S"), QStringLiteral("#039be5"), QStringLiteral("#ffffff"), false,
            QStringLiteral("reader"), false },
    };
    EXPECT_EQ(await(api.listCalendars()), odd);
}

TEST_F(ClientTest, ListCalendarsThrowsTheFailureOfAnyPage)
{
    server.addCalendar({ QStringLiteral("a@example.com"), QStringLiteral("A") });
    server.addCalendar({ QStringLiteral("b@example.com"), QStringLiteral("B") });
    server.setPageSize(1);
    // The 404 has to fail the whole call. A caller never gets a shortened list that looks
    // complete.
    server.enqueue(Answer::error(404, "notFound"), QStringLiteral("calendarList"));
    EXPECT_TRUE(failureOf<APIError>(api.listCalendars()));
}

TEST_F(ClientTest, ListEventsReadsAWeekAsTheServiceListsIt)
{
    const QString cal = QStringLiteral("me@example.com");
    server.addCalendar({ cal, QStringLiteral("Me") });
    // Added before the earlier event on purpose, so the expected order can't come from the order
    // of insertion.
    server.addEvent(cal, timed("late", "後", "2024-05-03T09:00:00Z", "2024-05-03T10:00:00Z"));
    server.addEvent(cal, timed("early", "前", "2024-04-29T01:00:00Z", "2024-04-29T02:00:00Z"));
    // Ends before the week starts and must not be listed.
    server.addEvent(cal, timed("before", "先週", "2024-04-20T01:00:00Z", "2024-04-20T02:00:00Z"));
    QJsonObject gone = timed("gone", "中止", "2024-04-30T01:00:00Z", "2024-04-30T02:00:00Z");
    gone.insert(QStringLiteral("status"), QStringLiteral("cancelled"));
    server.addEvent(cal, gone);
    QJsonObject odd = timed("odd", "妙", "2024-04-30T03:00:00Z", "2024-04-30T04:00:00Z");
    // A status that isn't a string doesn't count as cancelled, so this event stays in the result.
    odd.insert(QStringLiteral("status"), 3);
    server.addEvent(cal, odd);
    // Three daily occurrences, on 1, 2 and 3 May. The cancelled instance added below takes out 2
    // May, which leaves two in the result.
    QJsonObject series = timed("daily", "朝会", "2024-05-01T00:00:00Z", "2024-05-01T00:15:00Z");
    series.insert(QStringLiteral("recurrence"), QJsonArray { QStringLiteral("RRULE:FREQ=DAILY;COUNT=3") });
    server.addEvent(cal, series);
    // An instance id is the series id, an underscore and the start in UTC, which is how this entry
    // is matched to the occurrence it replaces.
    QJsonObject skipped = timed("daily_20240502T000000Z", "朝会", "2024-05-02T00:00:00Z", "2024-05-02T00:15:00Z");
    skipped.insert(QStringLiteral("recurringEventId"), QStringLiteral("daily"));
    skipped.insert(QStringLiteral("status"), QStringLiteral("cancelled"));
    server.addEvent(cal, skipped);
    server.setPageSize(2);

    const auto results = await(api.listEvents({ cal }, week, tokyo));
    ASSERT_EQ(results.size(), 1);
    const auto& result = results[0];
    EXPECT_EQ(result.calendarId, cal);
    EXPECT_EQ(result.error, std::nullopt);
    EXPECT_FALSE(result.busyOnly);
    ASSERT_TRUE(result.events);
    // Five of the seven listed items remain. The service also lists "gone" and the skipped 2 May
    // occurrence, and the client drops both because they are cancelled.
    EXPECT_EQ(ids(*result.events),
        (QList<QString> { u"early"_s, u"odd"_s, u"daily_20240501T000000Z"_s, u"daily_20240503T000000Z"_s, u"late"_s }));
    EXPECT_EQ(result.events->at(2).recurringEventId, QStringLiteral("daily"));
    EXPECT_EQ(result.events->at(2).calendarId, cal);

    const auto sent = server.requests();
    ASSERT_EQ(sent.size(), 4); // seven items listed, two to a page
    // The limits are sent in UTC and the time zone goes separately. The whole map is compared, so
    // an extra parameter on the first page would fail the test too.
    const QMap<QString, QString> query {
        { QStringLiteral("timeMin"), QStringLiteral("2024-04-28T15:00:00Z") },
        { QStringLiteral("timeMax"), QStringLiteral("2024-05-05T15:00:00Z") },
        { QStringLiteral("singleEvents"), QStringLiteral("true") },
        { QStringLiteral("orderBy"), QStringLiteral("startTime") },
        { QStringLiteral("maxResults"), QStringLiteral("2500") },
        { QStringLiteral("timeZone"), QStringLiteral("Asia/Tokyo") },
    };
    EXPECT_EQ(sent[0].query, query);
    EXPECT_EQ(sent[0].path, "/calendars/me@example.com/events");
}

TEST_F(ClientTest, ListEventsStartsEveryCalendarAtOnceAndKeepsRequestOrder)
{
    const QList<QString> calendars { u"a@example.com"_s, u"b@example.com"_s, u"c@example.com"_s };
    for (const auto& id : calendars) {
        server.addCalendar({ id, id });
        // The event id is the calendar's first letter, which ties each result to its calendar in
        // the loop below.
        server.addEvent(id, timed(qPrintable(id.left(1)), "x", "2024-05-01T00:00:00Z", "2024-05-01T01:00:00Z"));
    }
    // No answer leaves before all three requests are in: a client that waited for one would stall here.
    server.holdAnswersUntil(3);
    // The delays reverse the order of arrival: c answers first, b after 150 ms and a after 300 ms.
    // The results must still come back as a, b, c.
    server.enqueue(Answer::slow(std::chrono::milliseconds(300)), QStringLiteral("/a@"));
    server.enqueue(Answer::slow(std::chrono::milliseconds(150)), QStringLiteral("/b@"));
    const auto results = await(api.listEvents(calendars, week, tokyo));
    EXPECT_FALSE(server.gateTimedOut());
    ASSERT_EQ(results.size(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(results[i].calendarId, calendars[i]);
        ASSERT_TRUE(results[i].events);
        EXPECT_EQ(ids(*results[i].events), QList<QString> { calendars[i].left(1) });
    }
    // An empty list of calendars gives an empty result without a request, so the count below stays
    // at three.
    EXPECT_TRUE(await(api.listEvents({}, week, tokyo)).isEmpty());
    EXPECT_EQ(sends(), 3);
}

TEST_F(ClientTest, ListEventsReportsEachCalendarsFailureOnItsOwn)
{
    // The position in this list links a calendar to its entry in errors below, and index 6 is used
    // directly for the cut-off answer. Keep both lists in step when adding a case.
    const QList<QString> calendars {
        u"ok@example.com"_s,
        u"a b@example.com"_s,
        u"missing@example.com"_s,
        u"forbidden@example.com"_s,
        u"limited@example.com"_s,
        u"broken@example.com"_s,
        u"cut@example.com"_s,
        u"a/b"_s,
    };
    server.addCalendar({ u"ok@example.com"_s, u"OK"_s });
    // Starts at "forbidden", so the id with a space and "missing" stay unknown to the server. The
    // id "a/b" is added, which shows that its refusal doesn't depend on the server lacking it.
    for (const auto& id : calendars.mid(3)) {
        server.addCalendar({ id, id });
    }
    // Two calendars answer with status 403, and only the reason tells them apart: "forbidden"
    // means no access, while a rate limit is reported with the service's message.
    server.enqueue(Answer::error(403, "forbidden", "Forbidden"), QStringLiteral("/forbidden@"));
    // Three answers cover repeated attempts. A fourth attempt would get the normal answer and the
    // calendar would show no error.
    server.enqueue({ Answer::error(403, "rateLimitExceeded", "Rate Limit Exceeded"),
                       Answer::error(403, "rateLimitExceeded", "Rate Limit Exceeded"),
                       Answer::error(403, "rateLimitExceeded", "Rate Limit Exceeded") },
        QStringLiteral("/limited@"));
    // The body isn't JSON and carries no message, so the expected error has the client's own
    // Japanese text instead of "oops".
    server.enqueue(
        { Answer::raw(500, "oops"), Answer::raw(500, "oops"), Answer::raw(500, "oops") }, QStringLiteral("/broken@"));
    // The body holds two readable items, yet a cut-off transfer must give an error and not these
    // events.
    Answer cut = Answer::raw(200, R"({"items": [{"id": "x"}, {"id": "y"}]})", "application/json");
    cut.cutOff = true;
    server.enqueue(cut, QStringLiteral("/cut@"));

    const auto results = await(api.listEvents(calendars, week, tokyo));
    ASSERT_EQ(results.size(), calendars.size());
    // The entry for index 6 is built from the actual message, so this comparison checks only the
    // kind of failure there. The check after the loop makes sure the message isn't empty.
    const QList<std::optional<CalendarFailure>> errors {
        std::nullopt,
        CalendarFailure::invalidId(),
        CalendarFailure::noAccess(),
        CalendarFailure::noAccess(),
        CalendarFailure::other(QStringLiteral("Rate Limit Exceeded")),
        CalendarFailure::other(QStringLiteral("サーバー内部でエラーが起きました")),
        CalendarFailure::other(results[6].error ? results[6].error->message : QString()), // the HTTP client's text
        CalendarFailure::invalidId(),
    };
    for (int i = 0; i < calendars.size(); ++i) {
        EXPECT_EQ(results[i].calendarId, calendars[i]);
        EXPECT_EQ(results[i].error, errors[i]) << calendars[i].toStdString();
        // Events are present exactly when there is no error, even for a calendar with nothing in
        // it.
        EXPECT_EQ(results[i].events.has_value(), !errors[i]) << calendars[i].toStdString();
    }
    EXPECT_TRUE(results[6].error && !results[6].error->message.isEmpty());
    for (const auto& request : server.requests()) {
        EXPECT_FALSE(request.path.contains("a%20b") || request.path.contains("a%2Fb")); // never sent
    }
}

// Only the two codes that call for a new sign-in become auth. Another failure of the token
// provider keeps its message as an ordinary error.
TEST_F(ClientTest, ListEventsTurnsEndedSignInIntoAuth)
{
    struct Case {
        OAuthError error;
        CalendarFailure expected;
    };
    const QList<Case> cases {
        { OAuthError(OAuthError::Code::notSignedIn), CalendarFailure::auth() },
        { OAuthError(OAuthError::Code::sessionExpired), CalendarFailure::auth() },
        { OAuthError::server(QStringLiteral("Google: invalid_client")),
            CalendarFailure::other(QStringLiteral("Google: invalid_client")) },
    };
    server.addCalendar({ u"a@example.com"_s, u"A"_s });
    for (const auto& c : cases) {
        tokens.failure = c.error;
        // The malformed id is reported as invalid even while the sign-in fails, so the id's own
        // error takes precedence.
        const auto results = await(api.listEvents({ u"a@example.com"_s, u"bad id"_s }, week, tokyo));
        EXPECT_EQ(results[0].error, c.expected);
        EXPECT_EQ(results[1].error, CalendarFailure::invalidId());
    }
    // Without a token no request leaves the client, in any of the three cases.
    EXPECT_EQ(sends(), 0);
}

TEST_F(ClientTest, FreeBusyReaderCalendarGivesUntitledBusyBlocks)
{
    const QString colleague = QStringLiteral("colleague@example.com");
    // This role lets the client see when the calendar is busy but not why, so the title seeded
    // below must not show up in the result.
    server.addCalendar({ colleague, QStringLiteral("Colleague"), QStringLiteral("freeBusyReader") });
    server.addEvent(colleague, timed("secret", "人事面談", "2024-05-01T01:00:00Z", "2024-05-01T02:00:00Z"));
    const auto results = await(api.listEvents({ colleague }, week, tokyo));
    ASSERT_TRUE(results[0].events);
    ASSERT_EQ(results[0].events->size(), 1);
    const CalEvent& block = results[0].events->first();
    EXPECT_EQ(block.id, QStringLiteral("secret"));
    EXPECT_TRUE(block.summary.isEmpty());
    EXPECT_TRUE(block.isBusyBlock);
    EXPECT_EQ(block.start.dateTime, QStringLiteral("2024-05-01T01:00:00Z"));
    // The two flags are separate: isBusyBlock marks the single event, while busyOnly stays false
    // for a calendar whose event list was read normally.
    EXPECT_FALSE(results[0].busyOnly);
}

TEST_F(ClientTest, LargePageIsReadWhole)
{
    const QString cal = QStringLiteral("big@example.com");
    server.addCalendar({ cal, QStringLiteral("Big") });
    QJsonObject event = timed("big", "大", "2024-05-01T00:00:00Z", "2024-05-01T01:00:00Z");
    // Ten times 1024 times 1024 gives 10,485,760 characters, each one byte in UTF-8, so the answer
    // is over 10 MB. Comparing the length afterwards shows whether part of it was lost.
    event.insert(QStringLiteral("description"), QString(qsizetype { 10 } * 1024 * 1024, u'x'));
    server.addEvent(cal, event);
    const auto results = await(api.listEvents({ cal }, week, tokyo));
    ASSERT_TRUE(results[0].events);
    EXPECT_EQ(results[0].events->first().description.size(), 10 * 1024 * 1024);
}
