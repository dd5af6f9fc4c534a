/*
 * Checks the Google sign-in code from its smallest helpers up to whole network exchanges. The
 * first tests call pure functions for client settings, stored tokens, URLs, form bodies and ID
 * tokens, and need no server. The later ones use a fixture whose network session talks to a local
 * fake provider: a test sets the provider's answer, awaits a sign-in, refresh or revocation, then
 * compares the result and the requests the provider recorded. Those records pile up within one
 * test, so request counts and first or last entries depend on the order of the calls before them.
 */
#include "core/service/auth/GoogleOAuth.h"

#include "core/model/json/JSONError.h"
#include "core/service/NetworkError.h"
#include "core/service/OAuthError.h"
#include "tests/support/Await.h"
#include "tests/support/CurlBrowser.h"
#include "tests/support/FakeOAuthProvider.h"
#include "tests/support/SilentServer.h"

#include <QNetworkAccessManager>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTest>
#include <QTimer>
#include <QUrlQuery>

#include <gtest/gtest.h>

using namespace nivlet;
using namespace Qt::StringLiterals;
using nivlet::test::await;
using nivlet::test::FakeOAuthProvider;

namespace {

// Fails the test unless the task throws OAuthError, and returns that error.
template <typename T> OAuthError oauthErrorOf(QCoro::Task<T> task)
{
    try {
        // The task is moved in because awaiting consumes it. An OAuthError is caught ahead of the
        // broader NivletError, so that a network error, for example, is reported as the wrong kind
        // and not returned.
        await(std::move(task));
    } catch (const OAuthError& error) {
        return error;
    } catch (const NivletError& error) {
        ADD_FAILURE() << "another error: " << error.localizedDescription().toStdString();
    }
    ADD_FAILURE() << "no error";
    // ADD_FAILURE records the failure but does not leave the function, so a value is still needed.
    // This text equals none of the errors the callers expect, so their comparison fails too.
    return OAuthError::server(QStringLiteral("(none)"));
}

// A loopback port on which nothing listens: the listener is closed again at once.
quint16 closedPort()
{
    QTcpServer server;
    // Port 0 lets the system pick a free port. The number has to be read while the server is
    // listening; its destructor then closes the listener as the function returns.
    server.listen(QHostAddress::LocalHost, 0);
    return server.serverPort();
}

// Each optional member is filled with an "old-" text or address of its own, so a test can tell
// whether a value in a refreshed set was kept from here or came from the answer.
OAuthTokens previousTokens()
{
    return {
        .accessToken = QStringLiteral("old-access"),
        .refreshToken = QStringLiteral("old-refresh"),
        .expiresAt = Instant::now(),
        .email = QStringLiteral("old@example.com"),
        .scope = QStringLiteral("old-scope"),
        .clientId = QStringLiteral("old-client"),
    };
}

} // namespace

TEST(OAuthClientConfig, TrimsWhenMadeButNotWhenRead)
{
    // The ideographic space U+3000 shows that trimming covers Unicode white space and not just
    // ASCII. A secret of blanks alone becomes empty and so leaves the configuration incomplete.
    const OAuthClientConfig typed(QStringLiteral(" \n id \t"), QStringLiteral("\u3000secret\r\n"));
    EXPECT_EQ(typed.clientId, QStringLiteral("id"));
    EXPECT_EQ(typed.clientSecret, QStringLiteral("secret"));
    EXPECT_TRUE(typed.isComplete());
    EXPECT_FALSE(OAuthClientConfig(QStringLiteral("id"), QStringLiteral("   ")).isComplete());
    EXPECT_FALSE(OAuthClientConfig(QString(), QStringLiteral("s")).isComplete());

    // Reading stored JSON keeps the blanks around "id" and ignores the unknown member "extra".
    // Trimming belongs to the constructor that takes typed text, so a stored value comes back
    // exactly as it was written.
    const OAuthClientConfig read
        = oauthClientConfigFromJSON(JSONValue::decode(R"({"clientId":" id ","clientSecret":"s","extra":1})"));
    EXPECT_EQ(read.clientId, QStringLiteral(" id "));
    EXPECT_EQ(oauthClientConfigFromJSON(JSONValue::decode(toJSON(typed).encode())), typed);
    // Both members are required and must be texts: a missing secret, a number in its place and a
    // root that is not an object each throw.
    for (const char* damaged : { R"({"clientId":"id"})", R"({"clientId":"id","clientSecret":7})", "[]" }) {
        EXPECT_THROW(oauthClientConfigFromJSON(JSONValue::decode(damaged)), JSONError) << damaged;
    }
}

