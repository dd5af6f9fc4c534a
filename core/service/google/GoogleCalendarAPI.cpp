#include "core/service/google/GoogleCalendarAPI.h"

#include "core/model/base/Localized.h"
#include "core/model/json/JSONError.h"
#include "core/model/json/JSONFields.h"
#include "core/model/recurrence/SeriesEdit.h"
#include "core/model/rules/CalendarIdCheck.h"
#include "core/model/time/ISO8601.h"
#include "core/service/HTTPExchange.h"
#include "core/service/NetworkError.h"
#include "core/service/OAuthError.h"

#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QSet>
#include <QStringDecoder>
#include <QUuid>

#include <QCoroTimer>

#include <chrono>

namespace nivlet {

using namespace std::chrono_literals;

namespace {

constexpr auto requestTimeout = 30s;
constexpr int maximumRetries = 2;
constexpr auto retryStep = 500ms;

using HTTPExchange::Answer;

// The standard phrase of a status code, for error answers whose body carries no message of its own.
QString statusText(int status)
{
    switch (status) {
    case 400:
        return QStringLiteral("bad request");
    case 401:
        return QStringLiteral("unauthorized");
    case 403:
        return QStringLiteral("forbidden");
    case 404:
        return QStringLiteral("not found");
    case 405:
        return QStringLiteral("method not allowed");
    case 409:
        return QStringLiteral("conflict");
    case 410:
        return QStringLiteral("no longer exists");
    case 412:
        return QStringLiteral("precondition failed");
    case 413:
        return QStringLiteral("request too large");
    case 429:
        return QStringLiteral("too many requests");
    case 500:
        return QStringLiteral("internal server error");
    case 501:
        return QStringLiteral("unimplemented");
    case 502:
        return QStringLiteral("bad gateway");
    case 503:
        return QStringLiteral("service unavailable");
    case 504:
        return QStringLiteral("gateway timed out");
    default:
        break;
    }
    if (status >= 300 && status < 400) {
        return QStringLiteral("redirected");
    }
    if (status >= 400 && status < 500) {
        return QStringLiteral("client error");
    }
    if (status >= 500 && status < 600) {
        return QStringLiteral("server error");
    }
    return QStringLiteral("unknown response");
}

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
    return method == "DELETE" && attempt > 0 && (status == 404 || status == 410);
}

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
        if (const auto* text = error->member(QStringLiteral("message")); text && text->ifString()) {
            message = *text->ifString();
        }
        const auto* errors = error->member(QStringLiteral("errors"));
        if (errors && errors->ifArray() && !errors->ifArray()->isEmpty()) {
            if (const auto* first = errors->ifArray()->first().member(QStringLiteral("reason"));
                first && first->ifString()) {
                reason = *first->ifString();
            }
        }
    }
    return APIError(answer.status, message, reason);
}

const JSONValue* stringMember(const JSONValue& object, const char* key)
{
    const auto* value = object.member(QLatin1StringView(key));
    return value && value->ifString() ? value : nullptr;
}

std::optional<QString> optionalString(const JSONValue& object, const char* key)
{
    if (const auto* value = stringMember(object, key)) {
        return *value->ifString();
    }
    return std::nullopt;
}

QString stringOr(const JSONValue& object, const char* key, QString fallback)
{
    if (const auto* value = stringMember(object, key)) {
        return *value->ifString();
    }
    return fallback;
}

bool flag(const JSONValue& object, const char* key)
{
    const auto* value = object.member(QLatin1StringView(key));
    return value && value->isTrue();
}

GTime gTime(const JSONValue* value)
{
    if (!value || !value->ifObject()) {
        return {};
    }
    return { optionalString(*value, "date"), optionalString(*value, "dateTime"), optionalString(*value, "timeZone") };
}

Attendee attendee(const JSONValue& value)
{
    Attendee result;
    result.email = stringOr(value, "email", {});
    result.displayName = optionalString(value, "displayName");
    result.responseStatus = optionalString(value, "responseStatus");
    result.organizer = flag(value, "organizer");
    result.isSelf = flag(value, "self");
    result.resource = flag(value, "resource");
    result.optional = flag(value, "optional");
    return result;
}

