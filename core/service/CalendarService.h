#pragma once

#include "core/model/json/JSONValue.h"
#include "core/model/records/CalEvent.h"
#include "core/model/records/CalendarEventsResult.h"
#include "core/model/records/CalendarInfo.h"
#include "core/model/records/RecurrenceScope.h"
#include "core/model/records/ResponseStatus.h"
#include "core/model/time/Interval.h"
#include "core/service/APIError.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QTimeZone>

#include <QCoroTask>

#include <variant>

namespace nivlet {

// A calendar's busy intervals, or the error that kept them from being read.
using BusyOrError = std::variant<QList<Interval>, APIError>;

// The one interface through which the program reads and writes calendars.
// Every operation but listEvents throws on failure (APIError, OAuthError, NetworkError for transport failures).
class CalendarService {
public:
    virtual ~CalendarService() = default;

    virtual QCoro::Task<QList<CalendarInfo>> listCalendars() = 0;
    // One result per id, in the order of the ids; a calendar's failure is carried in its result.
    virtual QCoro::Task<QList<CalendarEventsResult>> listEvents(
        QList<QString> calendarIds, Interval range, QTimeZone timeZone)
        = 0;
    virtual QCoro::Task<QMap<QString, BusyOrError>> freeBusy(QList<QString> calendarIds, Interval range) = 0;
    virtual QCoro::Task<CalEvent> createEvent(QString calendarId, JSONValue resource, bool sendUpdates) = 0;
    virtual QCoro::Task<CalEvent> patchEvent(
        QString calendarId, QString eventId, JSONValue resource, bool sendUpdates, RecurrenceScope scope)
        = 0;
    virtual QCoro::Task<> deleteEvent(QString calendarId, QString eventId, bool sendUpdates, RecurrenceScope scope) = 0;
    virtual QCoro::Task<CalEvent> respond(QString calendarId, QString eventId, ResponseStatus status, bool sendUpdates)
        = 0;
};

} // namespace nivlet