TEST(OAuthTokens, StoredFormCountsFrom2001AndLeavesOutAbsentMembers)
{
    // Instant counts seconds from 1970, and 978307200 is the start of 2001 in UTC. The stored
    // number is the difference, so 978307200 + 1000.5 is written as 1000.5. Changing either epoch
    // would shift the expiry of tokens already stored by 31 years.
    const OAuthTokens full = {
        .accessToken = QStringLiteral("a"),
        .refreshToken = QStringLiteral("r"),
        .expiresAt = { 978307200 + 1000.5 },
        .email = QStringLiteral("e@example.com"),
        .scope = QStringLiteral("s"),
        .clientId = QStringLiteral("c"),
    };
    const JSONValue json = toJSON(full);
    EXPECT_EQ(json[QStringLiteral("expiresAt")], JSONValue(1000.5));
    EXPECT_EQ(oauthTokensFromJSON(JSONValue::decode(json.encode())), full);

    // Members without a value are left out of the JSON and not written as null. The reader is more
    // lenient: a null email counts as absent, just like a missing one.
    const OAuthTokens bare = { .accessToken = QStringLiteral("a"), .expiresAt = { 978307200 } };
    EXPECT_EQ(toJSON(bare),
        JSONValue::object({ { QStringLiteral("accessToken"), "a" }, { QStringLiteral("expiresAt"), 0 } }));
    EXPECT_EQ(oauthTokensFromJSON(JSONValue::decode(R"({"accessToken":"a","expiresAt":0,"email":null})")), bare);

    // The access token and the expiry are required. A number written as text is not converted, and
    // an optional member still fails when it is present with the wrong type, as with refreshToken
    // 5.
    for (const char* damaged :
        { R"({"expiresAt":0})", R"({"accessToken":"a"})", R"({"accessToken":"a","expiresAt":"0"})",
            R"({"accessToken":"a","expiresAt":0,"refreshToken":5})", R"("a")" }) {
        EXPECT_THROW(oauthTokensFromJSON(JSONValue::decode(damaged)), JSONError) << damaged;
    }
}

TEST(GoogleOAuth, RandomTextsAndCodeChallenge)
{
    const QString state = GoogleOAuth::randomURLSafe(GoogleOAuth::stateByteCount);
    const QString verifier = GoogleOAuth::randomURLSafe(GoogleOAuth::verifierByteCount);
    // Unpadded base64 carries 6 bits per character, rounded up. 43 characters therefore mean 32
    // random bytes (256 / 6 = 42.7) and 86 mean 64 bytes (512 / 6 = 85.3).
    EXPECT_EQ(state.size(), 43);
    EXPECT_EQ(verifier.size(), 86);
    const QRegularExpression urlSafe(QStringLiteral("^[A-Za-z0-9_-]+$"));
    EXPECT_TRUE(urlSafe.match(state).hasMatch()) << state.toStdString();
    EXPECT_TRUE(urlSafe.match(verifier).hasMatch()) << verifier.toStdString();
    EXPECT_NE(GoogleOAuth::randomURLSafe(32), GoogleOAuth::randomURLSafe(32));

    // The bytes fb ff fe split into the 6-bit values 62, 63, 63, 62, the two for which the
    // URL-safe alphabet differs from plain base64. Plain base64 would give "+//+".
    EXPECT_EQ(GoogleOAuth::base64URL(QByteArray("\xfb\xff\xfe", 3)), QStringLiteral("-__-"));
    // The example of RFC 7636, appendix B.
    EXPECT_EQ(GoogleOAuth::codeChallenge(QStringLiteral("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk")),
        QStringLiteral("E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM"));
}

