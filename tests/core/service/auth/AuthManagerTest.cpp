/*
 * Drives the sign-in manager through its life: signing in by browser, handing out and refreshing
 * access tokens, signing out, changing the OAuth client, and starting from whatever the store
 * holds. The fixture joins an in-memory store, a fake provider and a network session, and
 * makeManager builds a manager over them; another manager over the same store stands for a later
 * run of the program. Results are checked from three sides: the manager's answers, the stored
 * bytes and the requests the provider counted. Tests about overlapping calls hold back the
 * provider's token answers, start the calls, and release the answers before awaiting the tasks.
 */
#include "core/service/auth/AuthManager.h"

#include "core/service/KeychainError.h"
#include "core/service/NetworkError.h"
#include "core/service/OAuthError.h"
#include "core/service/secrets/MemorySecretStore.h"
#include "tests/support/Await.h"
#include "tests/support/CurlBrowser.h"
#include "tests/support/FakeOAuthProvider.h"

#include <QNetworkAccessManager>
#include <QTcpServer>
#include <QTest>
#include <QUrlQuery>

#include <gtest/gtest.h>

using namespace nivlet;
using nivlet::test::await;
using nivlet::test::FakeOAuthProvider;

namespace {

// A memory store whose writes can be made to fail, as a keyring that cannot be reached does.
class FlakySecretStore : public MemorySecretStore {
public:
    // Affects writes alone: reading and deleting go on working, so items saved earlier stay
    // visible while this is set.
    bool failWrites = false;

    QCoro::Task<> write(QString key, QByteArray bytes) override
    {
        // Checked before the base class is called, so a failed write leaves the previous item as
        // it was.
        if (failWrites) {
            throw KeychainError(2, QStringLiteral("The name org.freedesktop.secrets was not provided"));
        }
        co_await MemorySecretStore::write(key, bytes);
    }
};

// Awaits the task and returns the code of the OAuthError it ended with. Success or another error
// of the program is recorded as a test failure; the code returned then is just a filler, and the
// recorded failure still fails a test that happens to expect that code.
template <typename T> OAuthError::Code oauthCodeOf(QCoro::Task<T> task)
{
    try {
        await(std::move(task));
    } catch (const OAuthError& error) {
        return error.code();
    } catch (const NivletError& error) {
        ADD_FAILURE() << "another error: " << error.localizedDescription().toStdString();
    }
    ADD_FAILURE() << "no OAuthError";
    return OAuthError::Code::server;
}

} // namespace

class AuthManagerTest : public ::testing::Test {
protected:
    QNetworkAccessManager session;
    FakeOAuthProvider provider;
    // Shared with the managers, so the items outlive a manager and can be inspected or handed to
    // the next one.
    std::shared_ptr<FlakySecretStore> store = std::make_shared<FlakySecretStore>();
    const OAuthClientConfig client = FakeOAuthProvider::client();

    // Passing nullopt as the first argument gives a manager without a bundled client. The
    // endpoints can be replaced to make one address unreachable while the others still lead to the
    // fake provider.
    std::unique_ptr<AuthManager> makeManager(
        const std::optional<OAuthClientConfig>& bundled = FakeOAuthProvider::client(),
        const std::optional<GoogleOAuth::Endpoints>& endpoints = std::nullopt)
    {
        return std::make_unique<AuthManager>(store, bundled, &session, endpoints.value_or(provider.endpoints()));
    }

    // Tokens as an earlier run left them, with a refresh token the provider still honours.
    OAuthTokens storeTokens(double secondsLeft, std::optional<QString> clientId = FakeOAuthProvider::client().clientId)
    {
        provider.acceptRefreshToken(QStringLiteral("stored-refresh"));
        // secondsLeft counts from now, and a negative value gives a token that has already
        // expired. The client id defaults to that of the bundled client, because a manager drops
        // tokens that belong to another one.
        const OAuthTokens tokens = {
            .accessToken = QStringLiteral("stored-access"),
            .refreshToken = QStringLiteral("stored-refresh"),
            .expiresAt = Instant::now().addingSeconds(secondsLeft),
            .email = QStringLiteral("stored@example.com"),
            .scope = QStringLiteral("stored-scope"),
            .clientId = std::move(clientId),
        };
        // Calls the base class's write directly, so preparing a test is not subject to failWrites.
        await(store->MemorySecretStore::write(AuthManager::tokensKey, toJSON(tokens).encode()));
        return tokens;
    }

