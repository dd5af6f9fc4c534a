/*
 * Carries out the calendar operations by building paths and bodies, sending them through
 * m_requests and turning the answers into records. Reads over several calendars report failures
 * per calendar, while changes to events throw. A change with a scope other than this_ first loads
 * the occurrence and its master through loadSeries. Scope following then asks splitRecurrence
 * where to cut, unless the occurrence is the first. patchEvent cuts the master before it creates
 * the continuing series, and puts the old recurrence back if that creation fails.
 */
#include "core/service/google/GoogleCalendarAPI.h"

#include "core/model/base/Localized.h"
#include "core/model/json/JSONFields.h"
#include "core/model/records/APIEvent.h"
#include "core/model/recurrence/SeriesEdit.h"
#include "core/model/rules/CalendarIdCheck.h"
#include "core/model/time/ISO8601.h"
#include "core/service/CalendarFailureOf.h"
#include "core/service/NetworkError.h"
#include "core/service/OAuthError.h"

#include <QCoroTimer>

#include <chrono>

namespace nivlet {

using namespace std::chrono_literals;

namespace {

// The name falls back in steps: the user's own override, then the calendar's summary, then the id.
// Missing colours and a missing role get fixed defaults, so a sparse entry still gives a usable
// record.
CalendarInfo calendarInfo(const JSONValue& item)
{
    CalendarInfo info;
    info.id = item.stringMember(QStringLiteral("id")).value_or(QString());
    info.summary = item.stringMember(QStringLiteral("summaryOverride"))
                       .value_or(item.stringMember(QStringLiteral("summary")).value_or(info.id));
    info.backgroundColor = item.stringMember(QStringLiteral("backgroundColor")).value_or(QStringLiteral("#039be5"));
    info.foregroundColor = item.stringMember(QStringLiteral("foregroundColor")).value_or(QStringLiteral("#ffffff"));
    info.primary = item.isTrueMember(QStringLiteral("primary"));
    info.accessRole = item.stringMember(QStringLiteral("accessRole")).value_or(QStringLiteral("reader"));
    info.selected = item.isTrueMember(QStringLiteral("selected")); // the API leaves it out for calendars the user hid
    return info;
}

constexpr qsizetype freeBusyChunkSize = 50;
constexpr auto freeBusyRetryDelay = 700ms;

// One calendar's entry of a free/busy answer: its busy intervals, or why there are none.
BusyOrError busyOf(const JSONValue& answer, const QString& id)
{
    APIError notFound = APIError::freeBusyNotFound();
    const auto* calendars = answer.member(QStringLiteral("calendars"));
    const auto* entry = calendars ? calendars->member(id) : nullptr;
    // An id the answer does not mention is an error, not a free calendar; otherwise missing data
    // would look like open time.
    if (!entry) {
        return notFound;
    }
    // Checked before the busy list, so an entry with errors is not read as free. The reason
    // doubles as the message, and the status is set to 403 here because the entry itself carries
    // none.
    if (const auto* errors = entry->arrayMember(QStringLiteral("errors")); errors && !errors->isEmpty()) {
        const auto reason = errors->first().stringMember(QStringLiteral("reason"));
        return APIError(403, reason.value_or(QStringLiteral("error")), reason);
    }
    QList<Interval> busy;
    const auto* spans = entry->member(QStringLiteral("busy"));
    // Here the calendar was answered for, so a missing busy list means no busy time.
    if (!spans || !spans->ifArray()) {
        return busy;
    }
    for (const auto& span : *spans->ifArray()) {
        const auto start = span.stringMember(QStringLiteral("start"));
        const auto end = span.stringMember(QStringLiteral("end"));
        const auto from = start ? ISO8601::parse(*start) : std::nullopt;
        const auto to = end ? ISO8601::parse(*end) : std::nullopt;
        // Drops spans with a missing or unreadable end point and those that are empty or reversed.
        // The rest keep the answer's order and are not merged.
        if (from && to && *to > *from) {
            busy.append({ *from, *to });
        }
    }
    return busy;
}

// The ids that may be asked for, in order; every other id gets its error in `result` and is never sent.
QList<QString> sortOutInvalidIds(const QList<QString>& ids, QMap<QString, BusyOrError>& result)
{
    const APIError invalid = APIError::invalidCalendarId();
    QList<QString> valid;
    // An id given twice stays twice in the list; the result map still ends up with one entry for
    // it.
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
    if (const auto name = start ? start->stringMember(QStringLiteral("timeZone")) : std::nullopt) {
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

// The provider and the session are only passed on, so both must outlive this object and its
// running calls.
GoogleCalendarAPI::GoogleCalendarAPI(AccessTokenProvider& auth, QNetworkAccessManager* session, QUrl base)
    : m_requests(auth, session, std::move(base))
{
}

void GoogleCalendarAPI::setTlsConfiguration(const QSslConfiguration& configuration)
{
    m_requests.setTlsConfiguration(configuration);
}

QCoro::Task<QList<CalendarInfo>> GoogleCalendarAPI::listCalendars()
{
    // Built before the co_await: g++ 12 rejects string literals inside an awaited call's arguments.
    const QString path = QStringLiteral("/users/me/calendarList");
    // This sets the size of a page, not of the whole list; fetchAllPages follows the remaining
    // pages.
    const QMap<QString, QString> query { { QStringLiteral("maxResults"), QStringLiteral("250") } };
    const APIRequests::Pages pages = co_await m_requests.fetchAllPages(path, query);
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
    // Awaiting in the order of calendarIds keeps the results in that order, whichever request
    // finishes first.
    for (auto& child : children) {
        results.append(co_await child);
    }
    co_return results;
}

// Reports failure in the result instead of throwing, so that one calendar's error does not cost
// listEvents the results of the others. An invalid id is answered without a request.
QCoro::Task<CalendarEventsResult> GoogleCalendarAPI::fetchCalendarEvents(
    QString calendarId, Interval range, QTimeZone timeZone)
{
    CalendarEventsResult result { calendarId, std::nullopt, std::nullopt, false };
    if (!isValidCalendarId(calendarId)) {
        result.error = CalendarFailure::invalidId();
        co_return result;
    }
    // singleEvents makes the server expand each series into its occurrences, and ordering by
    // startTime is accepted only together with it. Change the two together.
    const QMap<QString, QString> query {
        { QStringLiteral("timeMin"), ISO8601::utcString(range.start) },
        { QStringLiteral("timeMax"), ISO8601::utcString(range.end) },
        { QStringLiteral("singleEvents"), QStringLiteral("true") },
        { QStringLiteral("orderBy"), QStringLiteral("startTime") },
        { QStringLiteral("maxResults"), QStringLiteral("2500") },
        { QStringLiteral("timeZone"), QString::fromUtf8(timeZone.id()) },
    };
    try {
        const APIRequests::Pages pages = co_await m_requests.fetchAllPages(APIRequests::eventsPath(calendarId), query);
        // A list that names no role is treated as fully readable.
        const bool busyOnly = pages.accessRole == QStringLiteral("freeBusyReader");
        QList<CalEvent> events;
        events.reserve(pages.items.size());
        for (const auto& item : pages.items) {
            if (item.stringMember(QStringLiteral("status")) == QStringLiteral("cancelled")) {
                continue;
            }
            CalEvent event = APIEvent::event(item, calendarId);
            if (busyOnly) {
                // With free/busy access only the time is meaningful, so the title is emptied and
                // the flag marks the event as a plain block.
                event.summary.clear();
                event.isBusyBlock = true;
            }
            events.append(std::move(event));
        }
        // Set only after every page has arrived and every item is converted. A failure on a late
        // page therefore leaves the error alone, with no partial list.
        result.events = std::move(events);
    } catch (const std::exception& error) {
        result.error = calendarFailureOf(error);
    }
    co_return result;
}

// Every requested id ends up in the result, with its intervals or an error, unless an OAuthError
// ends the whole call.
QCoro::Task<QMap<QString, BusyOrError>> GoogleCalendarAPI::freeBusy(QList<QString> calendarIds, Interval range)
{
    QMap<QString, BusyOrError> result;
    const QList<QString> valid = sortOutInvalidIds(calendarIds, result);
    const QString timeMin = ISO8601::utcString(range.start);
    const QString timeMax = ISO8601::utcString(range.end);
    // Chunks go out one after another: 120 valid ids make requests of 50, 50 and 20. With no valid
    // id nothing is sent.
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
        // After the try block exactly one of these two is set, and the loop below relies on that
        // when it dereferences the answer.
        std::optional<JSONValue> answer;
        std::optional<APIError> failure;
        try {
            answer = co_await postFreeBusy(body);
        } catch (const OAuthError&) {
            // A sign-in failure concerns every calendar, so it goes to the caller instead of being
            // recorded for one chunk. This handler has to stay ahead of the general one, which
            // would turn it into an APIError.
            throw;
        } catch (const APIError& error) {
            failure = error;
        } catch (const std::exception& error) {
            // Status 0 marks a failure that came without an HTTP error status, such as a lost
            // connection or an unreadable answer.
            failure = APIError(0, errorText(error));
        }
        // A failed request marks only the ids of its own chunk; earlier and later chunks keep
        // their own results.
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
        co_return co_await m_requests.sendRequest(QByteArrayLiteral("POST"), path, {}, body);
    } catch (const APIError& error) {
        // A 503 or a rate limit leaves the handler normally and reaches the second try, while a
        // 400 goes straight to the caller. The wait stands after the handler because co_await is
        // not allowed inside one.
        if (!(error.status >= 500 || error.isRateLimited())) {
            throw;
        }
    }
    // The request layer never resends a POST; a free/busy query changes nothing, so it gets one more try.
    co_await QCoro::sleepFor(freeBusyRetryDelay);
    // A failure of this second try is passed on as it is.
    co_return co_await m_requests.sendRequest(QByteArrayLiteral("POST"), path, {}, body);
}

// Sent as a POST, which the request layer does not resend after a server error: the failed attempt
// may have created the event, and a repeat could make a second one.
QCoro::Task<CalEvent> GoogleCalendarAPI::createEvent(QString calendarId, JSONValue resource, bool sendUpdates)
{
    const JSONValue answer = co_await m_requests.sendRequest(
        postMethod, APIRequests::eventsPath(calendarId), sendUpdatesQuery(sendUpdates), resource.compacted());
    co_return APIEvent::event(answer, calendarId);
}

// Takes one of three routes. Scope this_, or an event outside any series, patches the event
// itself. The whole series, or following from its first occurrence, patches the master. Following
// from a later occurrence cuts the master and creates a second series, whose first form is what
// the caller gets back.
QCoro::Task<CalEvent> GoogleCalendarAPI::patchEvent(
    QString calendarId, QString eventId, JSONValue resource, bool sendUpdates, RecurrenceScope scope)
{
    const QMap<QString, QString> query = sendUpdatesQuery(sendUpdates);
    std::optional<LoadedSeries> series;
    if (scope != RecurrenceScope::this_) {
        series = co_await loadSeries(calendarId, eventId);
    }
    // Also reached with a wider scope when loadSeries finds that the event belongs to no series.
    if (!series) {
        const JSONValue changed = co_await m_requests.sendRequest(
            patchMethod, APIRequests::eventPath(calendarId, eventId), query, resource);
        co_return APIEvent::event(changed, calendarId);
    }

    const SeriesEdit edit { series->master, series->instance, resource };
    const QString masterPath = APIRequests::eventPath(calendarId, series->masterId);
    std::optional<Recurrence::SplitResult> split;
    // From the first occurrence on, "following" is the whole series; a split would leave a head
    // with nothing in it.
    if (scope == RecurrenceScope::following && !edit.isFirstInstance()) {
        split = co_await splitRecurrence(calendarId, *series);
    }
    // splitRecurrence can also come back empty, when a counted series has no occurrence before the
    // cut. The master is then changed as a whole.
    if (!split) {
        const JSONValue changed = co_await m_requests.sendRequest(patchMethod, masterPath, query, edit.allBody());
        co_return APIEvent::event(changed, calendarId);
    }

    // Cutting the master and restoring it notify nobody; the creation alone carries the caller's
    // choice, so guests are not told of a half-made change. If the cut itself throws, no second
    // series is created.
    const QMap<QString, QString> quiet = sendUpdatesQuery(false);
    co_await m_requests.sendRequest(
        patchMethod, masterPath, quiet, recurrenceBody(JSONFields::stringArray(split->head)));
    // The exception is kept in a variable because the repair below needs co_await, which a handler
    // may not contain.
    std::exception_ptr creationFailure;
    try {
        const JSONValue created = co_await m_requests.sendRequest(
            postMethod, APIRequests::eventsPath(calendarId), query, edit.tailEvent(split->tail));
        co_return APIEvent::event(created, calendarId);
    } catch (...) {
        creationFailure = std::current_exception();
    }

    // The master is cut short and no series continues it: give the master its recurrence back.
    const JSONValue* loaded = series->master.member(recurrenceKey);
    // Taken from the master as loaded before the cut. If it had no recurrence member, an empty
    // array stands in for it.
    const JSONValue restored = loaded ? *loaded : JSONValue(JSONValue::Array {});
    bool undone = false;
    try {
        co_await m_requests.sendRequest(patchMethod, masterPath, quiet, recurrenceBody(restored));
        undone = true;
    } catch (...) {
        // Both errors give way to the one that tells the user the series needs looking at.
    }
    if (!undone) {
        throw APIError(0,
            localized("繰り返し予定の変更に失敗し、元に戻すこともできませんでした。Google "
                      "カレンダーでシリーズを確認してください"));
    }
    // The master has its recurrence again, so the caller sees the error that stopped the creation.
    std::rethrow_exception(creationFailure);
}

// Chooses its route as patchEvent does: the event alone, the whole series through its master, or a
// cut before the occurrence.
QCoro::Task<> GoogleCalendarAPI::deleteEvent(
    QString calendarId, QString eventId, bool sendUpdates, RecurrenceScope scope)
{
    const QMap<QString, QString> query = sendUpdatesQuery(sendUpdates);
    std::optional<LoadedSeries> series;
    if (scope != RecurrenceScope::this_) {
        series = co_await loadSeries(calendarId, eventId);
    }
    if (!series) {
        co_await m_requests.sendRequest(deleteMethod, APIRequests::eventPath(calendarId, eventId), query);
        co_return;
    }

    const QString masterPath = APIRequests::eventPath(calendarId, series->masterId);
    // A deletion has no edited fields, so the resource is null; the edit serves only to tell
    // whether this is the first occurrence.
    const SeriesEdit edit { series->master, series->instance, JSONValue() };
    std::optional<Recurrence::SplitResult> split;
    if (scope == RecurrenceScope::following && !edit.isFirstInstance()) {
        split = co_await splitRecurrence(calendarId, *series);
    }
    // This single request is the entire change, so unlike the cut in patchEvent it carries the
    // caller's notification choice.
    if (split) {
        // Ending the series before the occurrence removes it and every later one; nothing continues it.
        co_await m_requests.sendRequest(
            patchMethod, masterPath, query, recurrenceBody(JSONFields::stringArray(split->head)));
    } else {
        // Covers the whole series, following from the first occurrence, and a counted series with
        // nothing before the cut.
        co_await m_requests.sendRequest(deleteMethod, masterPath, query);
    }
}

// Reads the event first because a patch replaces the attendee array as a whole: sending only the
// user's entry would remove everyone else.
QCoro::Task<CalEvent> GoogleCalendarAPI::respond(
    QString calendarId, QString eventId, ResponseStatus status, bool sendUpdates)
{
    const JSONValue current = co_await getEvent(calendarId, eventId);
    JSONValue::Array attendees;
    if (const auto* list = current.arrayMember(QStringLiteral("attendees"))) {
        attendees = *list;
    }
    bool answered = false;
    for (auto& element : attendees) {
        const auto* attendee = element.ifObject();
        if (!attendee || !element.isTrueMember(QStringLiteral("self"))) {
            continue;
        }
        // Changes a copy and then assigns it, since attendee points into the element being
        // replaced. The entry's other members are kept.
        JSONValue::Object changed = *attendee;
        changed.insert(QStringLiteral("responseStatus"), rawValue(status));
        element = std::move(changed);
        answered = true;
    }
    // Thrown before anything is sent, so an event without an entry for the user stays as it was.
    if (!answered) {
        throw APIError(400, localized("この予定に自分は招待されていません"));
    }
    const JSONValue body = JSONValue::Object { { QStringLiteral("attendees"), std::move(attendees) } };
    const JSONValue changed = co_await m_requests.sendRequest(
        patchMethod, APIRequests::eventPath(calendarId, eventId), sendUpdatesQuery(sendUpdates), body);
    co_return APIEvent::event(changed, calendarId);
}

// Returns the raw JSON, not a CalEvent, so that respond and the series edits can work on members
// in the form the server sent.
QCoro::Task<JSONValue> GoogleCalendarAPI::getEvent(QString calendarId, QString eventId)
{
    co_return co_await m_requests.sendRequest(getMethod, APIRequests::eventPath(calendarId, eventId), {});
}

// Needs two requests, one for the occurrence and one for the master it names. The result is empty
// when the event names no master.
QCoro::Task<std::optional<LoadedSeries>> GoogleCalendarAPI::loadSeries(QString calendarId, QString eventId)
{
    const JSONValue instance = co_await getEvent(calendarId, eventId);
    const auto masterRef = instance.stringMember(QStringLiteral("recurringEventId"));
    if (!masterRef) {
        co_return std::nullopt;
    }
    const JSONValue master = co_await getEvent(calendarId, *masterRef);
    // The id in the master's own answer is preferred; the occurrence's reference is the fallback.
    const QString masterId = master.stringMember(QStringLiteral("id")).value_or(*masterRef);
    co_return LoadedSeries { instance, master, masterId };
}

// Works out the recurrence for both sides of the cut without changing anything on the server. An
// empty result tells the caller to treat the series as a whole.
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
    // Without a count there is nothing to divide, so the occurrences are not fetched and 0 is
    // passed.
    if (!Recurrence::usesCount(lines)) {
        co_return Recurrence::split(lines, *splitAt, allDay, 0, zone);
    }

    // A counted rule keeps its count only when the occurrences before the cut are known, cancelled ones included.
    // They are told by where the series placed them: a time bound filters on the current start and would miss an
    // earlier occurrence moved past the cut. A counted RRULE bounds the list; only an endless one needs the bound.
    const QString path = APIRequests::eventPath(calendarId, series.masterId) + QStringLiteral("/instances");
    QMap<QString, QString> query {
        { QStringLiteral("maxResults"), QStringLiteral("2500") },
        { QStringLiteral("showDeleted"), QStringLiteral("true") },
    };
    // usesCount already held for all lines together. It is asked again for the RRULE lines alone,
    // so a count on another kind of line does not pass for a bounded series.
    QList<QString> rules;
    for (const auto& line : lines.value_or(QList<QString> {})) {
        if (Recurrence::parseContentLine(line).name == QLatin1String("RRULE")) {
            rules.append(line);
        }
    }
    if (!Recurrence::usesCount(rules)) {
        query.insert(QStringLiteral("timeMax"), ISO8601::utcString(*splitAt));
    }
    const APIRequests::Pages earlier = co_await m_requests.fetchAllPages(path, query);
    qint64 countBefore = 0;
    for (const auto& item : earlier.items) {
        // Where the series placed the item, by the same rule as the split point.
        const auto at = SeriesEdit { JSONValue(), item, JSONValue() }.splitAt();
        // Strictly earlier: the occurrence at the cut belongs to the later part. An item whose
        // place cannot be determined is not counted.
        if (at && *at < *splitAt) {
            ++countBefore;
        }
    }
    // Excluded dates use up the rule's count but are not among the listed occurrences. With a
    // count of 10, a cut at the fifth date and one excluded date before it, 3 listed plus 1
    // excluded give 4.
    countBefore += Recurrence::exdatesBefore(lines, *splitAt, zone);
    if (countBefore == 0) {
        co_return std::nullopt;
    }
    co_return Recurrence::split(lines, *splitAt, allDay, countBefore, zone);
}

} // namespace nivlet
