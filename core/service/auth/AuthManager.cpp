/*
 * Keeps the OAuth client and tokens in memory, backed by the secret store, and hands out access
 * tokens. The public operations first wait for a single shared load, then work on the members.
 * Sign-in and refresh remember the generation before their network request and compare it
 * afterwards, because a local sign-out may run while they are suspended. A refresh is published in
 * `m_refresh` so that later callers join it instead of sending their own. Code that resumes after
 * a wait checks a QPointer where the manager may have been destroyed meanwhile.
 */
#include "core/service/auth/AuthManager.h"

#include "core/model/json/JSONError.h"
#include "core/service/OAuthError.h"

#include <QPointer>

namespace nivlet {

namespace {

// A token that expires within this margin is refreshed before it is handed out.
constexpr double refreshMarginSeconds = 60;

// Absent bytes and bytes that fail with JSONError both give an empty result, so a damaged store
// entry leads to a new sign-in or client setup instead of an error. Other exceptions pass through.
template <typename T, typename Decode> std::optional<T> decoded(const std::optional<QByteArray>& bytes, Decode decode)
{
    if (!bytes) {
        return std::nullopt;
    }
    try {
        return decode(JSONValue::decode(*bytes));
    } catch (const JSONError&) {
        return std::nullopt; // a damaged item counts as absent
    }
}

// An exception_ptr can only be examined by rethrowing it, so this throws and catches locally.
// `error` must not be null, which std::rethrow_exception does not allow.
bool isSessionExpired(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const OAuthError& oauthError) {
        return oauthError.code() == OAuthError::Code::sessionExpired;
    } catch (...) {
        return false;
    }
}

} // namespace

// The refresh in flight: its callers wait for `done` and take its outcome unchanged.
struct AuthManager::Refresh {
    AsyncLatch done;
    // When `done` opens, either `tokens` or `error` is set; joinRefresh() relies on this when it
    // dereferences `tokens`.
    std::optional<OAuthTokens> tokens;
    std::exception_ptr error;
    std::stop_source stop; // a sign-out aborts the request
};

AuthManager::AuthManager(std::shared_ptr<SecretStore> store, std::optional<OAuthClientConfig> bundledConfig,
    QNetworkAccessManager* session, GoogleOAuth::Endpoints endpoints, QObject* parent)
    : QObject(parent)
    , m_store(std::move(store))
    , m_session(session)
    , m_endpoints(std::move(endpoints))
{
    // An incomplete bundled client is dropped here, so configInForce() falls through to the stored
    // one.
    if (bundledConfig && bundledConfig->isComplete()) {
        m_bundledConfig = std::move(bundledConfig);
    }
}

// A refresh still running finishes on its own; only its callers see the outcome.
AuthManager::~AuthManager() = default;

QCoro::Task<> AuthManager::loaded()
{
    if (m_loadStarted) {
        co_await m_loaded.wait();
        co_return;
    }
    // Set before the first suspension, so a second caller that arrives during the load waits on
    // the latch instead of reading the store again.
    m_loadStarted = true;
    // The local latch is used after load() because the manager may have been destroyed during it;
    // no member is touched from there on.
    const AsyncLatch done = m_loaded;
    co_await load();
    done.open();
}

QCoro::Task<> AuthManager::load()
{
    QPointer<AuthManager> self(this);
    const std::optional<QByteArray> tokenBytes = co_await m_store->read(tokensKey);
    if (!self) {
        co_return;
    }
    std::optional<OAuthTokens> tokens = decoded<OAuthTokens>(tokenBytes, oauthTokensFromJSON);
    // The stored client is read only when no bundled client would take precedence over it.
    if (!m_bundledConfig) {
        const std::optional<QByteArray> clientBytes = co_await m_store->read(clientKey);
        if (!self) {
            co_return;
        }
        m_storedConfig = decoded<OAuthClientConfig>(clientBytes, oauthClientConfigFromJSON);
    }
    // Tokens of another client are never used; tokens without any client stay until one is configured.
    const std::optional<OAuthClientConfig> config = configInForce();
    // Tokens issued to client A are deleted when client B is in force. Tokens without a `clientId`
    // go too, because an empty optional never equals a string.
    if (tokens && config && tokens->clientId != config->clientId) {
        tokens.reset();
        co_await m_store->delete_(tokensKey);
        if (!self) {
            co_return;
        }
    }
    m_tokens = std::move(tokens);
}

std::optional<OAuthClientConfig> AuthManager::configInForce() const
{
    return m_bundledConfig ? m_bundledConfig : m_storedConfig;
}

QCoro::Task<std::optional<OAuthClientConfig>> AuthManager::clientConfig()
{
    co_await loaded();
    co_return configInForce();
}

QCoro::Task<> AuthManager::setClientConfig(OAuthClientConfig config)
{
    QPointer<AuthManager> self(this);
    co_await loaded();
    if (!config.isComplete()) {
        throw OAuthError(OAuthError::Code::notConfigured);
    }
    // Compared before `m_storedConfig` is replaced; afterwards the old client would no longer be
    // there to compare with.
    const std::optional<OAuthClientConfig> current = configInForce();
    const bool unchanged = current && *current == config;
    // Written before memory changes, so a store failure leaves the previous client and the tokens
    // as they were.
    co_await m_store->write(clientKey, toJSON(config).encode());
    if (!self) {
        co_return;
    }
    m_storedConfig = config;
    if (!unchanged) {
        co_await signOutLocally();
    }
}

QCoro::Task<bool> AuthManager::isSignedIn()
{
    co_await loaded();
    co_return m_tokens.has_value();
}

