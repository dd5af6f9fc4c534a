/*
 * Checks how the client's request layer sends calls and reads their answers: resends, token
 * refresh, error mapping, size and redirect limits, URL encoding and paging. A typical test queues
 * answers on the fixture's fake server, makes one call through api.requests(), waits for it with
 * await or failureOf, and compares the outcome with what the server recorded. Answers are taken in
 * the order they were queued, so the number of sends tells at which answer a call stopped. Server
 * records and token calls build up during a test, so loops that count them clear them before each
 * case.
 */
#include "core/model/json/JSONError.h"
#include "core/service/NetworkError.h"
#include "core/service/OAuthError.h"
#include "tests/core/service/ServiceTestSupport.h"
#include "tests/support/SilentServer.h"

#include <QJsonArray>
#include <QTcpServer>

using namespace nivlet;
using namespace nivlet::test;
using Answer = FakeCalendarServer::Answer;

namespace {

// A 200 answer with a JSON body. With "{}" the call yields an empty object, which can be told from
// the default JSONValue that an empty body gives.
Answer okBody(const char* json)
{
    return Answer::raw(200, json, "application/json");
}

} // namespace

// Every row that expects a failure ends with a success nobody should fetch. One resend too many
// would therefore show twice: as status 200 and as a higher send count.
TEST_F(ClientTest, RetriesRateLimitedAndServerErrorsExceptForPost)
{
    struct Case {
        const char* name;
        QByteArray method;
        QList<Answer> answers;
        // Requests the server must have received, resends included: two 503 answers and then a
        // success make 3.
        int sends;
        int status; // 200 or the status of the APIError thrown
    };
    // The rows fix three rules: a call is sent at most three times in all, POST goes out once
    // whatever the failure, and a 403 is resent only for some rate limits. GET, DELETE and PATCH
    // stand for the other methods.
    const QList<Case> cases = {
        { "503 twice, then success", "GET",
            { Answer::error(503, "backendError"), Answer::raw(503, "down"), okBody("{}") }, 3, 200 },
        { "503 three times", "GET",
            { Answer::error(503, "backendError"), Answer::error(503, "backendError"),
                Answer::error(503, "backendError"), okBody("{}") },
            3, 503 },
        { "429, then success", "DELETE", { Answer::raw(429, ""), okBody("{}") }, 2, 200 },
        { "403 user rate limit", "GET", { Answer::error(403, "userRateLimitExceeded"), okBody("{}") }, 2, 200 },
        // Both are rate limits by reason, but their text lacks the fragment that triggers a resend.
        { "403 quota", "GET", { Answer::error(403, "quotaExceeded"), okBody("{}") }, 1, 403 },
        { "403 daily limit", "PATCH", { Answer::error(403, "dailyLimitExceeded"), okBody("{}") }, 1, 403 },
        { "403 forbidden", "GET", { Answer::error(403, "forbidden"), okBody("{}") }, 1, 403 },
        { "POST 503", "POST", { Answer::error(503, "backendError"), okBody("{}") }, 1, 503 },
        { "POST 429", "POST", { Answer::raw(429, ""), okBody("{}") }, 1, 429 },
        { "404 is final", "GET", { Answer::error(404, "notFound"), okBody("{}") }, 1, 404 },
    };
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = QStringLiteral("/case-%1/").arg(index++); // answers a case leaves unused stay there
        // sends() is compared with this row's own count below, so requests of earlier rows must be
        // gone first.
        server.clearRequests();
        server.enqueue(c.answers, path);
        std::optional<JSONValue> body;
        // POST and PATCH carry an empty object, while GET and DELETE go out without any body.
        if (c.method != "GET" && c.method != "DELETE") {
            body = JSONValue::Object {};
        }
        // await throws the call's failure. Only APIError is expected here, so a failure of another
        // type, such as a NetworkError, escapes the catch and fails the test.
        try {
            const JSONValue answer = await(api.requests().sendRequest(c.method, path, {}, body));
            EXPECT_EQ(c.status, 200);
            EXPECT_EQ(answer, JSONValue(JSONValue::Object {}));
        } catch (const APIError& error) {
            // Also catches a row that should have succeeded, since an error's status is then
            // compared with 200.
            EXPECT_EQ(error.status, c.status);
        }
        EXPECT_EQ(sends(), c.sends);
    }
}

