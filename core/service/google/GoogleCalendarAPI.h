#pragma once

#include "core/model/recurrence/LoadedSeries.h"
#include "core/model/recurrence/Recurrence.h"
#include "core/service/AccessTokenProvider.h"
#include "core/service/CalendarService.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QTimeZone>
#include <QUrl>

#include <QCoroTask>

#include <optional>

class QNetworkAccessManager;

namespace nivlet {

// The client of the Google Calendar REST API, version 3. It runs on the event loop of the thread that owns the
// network session and keeps no state between calls, so any number of calls may run at once.
class GoogleCalendarAPI final : public CalendarService {
public:
    static QUrl defaultBase(); // https://www.googleapis.com/calendar/v3

    // `auth` and `session` must outlive the client and every call it has started.
    GoogleCalendarAPI(AccessTokenProvider& auth, QNetworkAccessManager* session, QUrl base = defaultBase());

    QCoro::Task<QList<CalendarInfo>> listCalendars() override;
    QCoro::Task<QList<CalendarEventsResult>> listEvents(
        QList<QString> calendarIds, Interval range, QTimeZone timeZone) override;
    QCoro::Task<QMap<QString, BusyOrError>> freeBusy(QList<QString> calendarIds, Interval range) override;
    QCoro::Task<CalEvent> createEvent(QString calendarId, JSONValue resource, bool sendUpdates) override;
    QCoro::Task<CalEvent> patchEvent(
        QString calendarId, QString eventId, JSONValue resource, bool sendUpdates, RecurrenceScope scope) override;
    QCoro::Task<> deleteEvent(QString calendarId, QString eventId, bool sendUpdates, RecurrenceScope scope) override;
    QCoro::Task<CalEvent> respond(
        QString calendarId, QString eventId, ResponseStatus status, bool sendUpdates) override;

    // The request layer under every operation.

    // Sends one request with the bearer token and returns the decoded answer (null for an empty one).
    // `path` is already percent-encoded and relative to the base. A 401 is answered once with a forced token
    // refresh; rate-limited and server errors of every method but POST are retried twice. A retried DELETE that
    // finds the event gone (404, 410) has succeeded: its earlier attempt did the work. Throws the token
    // provider's OAuthError, APIError for an error answer, NetworkError for a transport failure and JSONError
    // for a success answer that is not JSON.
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

    // Maps one event object of the API; missing members and members of another kind take fixed defaults.
    static CalEvent event(const JSONValue& from, const QString& calendarId);

    // One calendar's events in the range; never throws: a failure becomes the result's error code or text.
    QCoro::Task<CalendarEventsResult> fetchCalendarEvents(QString calendarId, Interval range, QTimeZone timeZone);

    // The largest answer body read; a larger one fails without being read further.
    static constexpr qint64 maximumAnswerBytes = 64 * 1024 * 1024;

    // Limits of one list: a page token seen twice, or more pages than this, ends it as an error.
    static constexpr int maximumPages = 200;

private:
    QCoro::Task<JSONValue> postFreeBusy(JSONValue body);

    // Reads one event as the API's JSON (null for an empty answer).
    QCoro::Task<JSONValue> getEvent(QString calendarId, QString eventId);
    // Reads an occurrence and its series' master; nothing when the event is no occurrence of a series.
    QCoro::Task<std::optional<LoadedSeries>> loadSeries(QString calendarId, QString eventId);
    // Where the series' recurrence ends when it is cut before the occurrence, and how the rest goes on; nothing
    // when a counted series has no occurrence before it. Lists the earlier occurrences only for counted rules.
    // Throws APIError 400 "invalid series" when the occurrence has no usable start.
    QCoro::Task<std::optional<Recurrence::SplitResult>> splitRecurrence(QString calendarId, LoadedSeries series);

    QUrl requestUrl(const QString& path, const QMap<QString, QString>& query) const;

    AccessTokenProvider& m_auth;
    QNetworkAccessManager* m_session;
    QUrl m_base;
};

} // namespace nivlet
