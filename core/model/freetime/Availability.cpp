#include "core/model/freetime/Availability.h"

#include "core/model/records/ResponseStatus.h"

#include <algorithm>

namespace nivlet::Availability {

QList<Interval> common(const QMap<QString, QList<CalEvent>>& eventsByCalendar, const QList<QString>& calendarIds,
    Interval range, const GregorianCalendar& calendar, const AvailabilityRules& rules)
{
    if (calendarIds.isEmpty() || !(range.duration() > 0)) {
        return {};
    }
    const TitleMarks marks(rules.unavailableTitleMarks);
    QList<Interval> busy;
    for (const auto& calendarId : calendarIds) {
        const auto found = eventsByCalendar.constFind(calendarId);
        if (found == eventsByCalendar.cend()) {
            continue;
        }
        for (const auto& event : *found) {
            if (!rules.blocksOwner(event, marks)) {
                continue;
            }
            const auto start = event.startDate(calendar);
            const auto end = event.endDate(calendar);
            if (!start || !end || !(*end > *start)) {
                continue;
            }
            if (*start < range.end && *end > range.start) {
                busy.append({ std::max(*start, range.start), std::min(*end, range.end) });
            }
        }
    }
    return gaps(range, std::move(busy));
}

QList<Interval> gaps(Interval in, QList<Interval> busy)
{
    std::stable_sort(busy.begin(), busy.end(), [](const Interval& a, const Interval& b) {
        return a.start < b.start || (a.start == b.start && a.end < b.end);
    });
    QList<Interval> merged;
    for (const auto& interval : busy) {
        if (!merged.isEmpty() && !(interval.start > merged.last().end)) {
            merged.last().end = std::max(merged.last().end, interval.end);
        } else {
            merged.append(interval);
        }
    }
    // Busy time outside the window only moves the cursor, so nothing is emitted beyond either edge.
    QList<Interval> free;
    Instant cursor = in.start;
    for (const auto& interval : merged) {
        const Instant stop = std::min(interval.start, in.end);
        if (cursor < stop) {
            free.append({ cursor, stop });
        }
        cursor = std::max(cursor, interval.end);
    }
    if (cursor < in.end) {
        free.append({ cursor, in.end });
    }
    return free;
}

QList<Interval> clip(const QList<Interval>& intervals, const WorkingHours& to, const WeekCalendar& week,
    std::optional<Instant> notBefore)
{
    if (to.startMinutes >= to.endMinutes) {
        return {};
    }
    const auto& calendar = week.calendar;
    QList<Interval> pieces;
    for (const auto& interval : intervals) {
        for (Instant day = calendar.startOfDay(interval.start); day < interval.end;) {
            if (to.includeWeekends || week.weekdayIndex(day) < 5) {
                Instant start = std::max(week.date(day, to.startMinutes), interval.start);
                if (notBefore) {
                    start = std::max(start, *notBefore);
                }
                const Instant end = std::min(week.date(day, to.endMinutes), interval.end);
                if (end > start) {
                    pieces.append({ start, end });
                }
            }
            // The next day's start, not the same wall-clock time: a day whose midnight was skipped starts late.
            const Instant next = calendar.startOfDay(calendar.addingDays(day, 1));
            if (!(next > day)) {
                break; // the edge of the calendar's range
            }
            day = next;
        }
    }
    return pieces;
}

QList<Interval> slots(const QList<Interval>& intervals, int minimumMinutes)
{
    const double minimumSeconds = minimumMinutes * 60.0 - 0.5;
    QList<Interval> kept;
    for (const auto& interval : intervals) {
        if (interval.duration() >= minimumSeconds) {
            kept.append(interval);
        }
    }
    return kept;
}

bool isFree(const QList<CalEvent>& events, Instant start, Instant end, const GregorianCalendar& calendar)
{
    if (!(end > start)) {
        return false;
    }
    for (const auto& event : events) {
        if (event.transparency == u"transparent") {
            continue;
        }
        const Attendee* self = event.selfAttendee();
        if (self && self->responseStatus == rawValue(ResponseStatus::declined)) {
            continue;
        }
        const auto eventStart = event.startDate(calendar);
        const auto eventEnd = event.endDate(calendar);
        if (!eventStart || !eventEnd) {
            continue;
        }
        if (*eventStart < end && *eventEnd > start) {
            return false;
        }
    }
    return true;
}

} // namespace nivlet::Availability