QCoro::Task<std::optional<QString>> AuthManager::email()
{
    co_await loaded();
    co_return m_tokens ? m_tokens->email : std::nullopt;
}

QCoro::Task<std::optional<QString>> AuthManager::signIn(GoogleOAuth::OpenURL openURL, std::stop_token stop)
{
    QPointer<AuthManager> self(this);
    co_await loaded();
    const std::optional<OAuthClientConfig> config = configInForce();
    if (!config) {
        throw OAuthError(OAuthError::Code::notConfigured);
    }
    // Read before the browser opens. If it is 3 here and a sign-out raises it to 4 during the
    // wait, the new tokens are discarded and the sign-in ends as cancelled.
    const qint64 generation = m_generation;
    OAuthTokens tokens = co_await GoogleOAuth::signIn(*config, m_session, std::move(openURL), m_endpoints, stop);
    if (!self || generation != m_generation) {
        throw OAuthError(OAuthError::Code::cancelled);
    }
    // GoogleOAuth::signIn leaves `clientId` empty. Without this line the next load() would take
    // the tokens for another client's and delete them.
    tokens.clientId = config->clientId;
    co_await saveTokens(tokens);
    co_return tokens.email;
}

QCoro::Task<bool> AuthManager::signOut()
{
    co_await loaded();
    // Taken out before signOutLocally() clears the member, since the revocation still needs them.
    // The session and endpoints are copied as well, so the request after the wait reads no member.
    const std::optional<OAuthTokens> tokens = std::exchange(m_tokens, std::nullopt);
    QNetworkAccessManager* session = m_session;
    const GoogleOAuth::Endpoints endpoints = m_endpoints;
    co_await signOutLocally();
    if (!tokens) {
        co_return true;
    }
    co_return co_await GoogleOAuth::revoke(*tokens, session, endpoints);
}

QCoro::Task<> AuthManager::signOutLocally()
{
    // The generation, the tokens and the running refresh are all dealt with before the first
    // suspension, so code that resumes during the store deletion already sees the signed-out
    // state. Detaching `m_refresh` also lets a later sign-in start a refresh of its own.
    ++m_generation;
    m_tokens.reset();
    if (const auto refresh = std::exchange(m_refresh, nullptr)) {
        refresh->stop.request_stop();
    }
    co_await m_store->delete_(tokensKey);
}

QCoro::Task<> AuthManager::saveTokens(OAuthTokens tokens)
{
    // Memory is updated first, so other callers get the new token while the store is still
    // writing. If the write throws, the tokens stay in memory and the exception goes to the
    // caller.
    m_tokens = tokens;
    co_await m_store->write(tokensKey, toJSON(tokens).encode());
}

// A caller that arrives while a refresh runs takes its outcome unchanged, and does nothing else.
QCoro::Task<QString> AuthManager::joinRefresh(std::shared_ptr<Refresh> refresh)
{
    // The shared pointer held by this coroutine keeps the outcome alive after the manager has let
    // go of it.
    co_await refresh->done.wait();
    if (refresh->error) {
        std::rethrow_exception(refresh->error);
    }
    co_return QString(refresh->tokens->accessToken); // a copy: QCoro moves from a returned lvalue
}

QCoro::Task<QString> AuthManager::accessToken(bool forceRefresh)
{
    QPointer<AuthManager> self(this);
    co_await loaded();
    if (!self || !m_tokens) {
        throw OAuthError(OAuthError::Code::notSignedIn);
    }
    // With the margin of 60 seconds, a token that expires in 61 seconds is returned as it is,
    // while one with 60 or fewer left is refreshed.
    if (!forceRefresh && m_tokens->expiresAt > Instant::now().addingSeconds(refreshMarginSeconds)) {
        co_return QString(m_tokens->accessToken); // a copy: QCoro moves from a returned lvalue
    }
    // A caller with `forceRefresh` joins as well: the refresh in flight already brings a new
    // token.
    if (m_refresh) {
        co_return co_await joinRefresh(m_refresh);
    }
    const std::optional<OAuthClientConfig> config = configInForce();
    if (!config) {
        throw OAuthError(OAuthError::Code::notConfigured);
    }

    const qint64 generation = m_generation;
    const auto refresh = std::make_shared<Refresh>();
    // There is no suspension between the check of `m_refresh` and this assignment, so two callers
    // cannot both start a refresh.
    m_refresh = refresh;
    try {
        refresh->tokens
            = co_await GoogleOAuth::refresh(*m_tokens, *config, m_session, m_endpoints, refresh->stop.get_token());
    } catch (...) {
        refresh->error = std::current_exception();
    }
    // Opened after failure as well as success; otherwise joined callers would wait forever.
    refresh->done.open();

    std::exception_ptr error = refresh->error;
    if (!error) {
        // A sign-out during the request makes the new tokens unwanted: saving them would sign the
        // account in again.
        if (!self || generation != m_generation) {
            throw OAuthError(OAuthError::Code::notSignedIn);
        }
        try {
            co_await saveTokens(*refresh->tokens);
        } catch (...) {
            error = std::current_exception();
        }
    }
    // Clears only this refresh. After a sign-out, `m_refresh` may already belong to a newer one
    // that others are waiting for.
    if (self && generation == m_generation && m_refresh == refresh) {
        m_refresh.reset();
    }
    if (!error) {
        co_return QString(refresh->tokens->accessToken);
    }
    // Only a refused or absent refresh token removes the stored sign-in. Transport failures and
    // other errors keep the tokens, so a later call can try again.
    if (self && generation == m_generation && isSessionExpired(error)) {
        co_await signOutLocally();
        throw OAuthError(OAuthError::Code::sessionExpired);
    }
    std::rethrow_exception(error);
}

} // namespace nivlet
