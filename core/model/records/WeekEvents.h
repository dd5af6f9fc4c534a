#pragma once

#include "core/model/base/TitleMarks.h"
#include "core/model/records/BusyFacts.h"
#include "core/model/records/CalEvent.h"
#include "core/model/time/GregorianCalendar.h"
#include "core/model/time/Instant.h"

#include <QList>
#include <QMap>
#include <QString>

#include <optional>
#include <unordered_map>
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
        // Whether events[i]'s title holds one of the marks last asked for: -1 while not yet read.
        mutable std::vector<qint8> titleMarked;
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

    // Whether the title of the calendar's event holds one of the marks, ignoring case. Each title is read once for
    // one list of marks: asking with another list forgets what was found.
    bool titleHoldsMark(const Calendar& calendar, qsizetype index, const QList<QString>& marks) const;

private:
    GregorianCalendar m_calendar;
    // Looked up for every shown calendar at every change; its elements stay where they are as others come and go.
    std::unordered_map<QString, Calendar> m_calendars;
    mutable QList<QString> m_marks; // what the calendars' verdicts were found for
    mutable std::optional<TitleMarks> m_preparedMarks;
};

} // namespace nivlet
