/*
 * Runs the OAuth flow from the browser to usable tokens. signIn() creates the state and the PKCE
 * verifier, starts the loopback receiver, opens the authorization URL and checks the redirect
 * before it exchanges the code. The code exchange and refresh() both end in requestTokens(), which
 * turns the endpoint's JSON into OAuthTokens or an exception. requestTokens() and revoke() send
 * their forms through postForm(), which returns transport failures as data so that each can treat
 * them differently. Nothing is kept between calls; storing the tokens is left to the caller.
 */
#include "core/service/auth/GoogleOAuth.h"

#include "core/model/base/Localized.h"
#include "core/model/json/JSONError.h"
#include "core/model/json/JSONFields.h"
#include "core/service/HTTPExchange.h"
#include "core/service/NetworkError.h"
#include "core/service/OAuthError.h"
#include "core/service/auth/LoopbackReceiver.h"

#include <QCryptographicHash>
#include <QNetworkRequest>
#include <QRandomGenerator>

namespace nivlet::GoogleOAuth {

namespace {

const QString callbackPath = QStringLiteral("/oauth2callback");

// Everything but the unreserved characters is percent-encoded, and ":" and "/" stay readable in the query.
QString queryValue(const QString& value)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(value, ":/"));
}

// Carries a transport failure beside the HTTP result: requestTokens() throws it, while revoke()
// only sees that the status is 0.
struct Answer {
    int status = 0; // 0 when the answer was not HTTP
    QByteArray body;
    std::optional<NetworkError> transportFailure; // no connection, the time limit, a stop request, a body too large
};

// POSTs a form with the time limit and waits for the whole answer. Like every request here it is sent once and
// follows no redirect: the client secret and the refresh token go to the endpoint and nowhere else.
QCoro::Task<Answer> postForm(
    QNetworkAccessManager* session, QUrl endpoint, std::chrono::milliseconds timeLimit, Form form, std::stop_token stop)
{
    QNetworkRequest request(endpoint);
    // Qt takes the limit as whole milliseconds, so the default of 60 seconds is passed as 60000.
    request.setTransferTimeout(static_cast<int>(timeLimit.count()));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
    try {
        const HTTPExchange::Answer answer = co_await HTTPExchange::send(
            session, request, QByteArrayLiteral("POST"), formEncoded(form), maximumAnswerBytes, stop);
        co_return Answer { .status = answer.status, .body = answer.body };
    } catch (const NetworkError& error) {
        // The status stays 0 and the body empty; only NetworkError is turned into a result here.
        co_return Answer { .transportFailure = error };
    }
}

} // namespace

// `openid` and `email` ask for an ID token that names the account's address; the other scopes
// cover calendar access.
const QList<QString>& scopes()
{
    static const QList<QString> list = {
        QStringLiteral("https://www.googleapis.com/auth/calendar.events"),
        QStringLiteral("https://www.googleapis.com/auth/calendar.calendarlist.readonly"),
        QStringLiteral("https://www.googleapis.com/auth/calendar.freebusy"),
        QStringLiteral("openid"),
        QStringLiteral("email"),
    };
    return list;
}