TEST(GoogleOAuth, AuthorizationURL)
{
    // The ID contains characters that have a meaning in a query. Left as they are, "&x=y" would
    // start a parameter of its own and a "+" could be read as a space.
    const OAuthClientConfig config(QStringLiteral("id+1&x=y"), QStringLiteral("secret"));
    const QUrl url = GoogleOAuth::authorizationURL(
        config, QStringLiteral("http://127.0.0.1:4711/oauth2callback"), QStringLiteral("st"), QStringLiteral("ch"));
    // The whole text is compared, so the order of the parameters is fixed as well. The colons and
    // slashes of the redirect URI and the scopes stay literal here, unlike in a form body, and the
    // scopes are joined by encoded spaces. Offline access with a consent prompt is what makes
    // Google issue a refresh token. No login_hint appears when no address is passed.
    EXPECT_EQ(url.toString(QUrl::FullyEncoded),
        QStringLiteral("https://accounts.google.com/o/oauth2/v2/auth?client_id=id%2B1%26x%3Dy"
                       "&redirect_uri=http://127.0.0.1:4711/oauth2callback&response_type=code"
                       "&scope=https://www.googleapis.com/auth/calendar.events"
                       "%20https://www.googleapis.com/auth/calendar.calendarlist.readonly"
                       "%20https://www.googleapis.com/auth/calendar.freebusy%20openid%20email"
                       "&access_type=offline&prompt=consent&state=st&code_challenge=ch&code_challenge_method=S256"));
    const QUrl hinted = GoogleOAuth::authorizationURL(
        config, QStringLiteral("r"), QStringLiteral("st"), QStringLiteral("ch"), QStringLiteral("a b@example.com"));
    EXPECT_TRUE(hinted.toString(QUrl::FullyEncoded).endsWith(QStringLiteral("&login_hint=a%20b%40example.com")));
}

TEST(GoogleOAuth, FormEncoding)
{
    struct Case {
        QString value;
        QByteArray encoded;
    };
    // Form values are encoded from their UTF-8 bytes, and just letters, digits and "-._~" stay
    // literal. A space becomes %20, never "+". "é" is the two bytes C3 A9, so it turns into
    // %C3%A9.
    const Case cases[] = {
        { QStringLiteral("http://127.0.0.1:80/cb"), "http%3A%2F%2F127.0.0.1%3A80%2Fcb" },
        { QStringLiteral("a b@c"), "a%20b%40c" },
        { QStringLiteral("+&=?#%"), "%2B%26%3D%3F%23%25" },
        { QStringLiteral("-._~AZaz09"), "-._~AZaz09" },
        { QStringLiteral("é日"), "%C3%A9%E6%97%A5" },
    };
    for (const auto& c : cases) {
        // The key has a space in it to show that names are encoded by the same rule as values.
        EXPECT_EQ(GoogleOAuth::formEncoded({ { QStringLiteral("k y"), c.value } }), "k%20y=" + c.encoded)
            << c.value.toStdString();
    }
    // A null value still sends its name with an empty value, so the pair is not dropped from the
    // body.
    EXPECT_EQ(
        GoogleOAuth::formEncoded({ { QStringLiteral("a"), QStringLiteral("1") }, { QStringLiteral("b"), QString() } }),
        "a=1&b=");
}

TEST(GoogleOAuth, EmailFromIDToken)
{
    struct Case {
        QString token;
        std::optional<QString> email;
    };
    // The address is read from the payload, the middle piece of the token. Whatever cannot be
    // read, be it a missing piece, bad base64, bad JSON or an email that is not a text, gives no
    // address and no exception. Refreshing relies on this: an unreadable ID token must not spoil
    // an otherwise good answer.
    const Case cases[] = {
        { FakeOAuthProvider::idToken(R"({"email":"a@example.com","sub":"1"})"), QStringLiteral("a@example.com") },
        // Its base64 needs padding put back, and has "-" and "_" to map back to "+" and "/".
        { FakeOAuthProvider::idToken(R"({"email":"a>?>?>?@example.com","x":"~~~"})"),
            QStringLiteral("a>?>?>?@example.com") },
        { FakeOAuthProvider::idToken(R"({"email":"b@example.com"})").replace(u'.', QStringLiteral("..")),
            QStringLiteral("b@example.com") }, // empty pieces are dropped
        { FakeOAuthProvider::idToken(R"({"sub":"1"})"), std::nullopt },
        { FakeOAuthProvider::idToken(R"({"email":5})"), std::nullopt },
        { FakeOAuthProvider::idToken(R"(["email"])"), std::nullopt },
        { FakeOAuthProvider::idToken("not json"), std::nullopt },
        { QStringLiteral("header.%%%%.sig"), std::nullopt },
        { QStringLiteral("header.a.sig"), std::nullopt }, // one character cannot be base64
        { QStringLiteral("nodot"), std::nullopt },
        { QString(), std::nullopt },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GoogleOAuth::emailFromIDToken(c.token), c.email) << c.token.toStdString();
    }
}