    std::optional<OAuthTokens> storedTokens() const
    {
        // Reads the store and not a manager, which shows what a later run would find. A missing
        // item gives nullopt.
        const auto bytes = store->item(AuthManager::tokensKey);
        return bytes ? std::optional(oauthTokensFromJSON(JSONValue::decode(*bytes))) : std::nullopt;
    }

    void waitForTokenRequests(int count)
    {
        // Keeps the event loop running until the provider has seen the requests, for ten seconds
        // at most. A timeout is recorded as a failure, but the test goes on.
        EXPECT_TRUE(QTest::qWaitFor([&] { return provider.tokenRequests().size() >= count; }, 10000));
    }
};

TEST_F(AuthManagerTest, SignsInThroughTheBrowserAndOutAgain)
{
    const auto manager = makeManager();
    EXPECT_TRUE(manager->usesBundledConfig());
    EXPECT_FALSE(await(manager->isSignedIn()));
    test::CurlBrowser browser;
    // The manager does not open a browser itself; it hands the address to this callback, and the
    // task ends once the browser has come back from the provider.
    EXPECT_EQ(await(manager->signIn([&](const QUrl& url) { browser.open(url); })), FakeOAuthProvider::email());
    EXPECT_TRUE(browser.waitForLastPage().contains("Nivlet にログインしました"));

    EXPECT_TRUE(await(manager->isSignedIn()));
    EXPECT_EQ(await(manager->email()), FakeOAuthProvider::email());
    const auto stored = storedTokens();
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->accessToken, QStringLiteral("access-1"));
    // The client id is saved with the tokens, so that a later start can tell whether they belong
    // to its client.
    EXPECT_EQ(stored->clientId, client.clientId);
    // Handing the token out leaves it held.
    EXPECT_EQ(await(manager->accessToken(false)), QStringLiteral("access-1"));
    EXPECT_EQ(await(manager->accessToken(false)), QStringLiteral("access-1"));
    // The one request is the exchange made during sign-in; neither of the two calls above needed
    // another.
    EXPECT_EQ(provider.tokenRequests().size(), 1);

    // A second holder over the same store finds the account.
    EXPECT_EQ(await(makeManager()->email()), FakeOAuthProvider::email());

    EXPECT_TRUE(await(manager->signOut()));
    // The refresh token is the one revoked, not the access token.
    EXPECT_EQ(provider.revokedTokens(), QList<QString>({ QStringLiteral("refresh-1") }));
    EXPECT_FALSE(storedTokens());
    EXPECT_EQ(oauthCodeOf(manager->accessToken(false)), OAuthError::Code::notSignedIn);
}

TEST_F(AuthManagerTest, SignOutRevokesWhenItCan)
{
    {
        const auto manager = makeManager();
        EXPECT_TRUE(await(manager->signOut())); // nothing to revoke
        EXPECT_TRUE(provider.revokedTokens().isEmpty());
    }
    {
        storeTokens(3600);
        provider.setRevocationStatus(503);
        const auto manager = makeManager();
        // False reports that the provider did not confirm the revocation. The user is signed out
        // locally all the same.
        EXPECT_FALSE(await(manager->signOut()));
        EXPECT_FALSE(await(manager->isSignedIn()));
        EXPECT_FALSE(storedTokens());
    }
    {
        storeTokens(3600);
        // Listening on port 0 obtains a free port, and closing the server leaves nothing behind
        // it, so connections are refused. The port has to be read before close(), since
        // serverPort() is 0 afterwards.
        QTcpServer closed;
        closed.listen(QHostAddress::LocalHost, 0);
        GoogleOAuth::Endpoints unreachable = provider.endpoints();
        unreachable.revocation.setPort(closed.serverPort());
        closed.close();
        const auto manager = makeManager(client, unreachable);
        EXPECT_FALSE(await(manager->signOut()));
        EXPECT_FALSE(await(manager->isSignedIn()));
        EXPECT_FALSE(storedTokens());
    }
}