// All three answers have the same status and reason and differ only in their message, so the
// message alone shows which attempt the error was made from.
TEST_F(ClientTest, RateLimitErrorKeepsTheLastAnswersMessageAndReason)
{
    server.enqueue(
        { Answer::error(403, "rateLimitExceeded", "first"), Answer::error(403, "rateLimitExceeded", "second"),
            Answer::error(403, "rateLimitExceeded", "Rate Limit Exceeded") });
    const auto error = failureOf<APIError>(api.requests().sendRequest("GET", listPath, {}));
    ASSERT_TRUE(error);
    EXPECT_EQ(*error, APIError(403, QStringLiteral("Rate Limit Exceeded"), QStringLiteral("rateLimitExceeded")));
    EXPECT_TRUE(error->isRateLimited());
    // Two resends after the first try. The limit is reached and the third answer becomes the
    // error.
    EXPECT_EQ(sends(), 3);
}

// Here a 401 leads to one more attempt with a new token, and a second 401 is final. The success
// queued behind "401 twice" would reveal a third attempt.
TEST_F(ClientTest, ResendsOnceWithAForcedRefreshAfter401)
{
    struct Case {
        const char* name;
        QByteArray method;
        QList<Answer> answers;
        // One entry for each time a token was asked for, true where a refresh was forced. Each
        // send asks once, so the length is also the expected number of requests: { false, true,
        // true } means three.
        QList<bool> tokenCalls;
        int status;
    };
    // POST is resent here although it is not after a 503 or 429.
    const QList<Case> cases = {
        { "GET 401, 200", "GET", { Answer::unauthorized(), okBody("{}") }, { false, true }, 200 },
        { "POST 401, 200", "POST", { Answer::unauthorized(), okBody("{}") }, { false, true }, 200 },
        { "401 twice", "GET", { Answer::unauthorized(), Answer::unauthorized(), okBody("{}") }, { false, true }, 401 },
        // The retries after a refresh keep asking for a fresh token.
        { "PATCH 401, 500, 200", "PATCH", { Answer::unauthorized(), Answer::error(500, "backendError"), okBody("{}") },
            { false, true, true }, 200 },
    };
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = QStringLiteral("/case-%1/").arg(index++);
        // The provider records calls across the whole test, and the comparison below needs those
        // of this row alone.
        tokens.calls.clear();
        server.clearRequests();
        server.enqueue(c.answers, path);
        std::optional<JSONValue> body;
        if (c.method != "GET") {
            body = JSONValue::Object { { QStringLiteral("summary"), QStringLiteral("x") } };
        }
        try {
            await(api.requests().sendRequest(c.method, path, {}, body));
            EXPECT_EQ(c.status, 200);
        } catch (const APIError& error) {
            EXPECT_EQ(error.status, c.status);
        }
        EXPECT_EQ(tokens.calls, c.tokenCalls);
        const auto sent = server.requests();
        // The checks below index sent[0] and sent[1], so a wrong count has to stop the test here.
        // Each row expects at least two requests.
        ASSERT_EQ(sent.size(), c.tokenCalls.size());
        // Only the token may change between the two attempts. The body has to arrive again
        // unaltered, which matters for POST and PATCH.
        EXPECT_NE(sent[0].authorization, sent[1].authorization);
        EXPECT_EQ(sent[1].body, sent[0].body);
    }
}

// No answer is queued here: the fake server itself turns down the first token, so the refresh is
// tested against a real token check and through a public call, listCalendars.
TEST_F(ClientTest, RefreshedTokenIsAcceptedByTheServer)
{
    server.addCalendar({ QStringLiteral("me@example.com"), QStringLiteral("Me") });
    server.setAcceptedToken(QStringLiteral("token-2")); // the provider's first token has expired on the server
    const auto calendars = await(api.listCalendars());
    ASSERT_EQ(calendars.size(), 1);
    const auto sent = server.requests();
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent[0].authorization, "Bearer token-1");
    EXPECT_EQ(sent[1].authorization, "Bearer token-2");
}

// The token is fetched before the request goes out, so a failing provider leaves the server
// untouched, and its OAuthError reaches the caller as it is.
TEST_F(ClientTest, TokenFailureEndsTheCallBeforeAnythingIsSent)
{
    tokens.failure = OAuthError(OAuthError::Code::sessionExpired);
    const auto error = failureOf<OAuthError>(api.requests().sendRequest("GET", listPath, {}));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), OAuthError::Code::sessionExpired);
    EXPECT_EQ(sends(), 0);
}

