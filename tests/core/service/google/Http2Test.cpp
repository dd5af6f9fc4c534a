// The client against the fake behind an HTTP/2 proxy over TLS, the way the real API is reached.
#include "core/service/APIError.h"
#include "core/service/NetworkError.h"
#include "tests/core/service/ServiceTestSupport.h"
#include "tests/support/Http2Proxy.h"

#include <QDateTime>
#include <QJsonArray>

using namespace nivlet;
using namespace nivlet::test;
using Answer = FakeCalendarServer::Answer;

namespace {

// The event runs from 01:00 to 02:00 UTC on 1 May 2024, inside the range the test below asks for.
// Only the id varies, so it alone tells which calendar an event came from.
QJsonObject meeting(const QString& id)
{
    return {
        { QStringLiteral("id"), id },
        { QStringLiteral("status"), QStringLiteral("confirmed") },
        { QStringLiteral("start"),
            QJsonObject { { QStringLiteral("dateTime"), QStringLiteral("2024-05-01T01:00:00Z") } } },
        { QStringLiteral("end"),
            QJsonObject { { QStringLiteral("dateTime"), QStringLiteral("2024-05-01T02:00:00Z") } } },
    };
}

// Requests go from api to the proxy and on to server. Tests therefore count connections at the
// proxy but look at requests and queue answers at the server.
class Http2Test : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so a proxy that didn't start
        // is reported once with its own message.
        ASSERT_TRUE(proxy.failure().isEmpty()) << proxy.failure().toStdString();
        // Without this the client refuses the proxy's certificate, as the last test here shows. It
        // has to be set before the first request.
        api.setTlsConfiguration(proxy.tlsConfiguration());
    }

    // Each address comes from the member above it: the proxy needs the server's, and api needs the
    // proxy's.
    FakeCalendarServer server;
    Http2Proxy proxy { server.baseUrl() };
    FakeTokenProvider tokens;
    QNetworkAccessManager session;
    GoogleCalendarAPI api { tokens, &session, proxy.baseUrl() };
};

} // namespace

TEST_F(Http2Test, ThirtyCalendarsShareOneConnection)
{
    QList<QString> calendars;
    for (int i = 0; i < 30; ++i) {
        calendars.append(QStringLiteral("person%1@example.com").arg(i));
        server.addCalendar({ calendars.last(), calendars.last() });
        server.addEvent(calendars.last(), meeting(QStringLiteral("e%1").arg(i)));
    }
    // Every request must be under way before any answer leaves.
    server.holdAnswersUntil(30);
    const auto results = await(
        api.listEvents(calendars, { at("2024-04-28T15:00:00Z"), at("2024-05-05T15:00:00Z") }, QTimeZone::utc()));
    EXPECT_FALSE(server.gateTimedOut());
    ASSERT_EQ(results.size(), 30);
    for (int i = 0; i < 30; ++i) {
        ASSERT_TRUE(results[i].events) << results[i].calendarId.toStdString();
        ASSERT_EQ(results[i].events->size(), 1);
        EXPECT_EQ(results[i].events->first().id, QStringLiteral("e%1").arg(i));
    }
    // The proxy speaks nothing but HTTP/2, so one connection means all thirty were multiplexed on it.
    EXPECT_EQ(proxy.connectionCount(), 1);
    // One event fits on one page, so thirty calendars need exactly thirty requests, with no
    // repeats.
    EXPECT_EQ(server.requests().size(), 30);
}

TEST_F(Http2Test, AnswersKeepTheirMeaning)
{
    server.addCalendar({ QStringLiteral("a@example.com"), QStringLiteral("A") });
    const JSONValue list = await(api.requests().sendRequest("GET", listPath, {}));
    EXPECT_TRUE(list.member(QStringLiteral("items")));
    EXPECT_EQ(server.requests().last().authorization, "Bearer token-1");

    // The queued answer takes the place of the normal one for the next request. An error status
    // arrives as APIError, a broken transfer further down as NetworkError.
    server.enqueue(Answer::error(404, "notFound", "Not Found"));
    const auto missing = failureOf<APIError>(api.requests().sendRequest("GET", listPath, {}));
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->status, 404);

    // A body cut off behind the proxy must not reach the client as a whole one.
    Answer cut = Answer::json(200, QJsonObject { { QStringLiteral("items"), QJsonArray {} } });
    // The status is 200 and the JSON is valid, so the cut is the only thing that can make this
    // request fail.
    cut.cutOff = true;
    server.enqueue(cut);
    EXPECT_TRUE(failureOf<NetworkError>(api.requests().sendRequest("GET", listPath, {})));
}

TEST_F(Http2Test, AnUntrustedCertificateIsRefused)
{
    // This client shares the tokens and session with api but is never given the proxy's TLS
    // configuration.
    GoogleCalendarAPI systemTrust(tokens, &session, proxy.baseUrl());
    const auto refused = failureOf<NetworkError>(systemTrust.requests().sendRequest("GET", listPath, {}));
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->code(), QNetworkReply::SslHandshakeFailedError);
    // The handshake fails before HTTP begins, so neither the request nor its token gets to the
    // server.
    EXPECT_TRUE(server.requests().isEmpty());
}