TEST_F(AuthManagerTest, RefreshesWithinAMinuteOfExpiry)
{
    struct Case {
        double secondsLeft;
        bool force;
        bool refreshes;
    };
    // The limit is inclusive: 61 seconds left keep the token, 60 refresh it. Forcing refreshes
    // even a token with an hour left, and one that has expired is refreshed without force.
    for (const Case c :
        { Case { 61, false, false }, Case { 60, false, true }, Case { 3600, true, true }, Case { -10, false, true } }) {
        storeTokens(c.secondsLeft);
        // The provider lives through the whole loop and its count keeps growing, so each row looks
        // at the difference.
        const int requestsBefore = static_cast<int>(provider.tokenRequests().size());
        const auto manager = makeManager();
        const QString token = await(manager->accessToken(c.force));
        EXPECT_EQ(token != QStringLiteral("stored-access"), c.refreshes) << c.secondsLeft;
        EXPECT_EQ(provider.tokenRequests().size() - requestsBefore, c.refreshes ? 1 : 0) << c.secondsLeft;
        if (c.refreshes) {
            const auto stored = storedTokens();
            EXPECT_EQ(stored->accessToken, token);
            // A refresh replaces the access token and its expiry, while the refresh token, address
            // and client id must be carried over. Losing the refresh token here would end the
            // session at the next expiry.
            EXPECT_EQ(stored->refreshToken, QStringLiteral("stored-refresh"));
            EXPECT_EQ(stored->email, QStringLiteral("stored@example.com"));
            EXPECT_EQ(stored->clientId, client.clientId);
            // The expiry is reckoned from the moment of the refresh; the tolerance covers the time
            // the test takes.
            EXPECT_NEAR(stored->expiresAt.secondsSince(Instant::now()), 3599, 30);
        }
    }
}

TEST_F(AuthManagerTest, ConcurrentCallersShareOneRefresh)
{
    // Ten seconds are below the one-minute limit, so even an unforced call has to refresh.
    storeTokens(10);
    const auto manager = makeManager();
    // Set before the first call, so that the refresh stays open while the other callers arrive.
    provider.holdTokenRequests();
    // QCoro tasks start running when they are called, so both calls are under way before either is
    // awaited.
    auto first = manager->accessToken(false);
    auto second = manager->accessToken(false);
    // Makes sure the refresh has reached the provider before the forced call comes in; otherwise
    // the test would not show that a forced call joins one in flight.
    waitForTokenRequests(1);
    auto forced = manager->accessToken(true); // joins the running refresh instead of starting another
    auto third = manager->accessToken(false);
    provider.releaseTokenRequests();

    const QString token = await(std::move(first));
    EXPECT_EQ(await(std::move(second)), token);
    EXPECT_EQ(await(std::move(forced)), token);
    EXPECT_EQ(await(std::move(third)), token);
    // Four callers, one request.
    EXPECT_EQ(provider.tokenRequests().size(), 1);
    EXPECT_EQ(await(manager->accessToken(false)), token);
    EXPECT_EQ(storedTokens()->accessToken, token);
}

TEST_F(AuthManagerTest, SignOutDuringARefreshKeepsItsResultOut)
{
    storeTokens(10);
    const auto manager = makeManager();
    provider.holdTokenRequests();
    auto starter = manager->accessToken(false);
    auto joiner = manager->accessToken(true);
    waitForTokenRequests(1);
    // The sign-out must finish while the refresh is still held, so it cannot be waiting for the
    // provider's answer.
    EXPECT_TRUE(await(manager->signOut()));
    provider.releaseTokenRequests();

    // The refresh was aborted: both callers get its transport error, and nothing comes back.
    EXPECT_THROW(await(std::move(starter)), NetworkError);
    EXPECT_THROW(await(std::move(joiner)), NetworkError);
    // A late result written to the store would sign the user in again behind their back.
    EXPECT_FALSE(storedTokens());
    EXPECT_FALSE(await(manager->isSignedIn()));
    EXPECT_EQ(oauthCodeOf(manager->accessToken(false)), OAuthError::Code::notSignedIn);
}