// GoogleTest builds a new fixture for each test, so the provider starts without recorded requests
// and a canned answer set in one test does not reach the next.
class GoogleOAuthWithProvider : public ::testing::Test {
protected:
    QNetworkAccessManager session;
    FakeOAuthProvider provider;
    const OAuthClientConfig client = FakeOAuthProvider::client();

    GoogleOAuth::Endpoints unreachable() const
    {
        // The three endpoints share one port that was just closed, so a connection is refused at
        // once and the tests need not wait for a time limit.
        const QString base = QStringLiteral("http://127.0.0.1:%1").arg(closedPort());
        return { .authorization = QUrl(base + u"/auth"_s),
            .token = QUrl(base + u"/token"_s),
            .revocation = QUrl(base + u"/revoke"_s) };
    }
};

TEST_F(GoogleOAuthWithProvider, SignInThroughTheBrowser)
{
    test::CurlBrowser browser;
    // The callback stands in for opening the system browser. The browser loads the provider's
    // authorization page, is redirected to the loopback address with a code, and the sign-in then
    // exchanges that code at the token endpoint.
    const OAuthTokens tokens = await(
        GoogleOAuth::signIn(client, &session, [&](const QUrl& url) { browser.open(url); }, provider.endpoints()));

    EXPECT_EQ(browser.openedCount(), 1);
    const QByteArray page = browser.waitForLastPage();
    // The captured text holds both hops: the provider's 302 and then the page served on the
    // loopback address.
    EXPECT_TRUE(page.contains("HTTP/1.1 302")) << page.toStdString();
    EXPECT_TRUE(page.contains("<h2>Nivlet にログインしました</h2>")) << page.toStdString();

    const auto authorization = provider.authorizationRequest();
    ASSERT_TRUE(authorization);
    const QString redirectURI = authorization->value(QStringLiteral("redirect_uri"));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^http://127\\.0\\.0\\.1:[0-9]+/oauth2callback$"))
            .match(redirectURI)
            .hasMatch())
        << redirectURI.toStdString();
    EXPECT_EQ(authorization->value(QStringLiteral("code_challenge_method")), QStringLiteral("S256"));
    EXPECT_EQ(authorization->value(QStringLiteral("state")).size(), 43);
    EXPECT_EQ(authorization->value(QStringLiteral("client_id")), client.clientId);

    // The provider checked the verifier against the challenge and the redirect URI against the first one.
    ASSERT_EQ(provider.tokenRequests().size(), 1);
    const auto exchange = provider.tokenRequests().first();
    // Comparing the full list of names makes an extra field fail as well as a missing one.
    EXPECT_EQ(exchange.keys(),
        QList<QString>(
            { u"client_id"_s, u"client_secret"_s, u"code"_s, u"code_verifier"_s, u"grant_type"_s, u"redirect_uri"_s }));
    EXPECT_EQ(exchange.value(QStringLiteral("client_secret")), client.clientSecret);
    EXPECT_EQ(exchange.value(QStringLiteral("code_verifier")).size(), 86);
    EXPECT_EQ(tokens.accessToken, QStringLiteral("access-1"));
    EXPECT_EQ(tokens.refreshToken, QStringLiteral("refresh-1"));
    EXPECT_EQ(tokens.email, FakeOAuthProvider::email());
    EXPECT_EQ(tokens.scope, FakeOAuthProvider::scope());
    // Signing in does not note which client the tokens belong to; the member stays empty in its
    // result.
    EXPECT_EQ(tokens.clientId, std::nullopt);
    // The expiry is counted from the time of the exchange, so it is compared with a margin of 30
    // seconds for the time that has passed since.
    EXPECT_NEAR(tokens.expiresAt.secondsSince(Instant::now()), 3599, 30);
}

