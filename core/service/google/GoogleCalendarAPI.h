#pragma once

#include "core/model/recurrence/LoadedSeries.h"
#include "core/model/recurrence/Recurrence.h"
#include "core/service/AccessTokenProvider.h"
#include "core/service/CalendarService.h"
#include "core/service/google/APIRequests.h"

#include <QList>
#include <QMap>
#include <QSslConfiguration>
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

    // TLS settings for every request in place of the system's, e.g. to trust a test server's own certificate.
    // HTTP/2 is still negotiated over them.
    void setTlsConfiguration(const QSslConfiguration& configuration);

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

    // The request layer every operation goes through.
    APIRequests& requests() { return m_requests; }

    // One calendar's events in the range; never throws: a failure becomes the result's error code or text.
    QCoro::Task<CalendarEventsResult> fetchCalendarEvents(QString calendarId, Interval range, QTimeZone timeZone);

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

    APIRequests m_requests;
};

} // namespace nivlet