CalendarInfo calendarInfo(const JSONValue& item)
{
    CalendarInfo info;
    info.id = stringOr(item, "id", {});
    info.summary = stringOr(item, "summaryOverride", stringOr(item, "summary", info.id));
    info.backgroundColor = stringOr(item, "backgroundColor", QStringLiteral("#039be5"));
    info.foregroundColor = stringOr(item, "foregroundColor", QStringLiteral("#ffffff"));
    info.primary = flag(item, "primary");
    info.accessRole = stringOr(item, "accessRole", QStringLiteral("reader"));
    info.selected = flag(item, "selected"); // the API leaves it out for calendars the user hid
    return info;
}

constexpr qsizetype freeBusyChunkSize = 50;
constexpr auto freeBusyRetryDelay = 700ms;

// One calendar's entry of a free/busy answer: its busy intervals, or why there are none.
BusyOrError busyOf(const JSONValue& answer, const QString& id)
{
    const APIError notFound(404, QStringLiteral("notFound"), QStringLiteral("notFound"));
    const auto* calendars = answer.member(QStringLiteral("calendars"));
    const auto* entry = calendars ? calendars->member(id) : nullptr;
    if (!entry) {
        return notFound;
    }
    if (const auto* errors = entry->member(QStringLiteral("errors"));
        errors && errors->ifArray() && !errors->ifArray()->isEmpty()) {
        const auto reason = optionalString(errors->ifArray()->first(), "reason");
        return APIError(403, reason.value_or(QStringLiteral("error")), reason);
    }
    QList<Interval> busy;
    const auto* spans = entry->member(QStringLiteral("busy"));
    if (!spans || !spans->ifArray()) {
        return busy;
    }
    for (const auto& span : *spans->ifArray()) {
        const auto* start = stringMember(span, "start");
        const auto* end = stringMember(span, "end");
        const auto from = start ? ISO8601::parse(*start->ifString()) : std::nullopt;
        const auto to = end ? ISO8601::parse(*end->ifString()) : std::nullopt;
        if (from && to && *to > *from) {
            busy.append({ *from, *to });
        }
    }
    return busy;
}

// The ids that may be asked for, in order; every other id gets its error in `result` and is never sent.
QList<QString> sortOutInvalidIds(const QList<QString>& ids, QMap<QString, BusyOrError>& result)
{
    const APIError invalid(400, QStringLiteral("invalid id"));
    QList<QString> valid;
    for (const auto& id : ids) {
        if (isValidCalendarId(id)) {
            valid.append(id);
        } else {
            result.insert(id, invalid);
        }
    }
    return valid;
}

const QByteArray getMethod = QByteArrayLiteral("GET");
const QByteArray postMethod = QByteArrayLiteral("POST");
const QByteArray patchMethod = QByteArrayLiteral("PATCH");
const QByteArray deleteMethod = QByteArrayLiteral("DELETE");
const QString recurrenceKey = QStringLiteral("recurrence");

QMap<QString, QString> sendUpdatesQuery(bool sendUpdates)
{
    return { { QStringLiteral("sendUpdates"), sendUpdates ? QStringLiteral("all") : QStringLiteral("none") } };
}

JSONValue recurrenceBody(JSONValue recurrence)
{
    return JSONValue::Object { { recurrenceKey, std::move(recurrence) } };
}

// The zone the master's start names when the system knows it, else the system's own.
QTimeZone seriesZone(const JSONValue& master)
{
    const auto* start = master.member(QStringLiteral("start"));
    if (const auto name = start ? optionalString(*start, "timeZone") : std::nullopt) {
        const QTimeZone zone(name->toUtf8());
        if (zone.isValid()) {
            return zone;
        }
    }
    return QTimeZone::systemTimeZone();
}

} // namespace

QUrl GoogleCalendarAPI::defaultBase()
{
    return QUrl(QStringLiteral("https://www.googleapis.com/calendar/v3"));
}

GoogleCalendarAPI::GoogleCalendarAPI(AccessTokenProvider& auth, QNetworkAccessManager* session, QUrl base)
    : m_auth(auth)
    , m_session(session)
    , m_base(std::move(base))
{
}

QUrl GoogleCalendarAPI::requestUrl(const QString& path, const QMap<QString, QString>& query) const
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
    return QUrl::fromEncoded(encoded, QUrl::StrictMode);
}