TEST_F(ClientTest, SuccessBodies)
{
    // One answer for each of the four calls below, in order. An empty body gives a default
    // JSONValue, an array is as good as an object at the top level, and a body that cannot be
    // parsed fails with JSONError in spite of its status 200.
    server.enqueue({ Answer::raw(204, ""), okBody("{}"), okBody("[1,\"a\"]"), Answer::raw(200, "<html>") });
    EXPECT_EQ(await(api.requests().sendRequest("DELETE", QStringLiteral("/x"), {})), JSONValue());
    EXPECT_EQ(await(api.requests().sendRequest("GET", QStringLiteral("/x"), {})), JSONValue(JSONValue::Object {}));
    EXPECT_EQ(await(api.requests().sendRequest("GET", QStringLiteral("/x"), {})), JSONValue::array({ 1, "a" }));
    EXPECT_TRUE(failureOf<JSONError>(api.requests().sendRequest("GET", QStringLiteral("/x"), {})));
}

TEST_F(ClientTest, ErrorAnswersBecomeAPIErrors)
{
    struct Case {
        const char* name;
        Answer answer;
        APIError expected;
    };
    // Message and reason are judged separately. A message that is missing or no string is replaced
    // by a fixed text chosen by status, and a reason that is missing or no string stays empty. So
    // the 409 row, whose message is the number 7, gets the standard text for 409 but keeps its
    // reason "duplicate".
    const QList<Case> cases = {
        { "service form", Answer::error(404, "notFound", "Not Found"),
            APIError(404, QStringLiteral("Not Found"), QStringLiteral("notFound")) },
        { "not JSON", Answer::raw(404, "<html>Not Found</html>"), APIError(404, QStringLiteral("見つかりません")) },
        { "cut short", Answer::raw(400, R"({"error": {"message": "Bad)"),
            APIError(400, QStringLiteral("要求が正しくありません")) },
        { "reason not a string", Answer::raw(403, R"({"error": {"message": "No", "errors": [{"reason": 5}]}})"),
            APIError(403, QStringLiteral("No")) },
        { "errors empty", Answer::raw(403, R"({"error": {"message": "No", "errors": []}})"),
            APIError(403, QStringLiteral("No")) },
        { "message not a string", Answer::raw(409, R"({"error": {"message": 7, "errors": [{"reason": "duplicate"}]}})"),
            APIError(409, QStringLiteral("ほかの変更と競合しました"), QStringLiteral("duplicate")) },
        { "error not an object", Answer::raw(410, R"({"error": "gone"})"),
            APIError(410, QStringLiteral("すでに存在しません")) },
        { "array body", Answer::raw(400, R"([{"error": {"message": "x"}}])"),
            APIError(400, QStringLiteral("要求が正しくありません")) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.enqueue(c.answer);
        const auto error = failureOf<APIError>(api.requests().sendRequest("GET", QStringLiteral("/x"), {}));
        ASSERT_TRUE(error);
        EXPECT_EQ(*error, c.expected);
    }
}

TEST_F(ClientTest, TransportFailuresAreNotRetried)
{
    // A complete 503 would be resent for a GET. With the connection cut during the answer, the
    // transport failure counts and the status does not, so a single send is expected.
    server.enqueue([] {
        Answer answer = Answer::error(503, "backendError");
        answer.cutOff = true;
        return answer;
    }());
    const auto cut = failureOf<NetworkError>(api.requests().sendRequest("GET", listPath, {}));
    ASSERT_TRUE(cut);
    EXPECT_EQ(sends(), 1);

    // A cut-off success must not pass for a complete one either.
    Answer partial = okBody(R"({"items": [], "kind": "calendar#calendarList", "etag": "\"p\""})");
    partial.cutOff = true;
    server.enqueue(partial);
    EXPECT_TRUE(failureOf<NetworkError>(api.requests().sendRequest("GET", listPath, {})));

    // Listening without naming a port lets the system choose a free one. Closing the socket again
    // leaves an address where the connection is refused.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const QUrl nowhere(QStringLiteral("http://127.0.0.1:%1/calendar/v3").arg(closed.serverPort()));
    closed.close();
    // The two calls above have asked for tokens as well. After this reset, the count at the end
    // belongs to the refused call alone.
    tokens.calls.clear();
    GoogleCalendarAPI unreachable(tokens, &session, nowhere);
    const auto refused = failureOf<NetworkError>(unreachable.requests().sendRequest("GET", listPath, {}));
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->code(), QNetworkReply::ConnectionRefusedError);
    // Nothing reaches a server that could count sends. Each attempt asks for a token, though, so
    // one token call means one attempt.
    EXPECT_EQ(tokens.calls.size(), 1);
}

// Holds for all four methods, GET included, although repeating a read would do no harm.
TEST_F(ClientTest, AnAnswerLostWithItsConnectionIsNotResent)
{
    // The server may have made the change before the connection dropped: sending it again could make it twice.
    SilentServer silent;
    // The origin has no path, so the API's prefix is added here. It shows up again in the request
    // line checked below.
    GoogleCalendarAPI toSilent(tokens, &session, QUrl(silent.origin().toString() + QStringLiteral("/calendar/v3")));
    const JSONValue body = JSONValue::Object { { QStringLiteral("summary"), QStringLiteral("x") } };
    for (const QByteArray method : { "POST", "PATCH", "DELETE", "GET" }) {
        SCOPED_TRACE(method.toStdString());
        // The silent server keeps its requests through the whole loop, so each method is measured
        // against the count before its call.
        const auto before = silent.requests().size();
        const std::optional<JSONValue> sent
            = method == "POST" || method == "PATCH" ? std::optional(body) : std::nullopt;
        const auto lost = failureOf<NetworkError>(
            toSilent.requests().sendRequest(method, QStringLiteral("/calendars/a/events"), {}, sent));
        ASSERT_TRUE(lost);
        // Told in the program's own words, not the HTTP client's.
        EXPECT_EQ(lost->localizedDescription(), NetworkError::describe(QNetworkReply::RemoteHostClosedError));
        // Exactly one more request than before means no resend. It also makes constLast() below
        // refer to this method's request and not to an earlier one.
        ASSERT_EQ(silent.requests().size(), before + 1);
        EXPECT_TRUE(silent.requests().constLast().startsWith(method + " /calendar/v3/calendars/a/events"));
    }
}

TEST_F(ClientTest, AnswersPastTheSizeBoundFailWithoutBeingRead)
{
    // A body just past the bound: unread, it would be a valid JSON object.
    const qint64 bound = APIRequests::maximumAnswerBytes;
    // An announced length can be refused from the headers alone, while a chunked body shows its
    // size only as the data comes in. Both ways need their own check.
    for (const bool chunked : { false, true }) {
        SCOPED_TRACE(chunked ? "as it arrives" : "announced");
        // One byte over the bound is the smallest body that must fail.
        server.enqueue(Answer::padded("{}", bound + 1, chunked));
        const auto error = failureOf<NetworkError>(api.requests().sendRequest("GET", listPath, {}));
        ASSERT_TRUE(error);
        // The bound in the message tells this failure from any other NetworkError.
        EXPECT_TRUE(error->localizedDescription().contains(QString::number(bound)));
    }
}

// A redirect is not followed: its own status comes back as an APIError. Following it would carry
// the Authorization header to a host named by the answer.
TEST_F(ClientTest, RedirectsAreErrorsAndTheTokenStaysHome)
{
    FakeCalendarServer elsewhere;
    // With a calendar to list, a redirect that was followed would end in a success, and failureOf
    // would notice.
    elsewhere.addCalendar({ QStringLiteral("me@example.com"), QStringLiteral("Me") });
    for (const int status : { 302, 307 }) {
        Answer moved = Answer::raw(status, "");
        moved.headers.append({ "Location", elsewhere.baseUrl().toEncoded() + "/users/me/calendarList" });
        server.enqueue(moved);
        const auto error = failureOf<APIError>(api.requests().sendRequest("GET", listPath, {}));
        ASSERT_TRUE(error);
        EXPECT_EQ(error->status, status);
    }
    // Checked after both statuses, so neither the 302 nor the 307 may have led to a request there.
    EXPECT_TRUE(elsewhere.requests().isEmpty());
}

TEST_F(ClientTest, QueryIsSortedAndFullyPercentEncoded)
{
    server.enqueue(okBody("{}"));
    // QMap orders its keys, so timeMin, given first, is sent last. In the pageToken value every
    // reserved character is escaped: a bare "+" could be read as a space and a bare "&" would
    // start a new parameter. The "é" becomes its two UTF-8 bytes, %C3%A9.
    const QMap<QString, QString> query {
        { QStringLiteral("timeMin"), QStringLiteral("2024-05-01T00:00:00+09:00") },
        { QStringLiteral("maxResults"), QStringLiteral("250") },
        { QStringLiteral("pageToken"), QStringLiteral("a b+c/d=&é") },
    };
    await(api.requests().sendRequest("GET", QStringLiteral("/calendars/a/events"), query));
    const auto sent = server.requests().constFirst();
    EXPECT_EQ(sent.target,
        "/calendar/v3/calendars/a/events?maxResults=250&pageToken=a%20b%2Bc%2Fd%3D%26%C3%A9"
        "&timeMin=2024-05-01T00%3A00%3A00%2B09%3A00");
    // Decoding on the server gives back exactly the map that went in.
    EXPECT_EQ(sent.query, query);
    EXPECT_TRUE(sent.contentType.isEmpty());

    // An empty query must not leave a lone "?" at the end of the target.
    server.enqueue(okBody("{}"));
    await(api.requests().sendRequest("GET", QStringLiteral("/calendars/a/events"), {}));
    EXPECT_EQ(server.requests().constLast().target, "/calendar/v3/calendars/a/events");
}

TEST_F(ClientTest, BodyIsSentAsCompactJSON)
{
    server.enqueue(okBody("{}"));
    await(api.requests().sendRequest(
        "PATCH", QStringLiteral("/x"), {}, JSONValue::Object { { QStringLiteral("a"), 1 } }));
    const auto sent = server.requests().constFirst();
    EXPECT_EQ(sent.method, "PATCH");
    EXPECT_EQ(sent.contentType, "application/json");
    // Compared byte for byte: no spaces or line breaks, and the number stays 1 and not 1.0.
    EXPECT_EQ(sent.body, R"({"a":1})");
}

// escapedId and eventPath are called without an API object, so no fixture or server is needed.
TEST(GoogleCalendarAPIPaths, IdsAreEscapedAsOneSegment)
{
    struct Case {
        const char* id;
        const char* escaped;
    };
    // Letters, digits, "-._~" and "@" stay as they are, and other characters become the
    // percent-encoded bytes of their UTF-8 form. A bare "/" would split the segment, "?" or "#"
    // would end the path, and a bare "%" could be decoded into something else. The emoji takes two
    // UTF-16 units in a QString but must come out as one four-byte sequence.
    const Case cases[] = {
        { "alice@example.com", "alice@example.com" },
        { "team#holiday@group.v.calendar.google.com", "team%23holiday@group.v.calendar.google.com" },
        { "a b/c?d", "a%20b%2Fc%3Fd" },
        { "AZaz09-._~", "AZaz09-._~" },
        { "+%:", "%2B%25%3A" },
        { "会議室", "%E4%BC%9A%E8%AD%B0%E5%AE%A4" },
        { "😀", "%F0%9F%98%80" },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(APIRequests::escapedId(QString::fromUtf8(c.id)), QString::fromUtf8(c.escaped)) << c.id;
    }
    // Each id is escaped on its own before it is put in, so the slashes of the path itself stay.
    EXPECT_EQ(APIRequests::eventPath(QStringLiteral("a#b@x.com"), QStringLiteral("e/1")),
        QStringLiteral("/calendars/a%23b@x.com/events/e%2F1"));
}

// An unescaped "#" would start a fragment, which is not sent, and escaping twice would turn "%23"
// into "%2523". The recorded path rules out both.
TEST_F(ClientTest, EscapedPathsReachTheServerUnchanged)
{
    const QString calendar = QStringLiteral("room#1@resource.calendar.google.com");
    server.addCalendar({ calendar, QStringLiteral("Room") });
    const QJsonObject stored = server.addEvent(calendar,
        { { QStringLiteral("id"), QStringLiteral("ev1") }, { QStringLiteral("summary"), QStringLiteral("会議") } });
    const JSONValue answer
        = await(api.requests().sendRequest("GET", APIRequests::eventPath(calendar, QStringLiteral("ev1")), {}));
    EXPECT_EQ(answer[QStringLiteral("summary")], JSONValue(QStringLiteral("会議")));
    EXPECT_EQ(server.requests().constFirst().path, "/calendars/room%231@resource.calendar.google.com/events/ev1");
}

TEST_F(ClientTest, PagingCollectsEveryPageAndTheFirstAccessRole)
{
    for (int i = 0; i < 5; ++i) {
        server.addCalendar({ QStringLiteral("c%1@example.com").arg(i), QStringLiteral("C%1").arg(i) });
    }
    // Five calendars at two a page make pages of 2, 2 and 1, hence three requests, even though the
    // caller asks for 250.
    server.setPageSize(2);
    const auto pages
        = await(api.requests().fetchAllPages(listPath, { { QStringLiteral("maxResults"), QStringLiteral("250") } }));
    ASSERT_EQ(pages.items.size(), 5);
    EXPECT_EQ(pages.items[4][QStringLiteral("id")], JSONValue(QStringLiteral("c4@example.com")));
    const auto sent = server.requests();
    ASSERT_EQ(sent.size(), 3);
    EXPECT_FALSE(sent[0].query.contains(QStringLiteral("pageToken")));
    // The third request follows four collected items. It carries the newest page token along with
    // the caller's own parameters, which are repeated for every page.
    EXPECT_EQ(sent[2].query.value(QStringLiteral("pageToken")), QStringLiteral("page4"));
    EXPECT_EQ(sent[2].query.value(QStringLiteral("maxResults")), QStringLiteral("250"));

    // Items that are no array add nothing, but the list goes on; the role comes from the first page naming one.
    server.clearRequests();
    // The first page's "items" is an object and adds nothing, but its token t1 is still followed.
    // The second gives 1 and the role "writer", the third 2 and 3, and its "owner" comes too late.
    // A page token of 5 is no string and so ends the list.
    server.enqueue({ okBody(R"({"items": {"id": "x"}, "nextPageToken": "t1"})"),
        okBody(R"({"items": [1], "accessRole": "writer", "nextPageToken": "t2"})"),
        okBody(R"({"items": [2, 3], "accessRole": "owner", "nextPageToken": 5})") });
    const auto odd = await(api.requests().fetchAllPages(QStringLiteral("/calendars/a/events"), {}));
    EXPECT_EQ(odd.items, (QList<JSONValue> { 1, 2, 3 }));
    EXPECT_EQ(odd.accessRole, QStringLiteral("writer"));
    EXPECT_EQ(sends(), 3);
}

// The item of the first page is not handed out as a partial result. A caller gets the full list or
// an error.
TEST_F(ClientTest, FailingPageFailsTheWholeList)
{
    server.enqueue({ okBody(R"({"items": [1], "nextPageToken": "t1"})"), Answer::error(404, "notFound") });
    const auto error = failureOf<APIError>(api.requests().fetchAllPages(QStringLiteral("/calendars/a/events"), {}));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->status, 404);
}