TEST_F(AuthManagerTest, SignOutDuringTheBrowserSignInCancelsIt)
{
    const auto manager = makeManager();
    QUrl authorization;
    // The callback merely notes the address, which leaves the sign-in waiting for a browser that
    // has not been opened yet.
    auto signIn = manager->signIn([&](const QUrl& url) { authorization = url; });
    // Fatal on timeout, because without the address there is nothing for the browser to open
    // below.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !authorization.isEmpty(); }, 5000));
    EXPECT_TRUE(await(manager->signOut()));

    test::CurlBrowser browser; // the user finishes in the browser after all
    browser.open(authorization);
    EXPECT_EQ(oauthCodeOf(std::move(signIn)), OAuthError::Code::cancelled);
    // The browser's code was still exchanged, so the cancellation takes effect on the result: the
    // tokens obtained are neither kept nor stored.
    EXPECT_EQ(provider.tokenRequests().size(), 1);
    EXPECT_FALSE(storedTokens());
    EXPECT_FALSE(await(manager->isSignedIn()));
}

TEST_F(AuthManagerTest, RejectedRefreshEndsTheSession)
{
    storeTokens(10);
    // invalid_grant means that the refresh token is no longer accepted. Trying again cannot help,
    // so the tokens are deleted: the first call reports an expired session, the next one no
    // sign-in at all.
    provider.setTokenAnswer(std::pair { 400, QByteArray(R"({"error":"invalid_grant"})") });
    const auto manager = makeManager();
    EXPECT_EQ(oauthCodeOf(manager->accessToken(false)), OAuthError::Code::sessionExpired);
    EXPECT_FALSE(storedTokens());
    EXPECT_EQ(oauthCodeOf(manager->accessToken(false)), OAuthError::Code::notSignedIn);

    // Any other failure leaves the tokens for the next try.
    storeTokens(10);
    // A 503 with a page that is not JSON says nothing about the refresh token.
    provider.setTokenAnswer(std::pair { 503, QByteArray("<html>unavailable</html>") });
    // A new manager, because the first has already given up its tokens and these were stored
    // afterwards.
    const auto retrying = makeManager();
    EXPECT_EQ(oauthCodeOf(retrying->accessToken(false)), OAuthError::Code::server);
    provider.setTokenAnswer(std::nullopt);
    // The same manager succeeds once the provider answers normally again, which shows that it kept
    // the refresh token through the failure.
    EXPECT_NE(await(retrying->accessToken(false)), QStringLiteral("stored-access"));
}

TEST_F(AuthManagerTest, ChangingTheClient)
{
    storeTokens(3600);
    const auto manager = makeManager(std::nullopt);
    EXPECT_FALSE(manager->usesBundledConfig());
    EXPECT_EQ(await(manager->clientConfig()), std::nullopt);
    EXPECT_TRUE(await(manager->isSignedIn())); // tokens without any client are kept
    // Forced, because the stored token is good for an hour and would otherwise be handed out
    // without needing a client.
    EXPECT_EQ(oauthCodeOf(manager->accessToken(true)), OAuthError::Code::notConfigured);
    EXPECT_EQ(oauthCodeOf(manager->signIn([](const QUrl&) { })), OAuthError::Code::notConfigured);

    // A secret of blanks counts as missing, and such a client is refused.
    EXPECT_EQ(oauthCodeOf(manager->setClientConfig(OAuthClientConfig(client.clientId, QStringLiteral(" ")))),
        OAuthError::Code::notConfigured);
    // The first client differs from none: the tokens go.
    await(manager->setClientConfig(client));
    EXPECT_FALSE(await(manager->isSignedIn()));
    EXPECT_EQ(await(manager->clientConfig()), client);

    // Saving the client above also left it in the store, so the next manager finds it there
    // together with these new tokens, although nothing is bundled.
    storeTokens(3600);
    const auto again = makeManager(std::nullopt);
    await(again->setClientConfig(client)); // unchanged
    EXPECT_TRUE(await(again->isSignedIn()));

    // A change that cannot be saved must change nothing: the call throws, and both the sign-in and
    // the old client remain in force.
    store->failWrites = true;
    const OAuthClientConfig other(QStringLiteral("other-id"), client.clientSecret);
    EXPECT_THROW(await(again->setClientConfig(other)), KeychainError);
    EXPECT_TRUE(await(again->isSignedIn()));
    EXPECT_EQ(await(again->clientConfig()), client);

    store->failWrites = false;
    // The id is the same, but a new secret alone makes it a different client, so the tokens are
    // dropped.
    await(again->setClientConfig(OAuthClientConfig(client.clientId, QStringLiteral("new secret"))));
    EXPECT_FALSE(await(again->isSignedIn()));
    EXPECT_FALSE(storedTokens());
}