QCoro::Task<JSONValue> GoogleCalendarAPI::sendRequest(
    QByteArray method, QString path, QMap<QString, QString> query, std::optional<JSONValue> body)
{
    const QUrl url = requestUrl(path, query);
    const QByteArray payload = body ? body->encode() : QByteArray();
    const bool post = method == "POST";
    int attempt = 0;
    bool refreshed = false;
    for (;;) {
        const QString token = co_await m_auth.accessToken(refreshed);
        QNetworkRequest request(url);
        request.setTransferTimeout(static_cast<int>(std::chrono::milliseconds(requestTimeout).count()));
        request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
        if (body) {
            request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
        }
        // The API does not redirect: a redirect comes back as an error answer, so the token never goes elsewhere.
        const Answer answer = co_await HTTPExchange::send(m_session, request, method, payload, maximumAnswerBytes);

        if (answer.status == 401 && !refreshed) {
            refreshed = true;
            continue;
        }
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

QCoro::Task<GoogleCalendarAPI::Pages> GoogleCalendarAPI::fetchAllPages(QString path, QMap<QString, QString> query)
{
    Pages pages;
    QSet<QString> seenTokens;
    for (int count = 1;; ++count) {
        const JSONValue page = co_await sendRequest(QByteArrayLiteral("GET"), path, query);
        if (const auto* items = page.member(QStringLiteral("items")); items && items->ifArray()) {
            pages.items.append(*items->ifArray());
        }
        if (!pages.accessRole) {
            pages.accessRole = optionalString(page, "accessRole");
        }
        const auto next = optionalString(page, "nextPageToken");
        if (!next) {
            co_return pages;
        }
        // A server that hands out the same token again, or never stops, must not hold the caller forever.
        if (seenTokens.contains(*next) || count >= maximumPages) {
            throw APIError(0, localized("Google の一覧が終わりません。しばらくしてからもう一度試してください"));
        }
        seenTokens.insert(*next);
        query.insert(QStringLiteral("pageToken"), *next);
    }
}

QString GoogleCalendarAPI::escapedId(const QString& id)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(id, QByteArrayLiteral("@")));
}

QString GoogleCalendarAPI::eventsPath(const QString& calendarId)
{
    return QStringLiteral("/calendars/") + escapedId(calendarId) + QStringLiteral("/events");
}

QString GoogleCalendarAPI::eventPath(const QString& calendarId, const QString& eventId)
{
    return eventsPath(calendarId) + QLatin1Char('/') + escapedId(eventId);
}

CalEvent GoogleCalendarAPI::event(const JSONValue& from, const QString& calendarId)
{
    CalEvent result;
    result.id = stringOr(from, "id", QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper());
    result.calendarId = calendarId;
    result.summary = stringOr(from, "summary", {});
    if (result.summary.isEmpty()) {
        result.summary = localized("(タイトルなし)");
    }
    result.start = gTime(from.member(QStringLiteral("start")));
    result.end = gTime(from.member(QStringLiteral("end")));
    result.colorId = optionalString(from, "colorId");
    result.location = stringOr(from, "location", {});
    result.description = stringOr(from, "description", {});
    if (const auto* attendees = from.member(QStringLiteral("attendees")); attendees && attendees->ifArray()) {
        result.attendees.reserve(attendees->ifArray()->size());
        for (const auto& element : *attendees->ifArray()) {
            result.attendees.append(attendee(element));
        }
    }
    if (const auto* organizer = from.member(QStringLiteral("organizer"))) {
        result.organizerEmail = optionalString(*organizer, "email");
    }
    result.recurringEventId = optionalString(from, "recurringEventId");
    result.htmlLink = optionalString(from, "htmlLink");
    result.hangoutLink = optionalString(from, "hangoutLink");
    result.eventType = optionalString(from, "eventType");
    result.transparency = optionalString(from, "transparency");
    return result;
}

QCoro::Task<QList<CalendarInfo>> GoogleCalendarAPI::listCalendars()
{
    // Built before the co_await: g++ 12 rejects string literals inside an awaited call's arguments.
    const QString path = QStringLiteral("/users/me/calendarList");
    const QMap<QString, QString> query { { QStringLiteral("maxResults"), QStringLiteral("250") } };
    const Pages pages = co_await fetchAllPages(path, query);
    QList<CalendarInfo> calendars;
    calendars.reserve(pages.items.size());
    for (const auto& item : pages.items) {
        calendars.append(calendarInfo(item));
    }
    co_return calendars;
}