TEST_F(ClientTest, PagingThatNeverEndsIsCutOff)
{
    // The same token again: stopped at the second page instead of looping.
    server.enqueue({ okBody(R"({"items": [1], "nextPageToken": "again"})"),
        okBody(R"({"items": [2], "nextPageToken": "again"})") });
    const auto repeated = failureOf<APIError>(api.requests().fetchAllPages(QStringLiteral("/calendars/a/events"), {}));
    ASSERT_TRUE(repeated);
    // Both answers were successes, so there is no HTTP status to report: 0 marks an error raised
    // by the client itself.
    EXPECT_EQ(repeated->status, 0);
    EXPECT_EQ(sends(), 2);

    // Ever new tokens: stopped at the page limit.
    server.clearRequests();
    QList<Answer> endless;
    // Queues one page more than the limit allows, so a client without the limit would find another
    // answer to fetch. The tokens t0, t1 and so on all differ, which keeps the check for repeated
    // tokens out of play.
    for (int i = 0; i <= APIRequests::maximumPages; ++i) {
        endless.append(okBody(QByteArray(R"({"items": [], "nextPageToken": "t)" + QByteArray::number(i) + "\"}")));
    }
    server.enqueue(endless);
    EXPECT_TRUE(failureOf<APIError>(api.requests().fetchAllPages(QStringLiteral("/calendars/a/events"), {})));
    EXPECT_EQ(sends(), APIRequests::maximumPages);
}