TEST_F(GoogleOAuthWithProvider, SignInFailures)
{
    test::CurlBrowser browser;
    // Opens the redirect URI itself with the given query, as a provider would redirect.
    const auto redirectWith = [&](const char* queryPattern) {
        // The returned callback outlives this call, so it owns its copy of the query, while the
        // browser is held by reference and lives until the test ends. The "%1" in the pattern is
        // replaced by the state taken from the authorization URL, so the redirect carries the
        // state this sign-in sent out.
        return [&browser, query = QString::fromUtf8(queryPattern)](const QUrl& url) {
            const QUrlQuery items(url);
            browser.open(QUrl(items.queryItemValue(QStringLiteral("redirect_uri")) + u'?'
                + query.arg(items.queryItemValue(QStringLiteral("state")))));
        };
    };
    // The sign-in ends as soon as the redirect arrives; the browser still gets the whole failure page.
    const auto expectFailurePage = [&browser] {
        const QByteArray page = browser.waitForLastPage();
        EXPECT_TRUE(page.startsWith("HTTP/1.1 200 OK")) << page.toStdString();
        EXPECT_TRUE(page.contains("<h2>ログインに失敗しました</h2>")) << page.toStdString();
        EXPECT_TRUE(page.endsWith("</body></html>")) << page.toStdString();
    };
    // The error name in the redirect decides the result: access_denied means the user declined and
    // counts as a cancellation, while another name, such as server_error, is shown as the
    // provider's text. With neither an error nor a code the sign-in reports that the code is
    // missing.
    EXPECT_EQ(oauthErrorOf(GoogleOAuth::signIn(
                  client, &session, redirectWith("state=%1&error=access_denied"), provider.endpoints())),
        OAuthError(OAuthError::Code::cancelled));
    expectFailurePage();
    EXPECT_EQ(oauthErrorOf(GoogleOAuth::signIn(
                  client, &session, redirectWith("state=%1&error=server_error"), provider.endpoints())),
        OAuthError::server(QStringLiteral("Google: server_error")));
    expectFailurePage();
    EXPECT_EQ(oauthErrorOf(GoogleOAuth::signIn(client, &session, redirectWith("state=%1"), provider.endpoints())),
        OAuthError::server(QStringLiteral("認可コードが取得できませんでした")));
    expectFailurePage();
    // A code the provider never issued.
    EXPECT_EQ(
        oauthErrorOf(GoogleOAuth::signIn(client, &session, redirectWith("state=%1&code=forged"), provider.endpoints())),
        OAuthError(OAuthError::Code::sessionExpired));
    // Of the four sign-ins so far just the forged code reached the token endpoint. The other three
    // ended at the redirect.
    EXPECT_TRUE(provider.tokenRequests().size() == 1);

    // An incomplete client and a stop requested beforehand must both end the sign-in before the
    // browser is opened, which the counter shows by staying at 0.
    int opened = 0;
    const auto countOpen = [&opened](const QUrl&) { ++opened; };
    EXPECT_EQ(oauthErrorOf(GoogleOAuth::signIn(
                  OAuthClientConfig(QStringLiteral("id"), QString()), &session, countOpen, provider.endpoints())),
        OAuthError(OAuthError::Code::notConfigured));
    std::stop_source stoppedEarly;
    stoppedEarly.request_stop();
    EXPECT_EQ(
        oauthErrorOf(GoogleOAuth::signIn(client, &session, countOpen, provider.endpoints(), stoppedEarly.get_token())),
        OAuthError(OAuthError::Code::cancelled));
    EXPECT_EQ(opened, 0);

    std::stop_source stop;
    // The stop is requested from the event loop after the callback has returned. By then the
    // sign-in is waiting for a redirect that never comes, so this covers cancelling in the middle
    // of the wait.
    const auto stopLater = [&stop](const QUrl&) { QTimer::singleShot(0, [&stop] { stop.request_stop(); }); };
    EXPECT_EQ(oauthErrorOf(GoogleOAuth::signIn(client, &session, stopLater, provider.endpoints(), stop.get_token())),
        OAuthError(OAuthError::Code::cancelled));
}