QCoro::Task<QList<CalendarEventsResult>> GoogleCalendarAPI::listEvents(
    QList<QString> calendarIds, Interval range, QTimeZone timeZone)
{
    // Tasks start at once: every calendar's requests are under way before the first result is awaited.
    std::vector<QCoro::Task<CalendarEventsResult>> children;
    children.reserve(calendarIds.size());
    for (const auto& id : calendarIds) {
        children.push_back(fetchCalendarEvents(id, range, timeZone));
    }
    QList<CalendarEventsResult> results;
    results.reserve(calendarIds.size());
    for (auto& child : children) {
        results.append(co_await child);
    }
    co_return results;
}

QCoro::Task<CalendarEventsResult> GoogleCalendarAPI::fetchCalendarEvents(
    QString calendarId, Interval range, QTimeZone timeZone)
{
    CalendarEventsResult result { calendarId, std::nullopt, std::nullopt, false };
    if (!isValidCalendarId(calendarId)) {
        result.error = QStringLiteral("invalid id");
        co_return result;
    }
    const QMap<QString, QString> query {
        { QStringLiteral("timeMin"), ISO8601::utcString(range.start) },
        { QStringLiteral("timeMax"), ISO8601::utcString(range.end) },
        { QStringLiteral("singleEvents"), QStringLiteral("true") },
        { QStringLiteral("orderBy"), QStringLiteral("startTime") },
        { QStringLiteral("maxResults"), QStringLiteral("2500") },
        { QStringLiteral("timeZone"), QString::fromUtf8(timeZone.id()) },
    };
    try {
        const Pages pages = co_await fetchAllPages(eventsPath(calendarId), query);
        const bool busyOnly = pages.accessRole == QStringLiteral("freeBusyReader");
        QList<CalEvent> events;
        events.reserve(pages.items.size());
        for (const auto& item : pages.items) {
            const auto* status = item.member(QStringLiteral("status"));
            if (status && status->ifString() && *status->ifString() == QStringLiteral("cancelled")) {
                continue;
            }
            CalEvent event = GoogleCalendarAPI::event(item, calendarId);
            if (busyOnly) {
                event.summary.clear();
                event.isBusyBlock = true;
            }
            events.append(std::move(event));
        }
        result.events = std::move(events);
    } catch (const APIError& error) {
        result.error = error.isAccessDenied() ? QStringLiteral("noAccess") : error.message;
    } catch (const OAuthError& error) {
        const bool signedOut
            = error.code() == OAuthError::Code::notSignedIn || error.code() == OAuthError::Code::sessionExpired;
        result.error = signedOut ? QStringLiteral("auth") : error.localizedDescription();
    } catch (const NivletError& error) {
        result.error = error.localizedDescription();
    } catch (const std::exception& error) {
        result.error = QString::fromLocal8Bit(error.what());
    }
    co_return result;
}

QCoro::Task<QMap<QString, BusyOrError>> GoogleCalendarAPI::freeBusy(QList<QString> calendarIds, Interval range)
{
    QMap<QString, BusyOrError> result;
    const QList<QString> valid = sortOutInvalidIds(calendarIds, result);
    const QString timeMin = ISO8601::utcString(range.start);
    const QString timeMax = ISO8601::utcString(range.end);
    for (qsizetype first = 0; first < valid.size(); first += freeBusyChunkSize) {
        const QList<QString> chunk = valid.mid(first, freeBusyChunkSize);
        JSONValue::Array items;
        for (const auto& id : chunk) {
            items.append(JSONValue::Object { { QStringLiteral("id"), id } });
        }
        const JSONValue body = JSONValue::Object {
            { QStringLiteral("timeMin"), timeMin },
            { QStringLiteral("timeMax"), timeMax },
            { QStringLiteral("items"), items },
        };
        std::optional<JSONValue> answer;
        std::optional<APIError> failure;
        try {
            answer = co_await postFreeBusy(body);
        } catch (const OAuthError&) {
            throw;
        } catch (const APIError& error) {
            failure = error;
        } catch (const NivletError& error) {
            failure = APIError(0, error.localizedDescription());
        } catch (const std::exception& error) {
            failure = APIError(0, QString::fromLocal8Bit(error.what()));
        }
        for (const auto& id : chunk) {
            result.insert(id, failure ? BusyOrError(*failure) : busyOf(*answer, id));
        }
    }
    co_return result;
}

