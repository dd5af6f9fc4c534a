#pragma once

#include "core/model/json/JSONValue.h"
#include "core/service/AccessTokenProvider.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QSslConfiguration>
#include <QString>
#include <QUrl>

#include <QCoroTask>

#include <chrono>
#include <optional>

class QNetworkAccessManager;

namespace nivlet {

// The request layer under every operation of the calendar client: the URL, the bearer token, the JSON body, the
// forced token refresh after a 401, the retries, the reading of answers and the paging of lists. It keeps no state
// between calls.
class APIRequests {
public:
    // `auth` and `session` must outlive the layer and every call it has started.
    APIRequests(AccessTokenProvider& auth, QNetworkAccessManager* session, QUrl base);
    // TLS settings for every request in place of the system's.
    void setTlsConfiguration(QSslConfiguration configuration) { m_tls = std::move(configuration); }
    // How long one send may go without progress before it fails as a time-out; tests shorten it.
    void setTimeLimit(std::chrono::milliseconds limit) { m_timeLimit = limit; }

    // Sends one request with the bearer token and returns the decoded answer (null for an empty one).
    // `path` is already percent-encoded and relative to the base. A 401 is answered once with a forced token
    // refresh; rate-limited and server errors of every method but POST are retried twice. A retried DELETE that
    // finds the event gone (404, 410) has succeeded: its earlier attempt did the work. Throws the token
    // provider's OAuthError, APIError for an error answer, NetworkError for a transport failure (a lost answer
    // included: nothing is sent twice but by these rules) and JSONError for a success answer that is not JSON.
    QCoro::Task<JSONValue> sendRequest(
        QByteArray method, QString path, QMap<QString, QString> query, std::optional<JSONValue> body = std::nullopt);

    struct Pages {
        QList<JSONValue> items; // of every page, in order
        std::optional<QString> accessRole; // the first that a page carries
    };
    // Follows "nextPageToken" through every page of a list; any failing page fails the whole list.
    // Throws APIError when the server keeps paging without end.
    QCoro::Task<Pages> fetchAllPages(QString path, QMap<QString, QString> query);

    // An id as one path segment: everything but ASCII letters, digits and "-._~@" percent-encoded as UTF-8.
    static QString escapedId(const QString& id);
    static QString eventsPath(const QString& calendarId);
    static QString eventPath(const QString& calendarId, const QString& eventId);

    // Limits of one list: a page token seen twice, or more pages than this, ends it as an error.
    static constexpr int maximumPages = 200;
    // The largest answer body read; a larger one fails without being read further.
    static constexpr qint64 maximumAnswerBytes = qint64(64) * 1024 * 1024;
    static constexpr std::chrono::milliseconds defaultTimeLimit { 30000 };

private:
    QUrl requestUrl(const QString& path, const QMap<QString, QString>& query) const;

    AccessTokenProvider& m_auth;
    QNetworkAccessManager* m_session;
    QUrl m_base;
    std::optional<QSslConfiguration> m_tls;
    std::chrono::milliseconds m_timeLimit = defaultTimeLimit;
};

} // namespace nivlet
