/*
 * Turns a method, path, query and optional JSON body into an authorized HTTP call, and its answer
 * into decoded JSON or an exception. sendRequest is the core: it builds the URL once, then loops
 * over fetching a token, sending and judging the answer until it can return or throw.
 * fetchAllPages calls it once per page and gathers the items. The loop's state (attempt count,
 * refresh flag, page tokens seen) lives in each coroutine, so calls running at the same time share
 * only the token provider, the session and the settings.
 */
#include "core/service/google/APIRequests.h"

#include "core/model/base/Localized.h"
#include "core/model/json/JSONError.h"
#include "core/service/APIError.h"
#include "core/service/HTTPExchange.h"
#include "core/service/NetworkError.h"

#include <QNetworkRequest>
#include <QSet>
#include <QStringDecoder>

#include <QCoroTimer>

#include <chrono>

namespace nivlet {

using namespace std::chrono_literals;

namespace {

// Counts resends after the first send, so a request that keeps failing goes out three times, with
// waits of 500 ms and 1000 ms between. The resend after a 401 is not counted here.
constexpr int maximumRetries = 2;
constexpr auto retryStep = 500ms;

using HTTPExchange::Answer;

// The standard phrase of a status code, for error answers whose body carries no message of its own.
QString statusText(int status)
{
    switch (status) {
    case 400:
        return localized("要求が正しくありません");
    case 401:
        return localized("認証されていません");
    case 403:
        return localized("アクセスが許可されていません");
    case 404:
        return localized("見つかりません");
    case 405:
        return localized("許可されていない操作です");
    case 409:
        return localized("ほかの変更と競合しました");
    case 410:
        return localized("すでに存在しません");
    case 412:
        return localized("前提条件が満たされていません");
    case 413:
        return localized("要求が大きすぎます");
    case 429:
        return localized("要求が多すぎます");
    case 500:
        return localized("サーバー内部でエラーが起きました");
    case 501:
        return localized("サーバーが対応していない操作です");
    case 502:
        return localized("ゲートウェイが不正な応答を受け取りました");
    case 503:
        return localized("サービスを利用できません");
    case 504:
        return localized("ゲートウェイが時間切れになりました");
    default:
        break;
    }
    // Codes without a phrase of their own fall back to their class: 418 gets the general 4xx text
    // and 507 the general 5xx one. Anything outside 300 to 599 gets the last phrase.
    if (status >= 300 && status < 400) {
        return localized("別の場所へ転送されました");
    }
    if (status >= 400 && status < 500) {
        return localized("要求に誤りがあります");
    }
    if (status >= 500 && status < 600) {
        return localized("サーバーでエラーが起きました");
    }
    return localized("不明な応答です");
}

// The whole body must decode: one malformed byte makes the answer false even when the needle is
// there. The search is case-sensitive.
bool isValidUtf8Containing(const QByteArray& bytes, QLatin1StringView needle)
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder(bytes);
    return !decoder.hasError() && text.contains(needle);
}

// A DELETE resent after a server error may find that its earlier attempt deleted the event after all; reporting
// that as a failure would make the caller put a deleted event back.
bool isGoneAfterRetriedDelete(const QByteArray& method, int attempt, int status)
{
    // The attempt check keeps a first DELETE that meets a 404 an error. A resend after a 401
    // leaves attempt at 0 and does not count as a retry.
    return method == "DELETE" && attempt > 0 && (status == 404 || status == 410);
}

// The needle lacks its first letter so that it matches both "rateLimitExceeded" and
// "userRateLimitExceeded". Any other 403 is final, because waiting does not grant access.
bool isRetryable(const Answer& answer)
{
    return answer.status == 429
        || (answer.status == 403 && isValidUtf8Containing(answer.body, QLatin1StringView("ateLimitExceeded")))
        || answer.status >= 500;
}

APIError apiError(const Answer& answer)
{
    std::optional<JSONValue> body;
    try {
        body = JSONValue::decode(answer.body);
    } catch (const JSONError&) {
        // An error page that is not JSON leaves the standard phrase.
    }
    const JSONValue* error = body ? body->member(QStringLiteral("error")) : nullptr;
    QString message = statusText(answer.status);
    std::optional<QString> reason;
    if (error) {
        // The server's own message wins over the standard phrase, which stays when the member is
        // missing. The reason comes from the first entry of "errors" alone.
        message = error->stringMember(QStringLiteral("message")).value_or(message);
        if (const auto* errors = error->arrayMember(QStringLiteral("errors")); errors && !errors->isEmpty()) {
            reason = errors->first().stringMember(QStringLiteral("reason"));
        }
    }
    return APIError(answer.status, message, reason);
}

} // namespace

APIRequests::APIRequests(AccessTokenProvider& auth, QNetworkAccessManager* session, QUrl base)
    : m_auth(auth)
    , m_session(session)
    , m_base(std::move(base))
{
}