// Uses `-` and `_` in place of `+` and `/` and drops the padding, so the text needs no escaping in
// a URL. 32 bytes give 43 characters and 64 bytes give 86.
QString base64URL(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

QString randomURLSafe(int byteCount)
{
    // The buffer may start uninitialized because the system generator overwrites every byte before
    // it is encoded.
    QByteArray bytes(byteCount, Qt::Uninitialized);
    QRandomGenerator::system()->generate(bytes.begin(), bytes.end());
    return base64URL(bytes);
}

// Hashes the verifier's text, not the random bytes behind it, because the server repeats the
// computation on the text it receives at the code exchange.
QString codeChallenge(const QString& verifier)
{
    return base64URL(QCryptographicHash::hash(verifier.toUtf8(), QCryptographicHash::Sha256));
}

QUrl authorizationURL(const OAuthClientConfig& config, const QString& redirectURI, const QString& state,
    const QString& challenge, const std::optional<QString>& loginHint, const Endpoints& endpoints)
{
    // `offline` requests a refresh token, and `consent` shows the approval page even to an account
    // that has approved before. Only the challenge travels through the browser; the verifier stays
    // here until the code exchange.
    Form items = {
        { QStringLiteral("client_id"), config.clientId },
        { QStringLiteral("redirect_uri"), redirectURI },
        { QStringLiteral("response_type"), QStringLiteral("code") },
        { QStringLiteral("scope"), scopes().join(u' ') },
        { QStringLiteral("access_type"), QStringLiteral("offline") },
        { QStringLiteral("prompt"), QStringLiteral("consent") },
        { QStringLiteral("state"), state },
        { QStringLiteral("code_challenge"), challenge },
        { QStringLiteral("code_challenge_method"), QStringLiteral("S256") },
    };
    if (loginHint) {
        items.append({ QStringLiteral("login_hint"), *loginHint });
    }
    QStringList query;
    // Names and values are encoded before they are joined, so an `&` or `=` inside a value cannot
    // split a pair.
    for (const auto& [name, value] : items) {
        query.append(queryValue(name) + u'=' + queryValue(value));
    }
    // setQuery replaces any query the configured endpoint already had.
    QUrl url = endpoints.authorization;
    url.setQuery(query.join(u'&'));
    return url;
}

// Leaves only unreserved characters as they are: the pair `scope` and `a b&c` becomes
// `scope=a%20b%26c`. A space is written as `%20`, not as a plus sign.
QByteArray formEncoded(const Form& form)
{
    QByteArrayList pairs;
    for (const auto& [key, value] : form) {
        pairs.append(QUrl::toPercentEncoding(key) + '=' + QUrl::toPercentEncoding(value));
    }
    return pairs.join('&');
}

// Reads the address from the token's second dot-separated piece, the payload. Anything unreadable
// gives an empty result instead of an exception, so a sign-in does not fail for want of an
// address.
std::optional<QString> emailFromIDToken(const QString& idToken)
{
    const QList<QStringView> pieces = QStringView(idToken).split(u'.', Qt::SkipEmptyParts);
    if (pieces.size() < 2) {
        return std::nullopt;
    }
    QByteArray payload = pieces[1].toLatin1();
    // Returns to the standard Base64 alphabet and restores the dropped padding: a payload of 10
    // characters gets two `=` to reach 12.
    payload.replace('-', '+').replace('_', '/');
    while (payload.size() % 4 != 0) {
        payload.append('=');
    }
    const auto decoded = QByteArray::fromBase64Encoding(payload, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) {
        return std::nullopt;
    }
    try {
        const JSONValue json = JSONValue::decode(*decoded);
        const JSONValue* email = json.member(QStringLiteral("email"));
        // A member `email` of another JSON kind counts as missing.
        if (email && email->ifString()) {
            return *email->ifString();
        }
    } catch (const JSONError&) {
    }
    return std::nullopt;
}

TokenResponse tokenResponseFromJSON(const QByteArray& body)
{
    constexpr const char* record = "TokenResponse";
    const JSONValue json = JSONValue::decode(body);
    const auto& object = JSONFields::object(json, record);
    return {
        .access_token = JSONFields::optionalString(object, "access_token", record),
        .refresh_token = JSONFields::optionalString(object, "refresh_token", record),
        .expires_in = JSONFields::optionalNumber(object, "expires_in", record),
        .id_token = JSONFields::optionalString(object, "id_token", record),
        .scope = JSONFields::optionalString(object, "scope", record),
        .error = JSONFields::optionalString(object, "error", record),
        .error_description = JSONFields::optionalString(object, "error_description", record),
    };
}

QCoro::Task<OAuthTokens> requestTokens(Form form, QNetworkAccessManager* session, std::optional<OAuthTokens> previous,
    Endpoints endpoints, std::stop_token stop)
{
    const Answer answer
        = co_await postForm(session, endpoints.token, endpoints.requestTimeLimit, std::move(form), stop);
    // Thrown unchanged, so callers can tell a connection problem from a refusal by the provider.
    if (answer.transportFailure) {
        throw *answer.transportFailure;
    }
    TokenResponse response;
    try {
        // The body is parsed whatever the status, because OAuth errors also arrive as JSON. The
        // status appears only in the text for an unreadable body, for example an HTML page sent
        // with status 500.
        response = tokenResponseFromJSON(answer.body);
    } catch (const JSONError&) {
        throw OAuthError::server(
            localized("Google から思わぬ応答がありました（%1）。時間をおいて試してください").arg(answer.status));
    }
    if (response.error) {
        // The provider no longer accepts the grant. AuthManager reacts to this code by deleting
        // the stored tokens, so other errors must not be reported with it.
        if (*response.error == u"invalid_grant") {
            throw OAuthError(OAuthError::Code::sessionExpired);
        }
        // Prefers the provider's readable description and falls back to the bare error code.
        throw OAuthError::server(QStringLiteral("Google: ") + response.error_description.value_or(*response.error));
    }
    if (!response.access_token) {
        throw OAuthError::server(localized("アクセストークンが取得できませんでした"));
    }
    std::optional<QString> email;
    if (response.id_token) {
        email = emailFromIDToken(*response.id_token);
    }
    // A refresh answer often omits the refresh token, so the previous one is kept; without it the
    // next refresh would end as `sessionExpired`. The address and scope are carried over in the
    // same way. A missing lifetime counts as 3600 seconds, and with AuthManager's margin of 60
    // such a token is renewed once 3540 seconds have passed.
    co_return OAuthTokens {
        .accessToken = *response.access_token,
        .refreshToken = response.refresh_token ? response.refresh_token
            : previous                         ? previous->refreshToken
                                               : std::nullopt,
        .expiresAt = Instant::now().addingSeconds(response.expires_in.value_or(defaultLifetimeSeconds)),
        .email = email ? email
            : previous ? previous->email
                       : std::nullopt,
        .scope = response.scope ? response.scope
            : previous          ? previous->scope
                                : std::nullopt,
        .clientId = previous ? previous->clientId : std::nullopt,
    };
}

QCoro::Task<OAuthTokens> refresh(OAuthTokens tokens, OAuthClientConfig config, QNetworkAccessManager* session,
    Endpoints endpoints, std::stop_token stop)
{
    if (!tokens.refreshToken) {
        throw OAuthError(OAuthError::Code::sessionExpired);
    }
    Form form = {
        { QStringLiteral("refresh_token"), *tokens.refreshToken },
        { QStringLiteral("client_id"), config.clientId },
        { QStringLiteral("client_secret"), config.clientSecret },
        { QStringLiteral("grant_type"), QStringLiteral("refresh_token") },
    };
    // The form holds its own copy of the refresh token, so `tokens` can be moved on as the
    // previous values.
    co_return co_await requestTokens(std::move(form), session, std::move(tokens), endpoints, stop);
}

QCoro::Task<bool> revoke(OAuthTokens tokens, QNetworkAccessManager* session, Endpoints endpoints)
{
    // Prefers the refresh token and uses the access token only when there is no other.
    Form form = { { QStringLiteral("token"), tokens.refreshToken.value_or(tokens.accessToken) } };
    const Answer answer
        = co_await postForm(session, endpoints.revocation, endpoints.requestTimeLimit, std::move(form), {});
    // A transport failure leaves the status at 0 and so returns false.
    co_return answer.status == 200 || answer.status == 400;
}

QCoro::Task<OAuthTokens> signIn(OAuthClientConfig config, QNetworkAccessManager* session, OpenURL openURL,
    Endpoints endpoints, std::stop_token stop)
{
    if (!config.isComplete()) {
        throw OAuthError(OAuthError::Code::notConfigured);
    }
    const QString state = randomURLSafe(stateByteCount);
    const QString verifier = randomURLSafe(verifierByteCount);
    // The receiver must be listening before the URL is built, because its port becomes part of the
    // redirect URI. It is declared before the stop callback, which refers to it, and is therefore
    // destroyed after it.
    const std::unique_ptr<LoopbackReceiver> receiver = LoopbackReceiver::start(state);
    const QString redirectURI = QStringLiteral("http://127.0.0.1:%1%2").arg(receiver->port()).arg(callbackPath);
    const QUrl url = authorizationURL(config, redirectURI, state, codeChallenge(verifier), std::nullopt, endpoints);

    // Registered before the browser opens: a stop requested by then ends the wait as soon as it begins.
    const std::stop_callback cancelOnStop(stop, [&receiver] { receiver->cancelWaiting(); });
    // A stop requested before this point ends the sign-in without opening the browser.
    if (stop.stop_requested()) {
        throw OAuthError(OAuthError::Code::cancelled);
    }
    openURL(url);
    const LoopbackReceiver::Parameters parameters
        = co_await receiver->waitForCallback(std::chrono::seconds(redirectTimeLimitSeconds));

    // Looked at before the code, since a refusal brings none. `access_denied` means the user
    // declined, which is reported as a cancellation rather than a server error.
    if (const auto error = parameters.constFind(QStringLiteral("error")); error != parameters.cend()) {
        if (*error == u"access_denied") {
            throw OAuthError(OAuthError::Code::cancelled);
        }
        throw OAuthError::server(QStringLiteral("Google: ") + *error);
    }
    // The redirect must return the random state of this very attempt; a missing or different value
    // ends the sign-in before any code is exchanged.
    if (!parameters.contains(QStringLiteral("state")) || parameters.value(QStringLiteral("state")) != state) {
        throw OAuthError(OAuthError::Code::stateMismatch);
    }
    const auto code = parameters.constFind(QStringLiteral("code"));
    if (code == parameters.cend()) {
        throw OAuthError::server(localized("認可コードが取得できませんでした"));
    }
    // `redirect_uri` must repeat the value from the authorization URL, and the verifier must match
    // the challenge sent there, or the provider refuses the code.
    Form form = {
        { QStringLiteral("code"), *code },
        { QStringLiteral("client_id"), config.clientId },
        { QStringLiteral("client_secret"), config.clientSecret },
        { QStringLiteral("redirect_uri"), redirectURI },
        { QStringLiteral("grant_type"), QStringLiteral("authorization_code") },
        { QStringLiteral("code_verifier"), verifier },
    };
    // No previous tokens are passed, so nothing from an earlier account can fill a gap in this
    // answer.
    co_return co_await requestTokens(std::move(form), session, std::nullopt, endpoints, stop);
}

} // namespace nivlet::GoogleOAuth