TEST_F(GoogleOAuthWithProvider, TokenAnswers)
{
    // Begins with a comma because it is spliced into a JSON object after its other members.
    const QByteArray withEmail
        = R"(,"id_token":")" + FakeOAuthProvider::idToken(R"({"email":"new@example.com"})").toUtf8() + R"(")";
    struct Case {
        int status;
        QByteArray body;
        // Empty when the refresh is expected to succeed.
        std::optional<OAuthError> error;
        const char* why;
    };
    const OAuthError unexpected200
        = OAuthError::server(QStringLiteral("Google から思わぬ応答がありました（200）。時間をおいて試してください"));
    // The body decides the outcome and the status just fills in the message for an unexpected
    // answer: a 500 with a token succeeds, while HTML with a 502 names 502. A member of the wrong
    // type makes the whole answer unexpected, even beside a good token. An error beats a token;
    // invalid_grant means the session has expired, and other errors show their description or,
    // without one, their code.
    const Case cases[] = {
        { 200, R"({"access_token":"a","expires_in":120,"refresh_token":"r","scope":"s")" + withEmail + "}", {},
            "full" },
        { 200, R"({"access_token":"a"})", {}, "the rest from the previous tokens" },
        { 500, R"({"access_token":"a"})", {}, "the status takes no part" },
        { 200, R"({"access_token":"a","id_token":"h.%%%.s"})", {}, "an unreadable ID token keeps the old address" },
        { 200, R"({"access_token":"a","error":"invalid_grant"})", OAuthError(OAuthError::Code::sessionExpired),
            "an error wins over a token" },
        { 400, R"({"error":"invalid_grant","error_description":"Token has been expired or revoked."})",
            OAuthError(OAuthError::Code::sessionExpired), "refresh token rejected" },
        { 400, R"({"error":"invalid_request","error_description":"Missing code"})",
            OAuthError::server(QStringLiteral("Google: Missing code")), "provider's text" },
        { 401, R"({"error":"invalid_client"})", OAuthError::server(QStringLiteral("Google: invalid_client")),
            "code when no text" },
        { 502, "<html><body>Bad Gateway</body></html>",
            OAuthError::server(QStringLiteral("Google から思わぬ応答がありました（502）。時間をおいて試してください")),
            "not JSON" },
        { 200, "", unexpected200, "empty body" },
        { 200, "[]", unexpected200, "not an object" },
        { 200, R"({"access_token":"a","expires_in":"3600"})", unexpected200, "a number as text" },
        { 200, R"({"access_token":5})", unexpected200, "a number for a text" },
        { 200, R"({"access_token":"a","error":{"code":1}})", unexpected200, "an object for a text" },
        { 200, "{}", OAuthError::server(QStringLiteral("アクセストークンが取得できませんでした")), "no token" },
    };
    for (const auto& c : cases) {
        provider.setTokenAnswer(std::pair { c.status, c.body });
        if (c.error) {
            EXPECT_EQ(
                oauthErrorOf(GoogleOAuth::refresh(previousTokens(), client, &session, provider.endpoints())), *c.error)
                << c.why;
            continue;
        }
        // The expiry is set at some moment between the two clock readings. Adding the lifetime to
        // both gives exact bounds, with no guessed tolerance.
        const Instant before = Instant::now();
        const OAuthTokens tokens
            = await(GoogleOAuth::refresh(previousTokens(), client, &session, provider.endpoints()));
        const Instant after = Instant::now();
        // Of the answers expected to succeed just the first has a refresh token. It also brings
        // the other optional values, so this one flag chooses between the new and the old ones
        // below.
        const bool full = c.body.contains("refresh_token");
        EXPECT_EQ(tokens.accessToken, QStringLiteral("a")) << c.why;
        EXPECT_EQ(tokens.refreshToken, full ? QStringLiteral("r") : QStringLiteral("old-refresh")) << c.why;
        EXPECT_EQ(tokens.email, full ? QStringLiteral("new@example.com") : QStringLiteral("old@example.com")) << c.why;
        EXPECT_EQ(tokens.scope, full ? QStringLiteral("s") : QStringLiteral("old-scope")) << c.why;
        // The client ID is carried over from the previous tokens even when the answer is full.
        EXPECT_EQ(tokens.clientId, QStringLiteral("old-client")) << c.why;
        // Without expires_in a lifetime of 3600 seconds is assumed.
        const double lifetime = full ? 120 : 3600;
        EXPECT_GE(tokens.expiresAt, before.addingSeconds(lifetime)) << c.why;
        EXPECT_LE(tokens.expiresAt, after.addingSeconds(lifetime)) << c.why;
    }
    const auto refreshForm = provider.tokenRequests().first();
    EXPECT_EQ(refreshForm,
        FakeOAuthProvider::Form({ { u"refresh_token"_s, u"old-refresh"_s }, { u"client_id"_s, client.clientId },
            { u"client_secret"_s, client.clientSecret }, { u"grant_type"_s, u"refresh_token"_s } }));
    // The secret went out percent-encoded; a "+" in it must not arrive as a space.
    EXPECT_TRUE(provider.tokenRequestBodies().first().contains("client_secret=fake%20secret%2F%2B%26%3D"));
}