TEST_F(AuthManagerTest, StartingFromWhatTheStoreHolds)
{
    struct Case {
        const char* why;
        std::optional<QByteArray> tokens;
        bool signedIn;
        bool itemKept;
    };
    // Tokens that differ in their client id alone, already encoded as they lie in the store.
    const auto tokensOf = [](std::optional<QString> clientId) {
        return toJSON(OAuthTokens { .accessToken = QStringLiteral("a"),
                          .refreshToken = std::nullopt,
                          .expiresAt = Instant::now().addingSeconds(3600),
                          .email = std::nullopt,
                          .scope = std::nullopt,
                          .clientId = std::move(clientId) })
            .encode();
    };
    // Readable tokens of another client, or of none, are useless to this one and are deleted.
    // Bytes that cannot be read as tokens also count as signed out, but stay in the store
    // untouched. The last row has no item to keep.
    const Case cases[] = {
        { "this client's tokens", tokensOf(client.clientId), true, true },
        { "another client's tokens", tokensOf(QStringLiteral("other")), false, false },
        { "tokens naming no client", tokensOf(std::nullopt), false, false },
        { "not JSON", QByteArray("{\"accessToken\":"), false, true },
        { "a member of another kind", QByteArray(R"({"accessToken":"a","expiresAt":"soon"})"), false, true },
        { "nothing", std::nullopt, false, false },
    };
    for (const auto& c : cases) {
        // Clears what the previous row left; the last row relies on it.
        await(store->delete_(AuthManager::tokensKey));
        if (c.tokens) {
            await(store->write(AuthManager::tokensKey, *c.tokens));
        }
        const auto manager = makeManager();
        // Asked before looking at the store, so that the manager has dealt with the stored item by
        // the time the next line checks it.
        EXPECT_EQ(await(manager->isSignedIn()), c.signedIn) << c.why;
        EXPECT_EQ(store->item(AuthManager::tokensKey).has_value(), c.itemKept) << c.why;
    }

    // A bundled client without its secret counts as absent; the saved client applies, damaged or not.
    const auto halfBundled = OAuthClientConfig(QStringLiteral("bundled-id"), QString());
    await(store->write(AuthManager::clientKey, toJSON(client).encode()));
    const auto manager = makeManager(halfBundled);
    EXPECT_FALSE(manager->usesBundledConfig());
    EXPECT_EQ(await(manager->clientConfig()), client);
    // The saved client lacks its secret. It must yield no client at all, neither an incomplete one
    // nor the half-bundled one.
    await(store->write(AuthManager::clientKey, "{\"clientId\":\"x\"}"));
    EXPECT_EQ(await(makeManager(halfBundled)->clientConfig()), std::nullopt);
}

TEST_F(AuthManagerTest, StoreFailureWhileSavingKeepsTheTokensForThisRun)
{
    const auto manager = makeManager();
    // Set before the sign-in, so that saving the new tokens is what fails.
    store->failWrites = true;
    test::CurlBrowser browser;
    try {
        await(manager->signIn([&](const QUrl& url) { browser.open(url); }));
        ADD_FAILURE() << "the sign-in did not report the store failure";
    } catch (const KeychainError& error) {
        // Only the opening is fixed; the rest is the keyring's own message.
        EXPECT_TRUE(error.localizedDescription().startsWith(QStringLiteral("キーリングに保存できませんでした: ")));
    }
    // The sign-in threw, yet the provider had already issued the tokens, so the manager holds them
    // in memory and goes on working. Nothing was stored, so a later run starts signed out.
    EXPECT_TRUE(await(manager->isSignedIn()));
    EXPECT_EQ(await(manager->accessToken(false)), QStringLiteral("access-1"));
    EXPECT_FALSE(storedTokens());
}
