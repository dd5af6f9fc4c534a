/*
 * Holds a week's events by calendar and works out the derived facts as a calendar's list is
 * inserted, so that later lookups need no parsing. The lists inside an entry run parallel: one
 * index means the same event in all of them. Title verdicts are the exception, found when first
 * asked for and forgotten when the marks change.
 */
#include "core/model/records/WeekEvents.h"

#include <algorithm>

namespace nivlet {

// If either end does not read, both instants keep their defaults, so readable must be checked
// before using them.
EventTimes EventTimes::of(const CalEvent& event, const GregorianCalendar& calendar)
{
    const auto start = event.startDate(calendar);
    const auto end = event.endDate(calendar);
    if (!start || !end) {
        return { .isAllDay = event.isAllDay() };
    }
    return { .start = *start, .end = *end, .readable = true, .isAllDay = event.isAllDay() };
}

WeekEvents::WeekEvents(const GregorianCalendar& calendar)
    : m_calendar(calendar)
{
}

WeekEvents::WeekEvents(const QMap<QString, QList<CalEvent>>& eventsByCalendar, const GregorianCalendar& calendar)
    : m_calendar(calendar)
{
    for (auto it = eventsByCalendar.cbegin(); it != eventsByCalendar.cend(); ++it) {
        insert(it.key(), it.value());
    }
}

void WeekEvents::insert(const QString& calendarId, QList<CalEvent> events)
{
    Calendar entry;
    entry.times.reserve(size_t(events.size()));
    entry.busy.reserve(size_t(events.size()));
    entry.keys.reserve(events.size());
    for (const auto& event : std::as_const(events)) {
        entry.times.push_back(EventTimes::of(event, m_calendar));
        entry.busy.push_back(BusyFacts::of(event));
        entry.keys.append(event.key());
        entry.oneCalendarId = entry.oneCalendarId && event.calendarId == events.front().calendarId;
    }
    // A fresh entry starts with no verdicts, even if the marks stay the same. The list is moved
    // only after the loop above has read it.
    entry.titleMarked.assign(size_t(events.size()), -1);
    entry.events = std::move(events);
    m_calendars.insert_or_assign(calendarId, std::move(entry));
}

void WeekEvents::remove(const QString& calendarId)
{
    m_calendars.erase(calendarId);
}

const WeekEvents::Calendar* WeekEvents::find(const QString& calendarId) const
{
    const auto found = m_calendars.find(calendarId);
    return found == m_calendars.end() ? nullptr : &found->second;
}

QList<QString> WeekEvents::calendarIds() const
{
    QList<QString> ids;
    ids.reserve(qsizetype(m_calendars.size()));
    for (const auto& entry : m_calendars) {
        ids.append(entry.first);
    }
    std::sort(ids.begin(), ids.end());
    return ids;
}

qsizetype WeekEvents::eventCount() const
{
    qsizetype count = 0;
    for (const auto& [id, entry] : m_calendars) {
        count += entry.events.size();
    }
    return count;
}

bool WeekEvents::titleHoldsMark(const Calendar& calendar, qsizetype index, const QList<QString>& marks) const
{
    // The same storage means the same marks, because the copy held here makes Qt detach the
    // caller's list before a change. Equal texts in other storage keep the verdicts too. The check
    // for prepared marks covers the first call, when an empty list would already match.
    if (!m_preparedMarks || m_marks.constData() != marks.constData()) {
        if (!m_preparedMarks || m_marks != marks) {
            for (const auto& [id, entry] : m_calendars) {
                std::fill(entry.titleMarked.begin(), entry.titleMarked.end(), qint8(-1));
            }
            m_preparedMarks.emplace(marks);
        }
        m_marks = marks; // shared with the caller's list: the next call compares no texts
    }
    qint8& verdict = calendar.titleMarked[size_t(index)];
    if (verdict < 0) {
        verdict = qint8(m_preparedMarks->occursIn(calendar.events[index].summary));
    }
    return verdict != 0;
}

} // namespace nivlet