TEST_F(GoogleOAuthWithProvider, RefreshFailuresBeforeAnyAnswer)
{
    OAuthTokens withoutRefresh = previousTokens();
    // With no refresh token there is nothing to send, so the call fails as an expired session
    // without contacting the provider, as the empty request list confirms.
    withoutRefresh.refreshToken.reset();
    EXPECT_EQ(oauthErrorOf(GoogleOAuth::refresh(withoutRefresh, client, &session, provider.endpoints())),
        OAuthError(OAuthError::Code::sessionExpired));
    EXPECT_TRUE(provider.tokenRequests().isEmpty());

    try {
        // A refused connection must surface as a NetworkError and not as an OAuthError, since no
        // provider has said anything about the session.
        await(GoogleOAuth::refresh(previousTokens(), client, &session, unreachable()));
        ADD_FAILURE() << "no error";
    } catch (const NetworkError& error) {
        EXPECT_NE(error.code(), QNetworkReply::NoError);
        EXPECT_FALSE(error.localizedDescription().isEmpty());
        // The message may be shown or logged, so it must not carry the token that was being sent.
        EXPECT_FALSE(error.localizedDescription().contains(QStringLiteral("old-refresh")));
    }
}

TEST_F(GoogleOAuthWithProvider, Revocation)
{
    struct Case {
        int status;
        bool accepted;
    };
    // A 400 counts as done, just like a 200. The statuses 503 and 401 give false, and so does an
    // unreachable server below: revoking reports failure through its result and does not throw.
    for (const Case c : { Case { 200, true }, Case { 400, true }, Case { 503, false }, Case { 401, false } }) {
        provider.setRevocationStatus(c.status);
        EXPECT_EQ(await(GoogleOAuth::revoke(previousTokens(), &session, provider.endpoints())), c.accepted) << c.status;
    }
    EXPECT_FALSE(await(GoogleOAuth::revoke(previousTokens(), &session, unreachable())));

    OAuthTokens accessOnly = previousTokens();
    accessOnly.refreshToken.reset();
    // The refresh token is sent when there is one, otherwise the access token. The result is
    // ignored here because the provider still answers with the 401 set last; what matters is the
    // token it recorded.
    await(GoogleOAuth::revoke(accessOnly, &session, provider.endpoints()));
    EXPECT_EQ(provider.revokedTokens().first(), QStringLiteral("old-refresh"));
    EXPECT_EQ(provider.revokedTokens().last(), QStringLiteral("old-access"));
}

TEST_F(GoogleOAuthWithProvider, FormPostsFollowNoRedirect)
{
    // The client secret and the refresh token must not go wherever an answer points.
    FakeOAuthProvider elsewhere;
    // Only the origin of the second provider is kept. The answer is a 307, which asks a client to
    // repeat the same POST, body included, at the new address.
    provider.setRedirect(elsewhere.endpoints().token.adjusted(QUrl::RemovePath));
    // The redirect is treated as the final answer, and its status appears in the message. The
    // counts below show one request per call at the first provider and none at the second.
    EXPECT_EQ(oauthErrorOf(GoogleOAuth::refresh(previousTokens(), client, &session, provider.endpoints())),
        OAuthError::server(QStringLiteral("Google から思わぬ応答がありました（307）。時間をおいて試してください")));
    EXPECT_FALSE(await(GoogleOAuth::revoke(previousTokens(), &session, provider.endpoints())));
    EXPECT_EQ(provider.tokenRequests().size(), 1);
    EXPECT_EQ(provider.revokedTokens().size(), 1);
    EXPECT_TRUE(elsewhere.tokenRequests().isEmpty());
    EXPECT_TRUE(elsewhere.revokedTokens().isEmpty());
}