// Appends the path as it stands to the base, so a base ending in "/v3/" and the path "/freeBusy"
// give "/v3/freeBusy". In the query "a+b" becomes "a%2Bb".
QUrl APIRequests::requestUrl(const QString& path, const QMap<QString, QString>& query) const
{
    QByteArray encoded = m_base.toEncoded(QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::StripTrailingSlash);
    encoded += path.toUtf8();
    // Encoded here rather than by QUrlQuery, which leaves "+" as it is and servers read it as a space.
    char separator = '?';
    for (auto it = query.cbegin(); it != query.cend(); ++it) {
        encoded += separator;
        encoded += QUrl::toPercentEncoding(it.key());
        encoded += '=';
        encoded += QUrl::toPercentEncoding(it.value());
        separator = '&';
    }
    // Strict parsing does not repair a badly encoded path, so ids must go through escapedId first.
    return QUrl::fromEncoded(encoded, QUrl::StrictMode);
}

// The parameters are values, not references, because the coroutine still uses them after it has
// suspended and the caller's arguments may be gone.
QCoro::Task<JSONValue> APIRequests::sendRequest(
    QByteArray method, QString path, QMap<QString, QString> query, std::optional<JSONValue> body)
{
    const QUrl url = requestUrl(path, query);
    const QByteArray payload = body ? body->encode() : QByteArray();
    const bool post = method == "POST";
    int attempt = 0;
    bool refreshed = false;
    for (;;) {
        // Asked for again on every pass. Once a 401 has set the flag it stays set, so later
        // retries of this call force a refresh too.
        const QString token = co_await m_auth.accessToken(refreshed);
        QNetworkRequest request(url);
        request.setTransferTimeout(static_cast<int>(m_timeLimit.count()));
        request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
        if (m_tls) {
            request.setSslConfiguration(*m_tls);
        }
        if (body) {
            request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
        }
        // The API does not redirect: a redirect comes back as an error answer, so the token never goes elsewhere.
        const Answer answer = co_await HTTPExchange::send(m_session, request, method, payload, maximumAnswerBytes);

        // Applies to POST as well. A second 401 is not retryable and ends in the throw below.
        if (answer.status == 401 && !refreshed) {
            refreshed = true;
            continue;
        }
        // The wait is computed before the count goes up, which gives one step and then two. When
        // the retries are used up, the answer falls through to the checks below.
        if (!post && attempt < maximumRetries && isRetryable(answer)) {
            co_await QCoro::sleepFor(retryStep * (attempt + 1));
            ++attempt;
            continue;
        }
        if (isGoneAfterRetriedDelete(method, attempt, answer.status)) {
            co_return JSONValue();
        }
        if (answer.status >= 200 && answer.status <= 299) {
            co_return answer.body.isEmpty() ? JSONValue() : JSONValue::decode(answer.body);
        }
        throw apiError(answer);
    }
}

QCoro::Task<APIRequests::Pages> APIRequests::fetchAllPages(QString path, QMap<QString, QString> query)
{
    Pages pages;
    QSet<QString> seenTokens;
    // Counting from 1 makes count the number of pages fetched: page 200 may still end the list,
    // but if it names a further page the list fails.
    for (int count = 1;; ++count) {
        const JSONValue page = co_await sendRequest(QByteArrayLiteral("GET"), path, query);
        if (const auto* items = page.arrayMember(QStringLiteral("items"))) {
            pages.items.append(*items);
        }
        if (!pages.accessRole) {
            pages.accessRole = page.stringMember(QStringLiteral("accessRole"));
        }
        const auto next = page.stringMember(QStringLiteral("nextPageToken"));
        if (!next) {
            co_return pages;
        }
        // A server that hands out the same token again, or never stops, must not hold the caller forever.
        if (seenTokens.contains(*next) || count >= maximumPages) {
            throw APIError(0, localized("Google の一覧が終わりません。しばらくしてからもう一度試してください"));
        }
        seenTokens.insert(*next);
        // Replaces the previous token; the other parameters stay the same for every page.
        query.insert(QStringLiteral("pageToken"), *next);
    }
}

// Encoding "/" and "#" keeps an id from splitting the path or starting a fragment: "a#b/c" becomes
// "a%23b%2Fc".
QString APIRequests::escapedId(const QString& id)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(id, QByteArrayLiteral("@")));
}

QString APIRequests::eventsPath(const QString& calendarId)
{
    return QStringLiteral("/calendars/") + escapedId(calendarId) + QStringLiteral("/events");
}

QString APIRequests::eventPath(const QString& calendarId, const QString& eventId)
{
    return eventsPath(calendarId) + QLatin1Char('/') + escapedId(eventId);
}

} // namespace nivlet