QCoro::Task<JSONValue> GoogleCalendarAPI::postFreeBusy(JSONValue body)
{
    const QString path = QStringLiteral("/freeBusy");
    try {
        co_return co_await sendRequest(QByteArrayLiteral("POST"), path, {}, body);
    } catch (const APIError& error) {
        if (!(error.status >= 500 || error.isRateLimited())) {
            throw;
        }
    }
    // The request layer never resends a POST; a free/busy query changes nothing, so it gets one more try.
    co_await QCoro::sleepFor(freeBusyRetryDelay);
    co_return co_await sendRequest(QByteArrayLiteral("POST"), path, {}, body);
}

QCoro::Task<CalEvent> GoogleCalendarAPI::createEvent(QString calendarId, JSONValue resource, bool sendUpdates)
{
    const JSONValue answer
        = co_await sendRequest(postMethod, eventsPath(calendarId), sendUpdatesQuery(sendUpdates), resource.compacted());
    co_return event(answer, calendarId);
}

QCoro::Task<CalEvent> GoogleCalendarAPI::patchEvent(
    QString calendarId, QString eventId, JSONValue resource, bool sendUpdates, RecurrenceScope scope)
{
    const QMap<QString, QString> query = sendUpdatesQuery(sendUpdates);
    std::optional<LoadedSeries> series;
    if (scope != RecurrenceScope::this_) {
        series = co_await loadSeries(calendarId, eventId);
    }
    if (!series) {
        const JSONValue changed = co_await sendRequest(patchMethod, eventPath(calendarId, eventId), query, resource);
        co_return event(changed, calendarId);
    }

    const SeriesEdit edit { series->master, series->instance, resource };
    const QString masterPath = eventPath(calendarId, series->masterId);
    std::optional<Recurrence::SplitResult> split;
    if (scope == RecurrenceScope::following && !edit.isFirstInstance()) {
        split = co_await splitRecurrence(calendarId, *series);
    }
    if (!split) {
        const JSONValue changed = co_await sendRequest(patchMethod, masterPath, query, edit.allBody());
        co_return event(changed, calendarId);
    }

    const QMap<QString, QString> quiet = sendUpdatesQuery(false);
    co_await sendRequest(patchMethod, masterPath, quiet, recurrenceBody(JSONFields::stringArray(split->head)));
    std::exception_ptr creationFailure;
    try {
        const JSONValue created
            = co_await sendRequest(postMethod, eventsPath(calendarId), query, edit.tailEvent(split->tail));
        co_return event(created, calendarId);
    } catch (...) {
        creationFailure = std::current_exception();
    }

    // The master is cut short and no series continues it: give the master its recurrence back.
    const JSONValue* loaded = series->master.member(recurrenceKey);
    const JSONValue restored = loaded ? *loaded : JSONValue(JSONValue::Array {});
    bool undone = false;
    try {
        co_await sendRequest(patchMethod, masterPath, quiet, recurrenceBody(restored));
        undone = true;
    } catch (...) {
        // Both errors give way to the one that tells the user the series needs looking at.
    }
    if (!undone) {
        throw APIError(0,
            localized("繰り返し予定の変更に失敗し、元に戻すこともできませんでした。Google "
                      "カレンダーでシリーズを確認してください"));
    }
    std::rethrow_exception(creationFailure);
}

QCoro::Task<> GoogleCalendarAPI::deleteEvent(
    QString calendarId, QString eventId, bool sendUpdates, RecurrenceScope scope)
{
    const QMap<QString, QString> query = sendUpdatesQuery(sendUpdates);
    std::optional<LoadedSeries> series;
    if (scope != RecurrenceScope::this_) {
        series = co_await loadSeries(calendarId, eventId);
    }
    if (!series) {
        co_await sendRequest(deleteMethod, eventPath(calendarId, eventId), query);
        co_return;
    }

    const QString masterPath = eventPath(calendarId, series->masterId);
    const SeriesEdit edit { series->master, series->instance, JSONValue() };
    std::optional<Recurrence::SplitResult> split;
    if (scope == RecurrenceScope::following && !edit.isFirstInstance()) {
        split = co_await splitRecurrence(calendarId, *series);
    }
    if (split) {
        // Ending the series before the occurrence removes it and every later one; nothing continues it.
        co_await sendRequest(patchMethod, masterPath, query, recurrenceBody(JSONFields::stringArray(split->head)));
    } else {
        co_await sendRequest(deleteMethod, masterPath, query);
    }
}

