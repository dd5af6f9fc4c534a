/*
 * Runs an HTTP server on the loopback address that plays the authorization, token and revocation
 * endpoints. The authorization handler stores each issued code with its challenge and redirect
 * URI, and the token handler later takes the code out and checks both. Handlers run on the
 * server's threads while a test calls the setters and getters, so one mutex guards the state they
 * share. Token requests are recorded before they are redirected, held or answered, which lets a
 * test see a request that is still waiting.
 */
#include "tests/support/FakeOAuthProvider.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>
#include <QUrlQuery>

#include <httplib.h>

namespace nivlet::test {

namespace {

// A name that comes twice keeps its last value. Percent escapes are decoded but "+" stays "+", so
// a client that writes the space of "fake secret" as "+" fails the comparison with the client
// secret.
FakeOAuthProvider::Form parsedForm(const std::string& text)
{
    FakeOAuthProvider::Form form;
    for (const auto& [name, value] : QUrlQuery(QString::fromStdString(text)).queryItems(QUrl::FullyDecoded)) {
        form.insert(name, value);
    }
    return form;
}

QByteArray json(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

std::pair<int, QByteArray> oauthError(int status, const char* code)
{
    return { status, json({ { QStringLiteral("error"), QString::fromLatin1(code) } }) };
}

} // namespace

// The routes are registered before the thread starts listening. The port is known and the server
// runs when this returns, so endpoints() can be used at once.
FakeOAuthProvider::FakeOAuthProvider()
    : m_server(std::make_unique<httplib::Server>())
{
    m_server->Get("/o/oauth2/v2/auth", [this](const httplib::Request& request, httplib::Response& response) {
        Form query;
        for (const auto& [name, value] : request.params) {
            query.insert(QString::fromStdString(name), QString::fromStdString(value));
        }
        QUrl redirect(query.value(QStringLiteral("redirect_uri")));
        QUrlQuery answer;
        {
            std::lock_guard lock(m_mutex);
            m_authorizationRequest = query;
            if (m_authorizationError) {
                answer.addQueryItem(QStringLiteral("error"), *m_authorizationError);
            } else {
                // The counter rises first, so the first code is "code-1". An authorization error
                // uses up no number.
                const QString code = QStringLiteral("code-%1").arg(++m_issuedCount);
                m_codes.insert(code, { query.value(QStringLiteral("code_challenge")), redirect.toString() });
                answer.addQueryItem(QStringLiteral("code"), code);
            }
        }
        // The state goes back with an error as well as with a code, so the client can match either
        // answer to its request.
        answer.addQueryItem(QStringLiteral("state"), query.value(QStringLiteral("state")));
        // This replaces the whole query, including one the redirect URI already had.
        redirect.setQuery(answer);
        response.status = 302;
        response.set_header("Location", redirect.toString(QUrl::FullyEncoded).toStdString());
    });
    m_server->Post("/token", [this](const httplib::Request& request, httplib::Response& response) {
        const Form form = parsedForm(request.body);
        // A unique_lock, because the wait below has to give the mutex up. Without that,
        // releaseTokenRequests() could not get in to clear the flag.
        std::unique_lock lock(m_mutex);
        m_tokenRequests.append(form);
        m_tokenRequestBodies.append(QByteArray::fromStdString(request.body));
        // Checked before the hold and the answer: a redirected request does not wait, and its code
        // stays usable.
        if (redirected(request, response)) {
            return;
        }
        m_released.wait(lock, [this] { return !m_holding; });
        // A set answer skips the checks altogether, so no code is used up and no refresh token is
        // added.
        const auto [status, body] = m_tokenAnswer ? *m_tokenAnswer : answerTokenRequest(form);
        response.status = status;
        response.set_content(body.toStdString(), "application/json; charset=utf-8");
    });
    m_server->Post("/revoke", [this](const httplib::Request& request, httplib::Response& response) {
        const Form form = parsedForm(request.body);
        std::lock_guard lock(m_mutex);
        const QString token = form.value(QStringLiteral("token"));
        m_revokedTokens.append(token);
        if (redirected(request, response)) {
            return;
        }
        // The token is dropped whatever status is set, so a later refresh with it gets
        // "invalid_grant". A redirected revocation returns earlier and leaves it accepted.
        m_refreshTokens.remove(token);
        response.status = m_revocationStatus;
    });
    m_server->set_keep_alive_max_count(1); // no idle connection delays stop()
    m_port = m_server->bind_to_any_port("127.0.0.1");
    m_thread = std::thread([this] { m_server->listen_after_bind(); });
    // A stop() that came before the thread's loop began would be lost, and the join would wait forever.
    while (!m_server->is_running()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

FakeOAuthProvider::~FakeOAuthProvider()
{
    // Must come before stop(): a handler still waiting on the hold would keep the server's thread
    // from ending, and the join would not return.
    releaseTokenRequests();
    m_server->stop();
    m_thread.join();
}

GoogleOAuth::Endpoints FakeOAuthProvider::endpoints() const
{
    const QString base = QStringLiteral("http://127.0.0.1:%1").arg(m_port);
    return {
        .authorization = QUrl(base + QStringLiteral("/o/oauth2/v2/auth")),
        .token = QUrl(base + QStringLiteral("/token")),
        .revocation = QUrl(base + QStringLiteral("/revoke")),
    };
}

OAuthClientConfig FakeOAuthProvider::client()
{
    // The secret holds a space and characters with a meaning in form bodies, so it only matches
    // when the client escapes it properly.
    return OAuthClientConfig(QStringLiteral("1234-fake.apps.example.com"), QStringLiteral("fake secret/+&="));
}

QString FakeOAuthProvider::idToken(const QByteArray& payloadJSON)
{
    const auto base64URL = [](const QByteArray& bytes) {
        return QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
    };
    return base64URL(R"({"alg":"none"})") + u'.' + base64URL(payloadJSON) + QStringLiteral(".signature");
}

// Called with the mutex held.
bool FakeOAuthProvider::redirected(const httplib::Request& request, httplib::Response& response) const
{
    if (!m_redirect) {
        return false;
    }
    // Scheme, host and port come from the given origin; its own path is overwritten with that of
    // the request.
    QUrl target = *m_redirect;
    target.setPath(QString::fromStdString(request.path));
    response.status = 307;
    response.set_header("Location", target.toString(QUrl::FullyEncoded).toStdString());
    return true;
}

// Called with the mutex held.
std::pair<int, QByteArray> FakeOAuthProvider::answerTokenRequest(const Form& form)
{
    const OAuthClientConfig known = client();
    // The client is checked first, so a request with wrong credentials does not use up its code.
    if (form.value(QStringLiteral("client_id")) != known.clientId
        || form.value(QStringLiteral("client_secret")) != known.clientSecret) {
        return oauthError(401, "invalid_client");
    }
    const QString grant = form.value(QStringLiteral("grant_type"));
    // The number counts the token requests recorded so far, refused ones included: if the first is
    // refused and the second succeeds, that one gets "access-2".
    const QString accessToken = QStringLiteral("access-%1").arg(m_tokenRequests.size());
    if (grant == u"authorization_code") {
        const auto issued = m_codes.constFind(form.value(QStringLiteral("code")));
        if (issued == m_codes.cend()) {
            return oauthError(400, "invalid_grant");
        }
        const Issued code = *issued; // NOLINT(performance-unnecessary-copy-initialization): erased below
        // Erased before the checks below, so an exchange with a wrong verifier or redirect URI
        // spends the code too.
        m_codes.erase(issued); // a code is good for one exchange
        // PKCE's S256 form: the 32 bytes of the hash become 43 characters of unpadded base64url,
        // which must equal the challenge sent to the authorization endpoint.
        const QByteArray challenge
            = QCryptographicHash::hash(form.value(QStringLiteral("code_verifier")).toUtf8(), QCryptographicHash::Sha256)
                  .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
        if (QString::fromLatin1(challenge) != code.challenge
            || form.value(QStringLiteral("redirect_uri")) != code.redirectURI) {
            return oauthError(400, "invalid_grant");
        }
        const QString refreshToken = QStringLiteral("refresh-%1").arg(m_tokenRequests.size());
        m_refreshTokens.insert(refreshToken);
        return { 200,
            json({ { QStringLiteral("access_token"), accessToken }, { QStringLiteral("expires_in"), 3599 },
                { QStringLiteral("refresh_token"), refreshToken }, { QStringLiteral("scope"), scope() },
                { QStringLiteral("token_type"), QStringLiteral("Bearer") },
                { QStringLiteral("id_token"), idToken(json({ { QStringLiteral("email"), email() } })) } }) };
    }
    if (grant == u"refresh_token") {
        // A refresh token stays valid after use, and the answer carries no new one.
        if (!m_refreshTokens.contains(form.value(QStringLiteral("refresh_token")))) {
            return oauthError(400, "invalid_grant");
        }
        return { 200,
            json({ { QStringLiteral("access_token"), accessToken }, { QStringLiteral("expires_in"), 3599 },
                { QStringLiteral("token_type"), QStringLiteral("Bearer") } }) };
    }
    return oauthError(400, "unsupported_grant_type");
}

void FakeOAuthProvider::acceptRefreshToken(const QString& refreshToken)
{
    std::lock_guard lock(m_mutex);
    m_refreshTokens.insert(refreshToken);
}

void FakeOAuthProvider::setTokenAnswer(std::optional<std::pair<int, QByteArray>> answer)
{
    std::lock_guard lock(m_mutex);
    m_tokenAnswer = std::move(answer);
}

void FakeOAuthProvider::holdTokenRequests()
{
    std::lock_guard lock(m_mutex);
    m_holding = true;
}

void FakeOAuthProvider::releaseTokenRequests()
{
    {
        // The lock ends before the notification, so a woken handler need not wait for this thread
        // to let go of the mutex. Several handlers may be waiting, hence notify_all().
        std::lock_guard lock(m_mutex);
        m_holding = false;
    }
    m_released.notify_all();
}

void FakeOAuthProvider::setAuthorizationError(std::optional<QString> error)
{
    std::lock_guard lock(m_mutex);
    m_authorizationError = std::move(error);
}

void FakeOAuthProvider::setRedirect(std::optional<QUrl> origin)
{
    std::lock_guard lock(m_mutex);
    m_redirect = std::move(origin);
}

void FakeOAuthProvider::setRevocationStatus(int status)
{
    std::lock_guard lock(m_mutex);
    m_revocationStatus = status;
}

QList<FakeOAuthProvider::Form> FakeOAuthProvider::tokenRequests() const
{
    // The copy is made under the lock, so the caller can go through it while handlers append
    // further requests.
    std::lock_guard lock(m_mutex);
    return m_tokenRequests;
}

QList<QByteArray> FakeOAuthProvider::tokenRequestBodies() const
{
    std::lock_guard lock(m_mutex);
    return m_tokenRequestBodies;
}

std::optional<FakeOAuthProvider::Form> FakeOAuthProvider::authorizationRequest() const
{
    // Holds the latest request only, as each one replaces the one before; std::nullopt until the
    // first arrives.
    std::lock_guard lock(m_mutex);
    return m_authorizationRequest;
}

QList<QString> FakeOAuthProvider::revokedTokens() const
{
    std::lock_guard lock(m_mutex);
    return m_revokedTokens;
}

} // namespace nivlet::test
