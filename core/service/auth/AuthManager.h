#pragma once

#include "core/service/AccessTokenProvider.h"
#include "core/service/AsyncLatch.h"
#include "core/service/auth/GoogleOAuth.h"
#include "core/service/auth/OAuthClientConfig.h"
#include "core/service/auth/OAuthTokens.h"
#include "core/service/secrets/SecretStore.h"

#include <QObject>

#include <QCoroTask>

#include <memory>
#include <optional>
#include <stop_token>

class QNetworkAccessManager;

namespace nivlet {

// Owns the signed-in account: the OAuth client in force, the tokens, and their copies in the secret store. Hands a
// valid access token to every request, with one refresh shared by all callers that need it at the same time.
// Lives on the main thread; every decision after a wait looks at the generation again, which each local sign-out
// raises, so a sign-in or refresh that ends after a sign-out changes nothing.
class AuthManager : public QObject, public AccessTokenProvider {
    Q_OBJECT

public:
    static inline const QString tokensKey = QStringLiteral("oauth-tokens");
    static inline const QString clientKey = QStringLiteral("oauth-client");

    // Keeps `bundledConfig` only when complete. The stored tokens and client are read by the first operation.
    AuthManager(std::shared_ptr<SecretStore> store, std::optional<OAuthClientConfig> bundledConfig,
        QNetworkAccessManager* session, GoogleOAuth::Endpoints endpoints = {}, QObject* parent = nullptr);
    ~AuthManager() override;

    // The client in force: the bundled one, else the one the user saved, else nothing.
    QCoro::Task<std::optional<OAuthClientConfig>> clientConfig();
    bool usesBundledConfig() const { return m_bundledConfig.has_value(); }
    // Refuses an incomplete client with OAuthError `notConfigured`, saves it (a store failure is thrown), and signs
    // out locally when it differs from the client in force.
    QCoro::Task<> setClientConfig(OAuthClientConfig config);
    QCoro::Task<bool> isSignedIn();
    QCoro::Task<std::optional<QString>> email();

    // Runs the browser sign-in and saves the tokens; returns the account's address when the provider named it.
    // A stop request ends a pending sign-in with `cancelled`, and so does a sign-out that happened meanwhile.
    QCoro::Task<std::optional<QString>> signIn(GoogleOAuth::OpenURL openURL, std::stop_token stop = {});
    // Forgets the tokens at once, then asks the provider to revoke them. True when there was nothing to revoke or
    // the provider confirmed; never throws.
    QCoro::Task<bool> signOut();

    QCoro::Task<QString> accessToken(bool forceRefresh) override;

private:
    struct Refresh;

    QCoro::Task<> loaded();
    QCoro::Task<> load();
    std::optional<OAuthClientConfig> configInForce() const;
    QCoro::Task<> signOutLocally();
    QCoro::Task<> saveTokens(OAuthTokens tokens);
    static QCoro::Task<QString> joinRefresh(std::shared_ptr<Refresh> refresh);

    std::shared_ptr<SecretStore> m_store;
    std::optional<OAuthClientConfig> m_bundledConfig;
    QNetworkAccessManager* m_session;
    GoogleOAuth::Endpoints m_endpoints;
    std::optional<OAuthTokens> m_tokens;
    std::optional<OAuthClientConfig> m_storedConfig; // the user's client as last read or written
    std::shared_ptr<Refresh> m_refresh; // the one refresh in flight
    qint64 m_generation = 0;
    bool m_loadStarted = false;
    AsyncLatch m_loaded;
};

} // namespace nivlet
