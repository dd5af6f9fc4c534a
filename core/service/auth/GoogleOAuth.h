#pragma once

#include "core/service/auth/OAuthClientConfig.h"
#include "core/service/auth/OAuthTokens.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <optional>
#include <stop_token>
#include <utility>

class QNetworkAccessManager;

// The client side of OAuth 2.0 for an installed program: the authorization-code flow with PKCE (S256) through the
// user's browser and a loopback redirect, the token endpoint (code exchange and refresh), revocation, and the
// account's address from the ID token.
namespace nivlet::GoogleOAuth {

constexpr int stateByteCount = 32;
constexpr int verifierByteCount = 64;
constexpr int requestTimeLimitSeconds = 60;
constexpr int redirectTimeLimitSeconds = 300;
constexpr double defaultLifetimeSeconds = 3600;
// The largest answer of the token and revocation endpoints read; a larger one fails without being read further.
constexpr qint64 maximumAnswerBytes = qint64(1024) * 1024;

// The provider's three endpoints and how long a token or revocation request may go without progress; tests point
// them at a loopback fake and shorten the limit.
struct Endpoints {
    QUrl authorization = QUrl(QStringLiteral("https://accounts.google.com/o/oauth2/v2/auth"));
    QUrl token = QUrl(QStringLiteral("https://oauth2.googleapis.com/token"));
    QUrl revocation = QUrl(QStringLiteral("https://oauth2.googleapis.com/revoke"));
    std::chrono::milliseconds requestTimeLimit = std::chrono::seconds(requestTimeLimitSeconds);
};

// The token endpoint's answer; every member may be missing.
struct TokenResponse {
    std::optional<QString> access_token;
    std::optional<QString> refresh_token;
    std::optional<double> expires_in;
    std::optional<QString> id_token;
    std::optional<QString> scope;
    std::optional<QString> error;
    std::optional<QString> error_description;
};

using Form = QList<std::pair<QString, QString>>;
using OpenURL = std::function<void(const QUrl&)>;

const QList<QString>& scopes();

// Runs the whole browser sign-in: opens a loopback receiver, hands the authorization URL to `openURL` once, waits
// up to five minutes for the redirect and exchanges the code. The result has no `clientId`. A stop request ends
// the wait with OAuthError `cancelled`. Throws OAuthError, or NetworkError for a transport failure.
QCoro::Task<OAuthTokens> signIn(OAuthClientConfig config, QNetworkAccessManager* session, OpenURL openURL,
    Endpoints endpoints = {}, std::stop_token stop = {});
// New tokens for the refresh grant; without a refresh token throws `sessionExpired` and sends nothing.
// A stop request aborts the request.
QCoro::Task<OAuthTokens> refresh(OAuthTokens tokens, OAuthClientConfig config, QNetworkAccessManager* session,
    Endpoints endpoints = {}, std::stop_token stop = {});
// True when the provider accepted the revocation (status 200 or 400); never throws.
QCoro::Task<bool> revoke(OAuthTokens tokens, QNetworkAccessManager* session, Endpoints endpoints = {});

QUrl authorizationURL(const OAuthClientConfig& config, const QString& redirectURI, const QString& state,
    const QString& challenge, const std::optional<QString>& loginHint = std::nullopt, const Endpoints& endpoints = {});
QString randomURLSafe(int byteCount);
QString base64URL(const QByteArray& bytes);
QString codeChallenge(const QString& verifier);
std::optional<QString> emailFromIDToken(const QString& idToken);

// Throws JSONError when the answer is not a JSON object or a member has another kind.
TokenResponse tokenResponseFromJSON(const QByteArray& body);
// POSTs the form to the token endpoint and reads the answer; `previous` fills what the answer leaves out.
QCoro::Task<OAuthTokens> requestTokens(Form form, QNetworkAccessManager* session, std::optional<OAuthTokens> previous,
    Endpoints endpoints, std::stop_token stop);
QByteArray formEncoded(const Form& form);

} // namespace nivlet::GoogleOAuth
