#pragma once

#include "core/service/auth/GoogleOAuth.h"
#include "core/service/auth/OAuthClientConfig.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QUrl>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace httplib {
class Server;
struct Request;
struct Response;
} // namespace httplib

namespace nivlet::test {

// A loopback fake of the OAuth provider, served by its own thread. Its authorization endpoint redirects to the
// redirect URI with a fresh code; its token endpoint checks the client, the code, the redirect URI and the PKCE
// verifier against the challenge and answers like the real one (including "invalid_grant"); its revocation
// endpoint records what it got.
class FakeOAuthProvider {
public:
    using Form = QMap<QString, QString>;

    FakeOAuthProvider();
    ~FakeOAuthProvider();
    FakeOAuthProvider(const FakeOAuthProvider&) = delete;
    FakeOAuthProvider& operator=(const FakeOAuthProvider&) = delete;

    GoogleOAuth::Endpoints endpoints() const;
    static OAuthClientConfig client();
    static QString email() { return QStringLiteral("alice@example.com"); }
    static QString scope() { return QStringLiteral("openid email https://www.googleapis.com/auth/calendar.events"); }
    // An ID token whose payload is the given JSON text, unsigned.
    static QString idToken(const QByteArray& payloadJSON);

    // A refresh token the token endpoint accepts, as if issued earlier.
    void acceptRefreshToken(const QString& refreshToken);
    // Every token request gets this answer instead, until cleared with std::nullopt.
    void setTokenAnswer(std::optional<std::pair<int, QByteArray>> answer);
    // While held, token requests wait (their connection stays open) until released.
    void holdTokenRequests();
    void releaseTokenRequests();
    // The authorization endpoint redirects with "error" = this instead of a code.
    void setAuthorizationError(std::optional<QString> error);
    void setRevocationStatus(int status);
    // Token and revocation requests are answered "307 Temporary Redirect" to this origin with the same path
    // (which keeps the method and the body), until cleared with std::nullopt.
    void setRedirect(std::optional<QUrl> origin);

    QList<Form> tokenRequests() const;
    QList<QByteArray> tokenRequestBodies() const;
    std::optional<Form> authorizationRequest() const;
    QList<QString> revokedTokens() const;

private:
    struct Issued {
        QString challenge;
        QString redirectURI;
    };

    std::pair<int, QByteArray> answerTokenRequest(const Form& form);
    bool redirected(const httplib::Request& request, httplib::Response& response) const;

    std::unique_ptr<httplib::Server> m_server;
    std::thread m_thread;
    int m_port = 0;

    mutable std::mutex m_mutex;
    std::condition_variable m_released;
    bool m_holding = false;
    int m_issuedCount = 0;
    QMap<QString, Issued> m_codes;
    QSet<QString> m_refreshTokens;
    std::optional<std::pair<int, QByteArray>> m_tokenAnswer;
    std::optional<QString> m_authorizationError;
    int m_revocationStatus = 200;
    std::optional<QUrl> m_redirect;
    QList<Form> m_tokenRequests;
    QList<QByteArray> m_tokenRequestBodies;
    std::optional<Form> m_authorizationRequest;
    QList<QString> m_revokedTokens;
};

} // namespace nivlet::test
