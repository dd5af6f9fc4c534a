#pragma once

#include "core/model/records/CalendarInfo.h"
#include "core/model/time/Instant.h"
#include "core/model/time/WeekCalendar.h"
#include "core/service/CalendarService.h"

#include <QList>
#include <QString>

#include <memory>

namespace nivlet {

// The calendar back end of demo mode: the sample week of DemoData in memory, with one outside guest whose events
// cannot be read and who is visible only as free/busy. Changes last until the service is destroyed.
//
// Every operation runs on the global thread pool and resumes on the caller's thread. The store is guarded by one
// mutex, taken before the shared date parser's lock and never after it. An operation in flight keeps the store
// alive, so the service may be destroyed while one runs.
class DemoCalendarService final : public CalendarService {
public:
    // The demo user's address: the id of the user's own demo calendar and the user's entry in every guest list.
    static inline const QString me = QStringLiteral("demo@example.com");

    // Places the sample events in the week that contains `now`; `now` itself is not kept.
    DemoCalendarService(Instant now, WeekCalendar week);
    ~DemoCalendarService() override;

    const WeekCalendar& week() const;
    const QList<CalendarInfo>& calendars() const;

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

private:
    struct State;
    std::shared_ptr<State> m_state;
};

} // namespace nivlet
