#pragma once

#include "core/model/records/BusyFacts.h"
#include "core/model/records/CalEvent.h"
#include "core/model/time/GregorianCalendar.h"
#include "core/model/time/Instant.h"

#include <QList>
#include <QMap>
#include <QString>

#include <vector>

namespace nivlet {

// An event's two instants, read once in the week's calendar.
struct EventTimes {
    Instant start;
    Instant end;
    bool readable = false; // both times read; an event without them takes part in nothing
    bool isAllDay = false;

    static EventTimes of(const CalEvent& event, const GregorianCalendar& calendar);

    friend bool operator==(const EventTimes&, const EventTimes&) = default;
};

// A loaded week's events by calendar, each with its instants, key and busy facts found once as it enters: the form that
// the free-time computation and the layout work on.
class WeekEvents {
public:
    struct Calendar {
        QList<CalEvent> events;
        std::vector<EventTimes> times; // of events[i]
        std::vector<BusyFacts> busy; // of events[i]
        QList<QString> keys; // events[i].key()
        bool oneCalendarId = true; // every event names the same calendar id
    };
    // One event held here: the calendar's entry and the event's place in it.
    struct Pick {
        const Calendar* calendar;
        qsizetype index;
    };

    explicit WeekEvents(const GregorianCalendar& calendar);
    WeekEvents(const QMap<QString, QList<CalEvent>>& eventsByCalendar, const GregorianCalendar& calendar);

    const GregorianCalendar& calendar() const { return m_calendar; }

    // Replaces the events held for the calendar.
    void insert(const QString& calendarId, QList<CalEvent> events);
    void remove(const QString& calendarId);
    // The calendar's events, or null when none were inserted for it.
    const Calendar* find(const QString& calendarId) const;
    QList<QString> calendarIds() const; // in id order
    qsizetype eventCount() const;

private:
    GregorianCalendar m_calendar;
    QMap<QString, Calendar> m_calendars;
};

} // namespace nivlet