QCoro::Task<CalEvent> GoogleCalendarAPI::respond(
    QString calendarId, QString eventId, ResponseStatus status, bool sendUpdates)
{
    const JSONValue current = co_await getEvent(calendarId, eventId);
    JSONValue::Array attendees;
    if (const auto* list = current.member(QStringLiteral("attendees")); list && list->ifArray()) {
        attendees = *list->ifArray();
    }
    bool answered = false;
    for (auto& element : attendees) {
        const auto* attendee = element.ifObject();
        const auto* self = attendee ? element.member(QStringLiteral("self")) : nullptr;
        if (!self || !self->isTrue()) {
            continue;
        }
        JSONValue::Object changed = *attendee;
        changed.insert(QStringLiteral("responseStatus"), rawValue(status));
        element = std::move(changed);
        answered = true;
    }
    if (!answered) {
        throw APIError(400, localized("この予定に自分は招待されていません"));
    }
    const JSONValue body = JSONValue::Object { { QStringLiteral("attendees"), std::move(attendees) } };
    const JSONValue changed
        = co_await sendRequest(patchMethod, eventPath(calendarId, eventId), sendUpdatesQuery(sendUpdates), body);
    co_return event(changed, calendarId);
}

QCoro::Task<JSONValue> GoogleCalendarAPI::getEvent(QString calendarId, QString eventId)
{
    co_return co_await sendRequest(getMethod, eventPath(calendarId, eventId), {});
}

QCoro::Task<std::optional<LoadedSeries>> GoogleCalendarAPI::loadSeries(QString calendarId, QString eventId)
{
    const JSONValue instance = co_await getEvent(calendarId, eventId);
    const auto masterRef = optionalString(instance, "recurringEventId");
    if (!masterRef) {
        co_return std::nullopt;
    }
    const JSONValue master = co_await getEvent(calendarId, *masterRef);
    const QString masterId = stringOr(master, "id", *masterRef);
    co_return LoadedSeries { instance, master, masterId };
}

QCoro::Task<std::optional<Recurrence::SplitResult>> GoogleCalendarAPI::splitRecurrence(
    QString calendarId, LoadedSeries series)
{
    const Recurrence::Lines lines = SeriesEdit::recurrenceLines(series.master);
    const SeriesEdit edit { series.master, series.instance, JSONValue() };
    const auto splitAt = edit.splitAt();
    if (!splitAt) {
        throw APIError(400, QStringLiteral("invalid series"));
    }
    const QTimeZone zone = seriesZone(series.master);
    const bool allDay = edit.masterIsAllDay();
    if (!Recurrence::usesCount(lines)) {
        co_return Recurrence::split(lines, *splitAt, allDay, 0, zone);
    }

    // A counted rule keeps its count only when the occurrences before the cut are known, cancelled ones included.
    const QString path = eventPath(calendarId, series.masterId) + QStringLiteral("/instances");
    const QMap<QString, QString> query {
        { QStringLiteral("timeMax"), ISO8601::utcString(*splitAt) },
        { QStringLiteral("maxResults"), QStringLiteral("2500") },
        { QStringLiteral("showDeleted"), QStringLiteral("true") },
    };
    const Pages earlier = co_await fetchAllPages(path, query);
    qint64 countBefore = 0;
    for (const auto& item : earlier.items) {
        // Where the series placed the item, by the same rule as the split point.
        const auto at = SeriesEdit { JSONValue(), item, JSONValue() }.splitAt();
        if (at && *at < *splitAt) {
            ++countBefore;
        }
    }
    countBefore += Recurrence::exdatesBefore(lines, *splitAt, zone);
    if (countBefore == 0) {
        co_return std::nullopt;
    }
    co_return Recurrence::split(lines, *splitAt, allDay, countBefore, zone);
}

} // namespace nivlet