TEST_F(GoogleOAuthWithProvider, FormPostsAreSentOnceWhenTheAnswerIsLost)
{
    // Takes requests and records their first lines but sends no answer.
    test::SilentServer silent;
    const QString origin = silent.origin().toString();
    const GoogleOAuth::Endpoints endpoints { .authorization = QUrl(origin + QStringLiteral("/auth")),
        .token = QUrl(origin + QStringLiteral("/token")),
        .revocation = QUrl(origin + QStringLiteral("/revoke")) };
    try {
        await(GoogleOAuth::refresh(previousTokens(), client, &session, endpoints));
        ADD_FAILURE() << "no error";
    } catch (const OAuthError& error) {
        // An OAuthError would mean that some answer had been interpreted, although none was sent.
        // Other errors of the application are accepted, as the exact network code does not matter
        // here.
        ADD_FAILURE() << "an answer was read: " << error.localizedDescription().toStdString();
    } catch (const NivletError&) {
    }
    // The whole list is compared, so a silent resend of the POST would show up as a second line.
    // The revocation then adds exactly one more.
    EXPECT_EQ(silent.requests(), QList<QByteArray> { "POST /token HTTP/1.1" });
    EXPECT_FALSE(await(GoogleOAuth::revoke(previousTokens(), &session, endpoints)));
    EXPECT_EQ(silent.requests().size(), 2);
}

TEST_F(GoogleOAuthWithProvider, ATokenRequestPastItsTimeLimitTimesOutAndAStoppedOneIsCancelled)
{
    // Qt ends both by aborting the transfer; the user must read which of the two it was.
    test::SilentServer hanging(test::SilentServer::After::holdOpen);
    struct Case {
        const char* name;
        std::chrono::milliseconds limit;
        bool stopped; // once the endpoint has the request
        QNetworkReply::NetworkError code;
    };
    // The first case has a limit short enough to run out while the server stays silent. The second
    // keeps the default limit, so that the stop ends the request and not the clock.
    const Case cases[] = {
        { "past the limit", std::chrono::milliseconds(300), false, QNetworkReply::TimeoutError },
        { "stopped within the limit", GoogleOAuth::Endpoints().requestTimeLimit, true,
            QNetworkReply::OperationCanceledError },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GoogleOAuth::Endpoints endpoints { .token = QUrl(hanging.origin().toString() + u"/token"_s) };
        endpoints.requestTimeLimit = c.limit;
        std::stop_source stop;
        // One server is used for both cases and its list keeps growing, so a new request is
        // recognised by comparison with the count taken before the refresh starts.
        const qsizetype before = hanging.requests().size();
        // A QCoro task starts running when it is called, so the request is already under way here.
        // That lets the test wait for its arrival before awaiting the result.
        auto refreshing = GoogleOAuth::refresh(previousTokens(), client, &session, endpoints, stop.get_token());
        if (c.stopped) {
            // Stopping earlier could end the refresh before anything was sent, which would be a
            // different case. The wait runs the event loop, without which the request would not go
            // out.
            ASSERT_TRUE(QTest::qWaitFor([&] { return hanging.requests().size() > before; }, 10000));
            stop.request_stop();
        }
        try {
            await(std::move(refreshing));
            ADD_FAILURE() << "no error";
        } catch (const NetworkError& error) {
            EXPECT_EQ(error.code(), c.code);
            EXPECT_EQ(error.localizedDescription(), NetworkError::describe(c.code));
        }
    }
}

TEST_F(GoogleOAuthWithProvider, TokenAnswersPastTheSizeBoundFailWithoutBeingRead)
{
    // The spaces after the object are valid JSON, so the answer would be accepted if it were read.
    // With the 20 bytes of the object in front, the body is 20 bytes over the bound.
    provider.setTokenAnswer(
        std::pair { 200, R"({"access_token":"a"})" + QByteArray(GoogleOAuth::maximumAnswerBytes, ' ') });
    try {
        await(GoogleOAuth::refresh(previousTokens(), client, &session, provider.endpoints()));
        ADD_FAILURE() << "no error";
    } catch (const OAuthError& error) {
        ADD_FAILURE() << "the answer was read: " << error.localizedDescription().toStdString();
    } catch (const NivletError& error) {
        // The message names the bound, which tells this failure apart from other network errors.
        EXPECT_TRUE(error.localizedDescription().contains(QString::number(GoogleOAuth::maximumAnswerBytes)));
    }
}
