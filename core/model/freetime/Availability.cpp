#include "core/model/freetime/Availability.h"

#include "core/model/base/BucketSort.h"
#include "core/model/records/ResponseStatus.h"

#include <algorithm>
#include <cmath>

namespace nivlet::Availability {

QList<Interval> common(
    const WeekEvents& events, const QList<QString>& calendarIds, Interval range, const AvailabilityRules& rules)
{
    if (calendarIds.isEmpty() || !(range.duration() > 0)) {
        return {};
    }
    QList<Interval> busy;
    for (const auto& calendarId : calendarIds) {
        const auto* calendar = events.find(calendarId);
        if (!calendar) {
            continue;
        }
        for (qsizetype i = 0; i < calendar->events.size(); ++i) {
            const EventTimes& times = calendar->times[size_t(i)];
            if (!times.readable || !(times.end > times.start)
                || !(times.start < range.end && times.end > range.start)) {
                continue; // cheaper than the busy rule, and independent of it
            }
            const auto decided = rules.blocksOwner(calendar->busy[size_t(i)]);
            if (decided ? *decided : events.titleHoldsMark(*calendar, i, rules.unavailableTitleMarks)) {
                busy.append({ std::max(times.start, range.start), std::min(times.end, range.end) });
            }
        }
    }
    return gaps(range, std::move(busy));
}

QList<Interval> common(const QMap<QString, QList<CalEvent>>& eventsByCalendar, const QList<QString>& calendarIds,
    Interval range, const GregorianCalendar& calendar, const AvailabilityRules& rules)
{
    WeekEvents events(calendar);
    for (const auto& calendarId : calendarIds) {
        const auto found = eventsByCalendar.constFind(calendarId);
        if (found != eventsByCalendar.cend() && !events.find(calendarId)) {
            events.insert(calendarId, *found);
        }
    }
    return common(events, calendarIds, range, rules);
}

QList<Interval> gaps(Interval in, QList<Interval> busy)
{
    // Instants that are not numbers give no strict order, where std::sort may run past the list and a merge sort
    // never does. With numbers only the starts need to be in order: intervals that start together merge into one
    // whatever their order.
    const auto earlier = [](const Interval& a, const Interval& b) {
        return a.start < b.start || (a.start == b.start && a.end < b.end);
    };
    const auto startsEarlier = [](const Interval& a, const Interval& b) { return a.start < b.start; };
    if (std::any_of(busy.cbegin(), busy.cend(), [](const Interval& interval) {
            return std::isnan(interval.start.secondsSince1970) || std::isnan(interval.end.secondsSince1970);
        })) {
        std::stable_sort(busy.begin(), busy.end(), earlier);
    } else {
        // A long list is spread by the minute of the window each interval starts in (those before it and after it
        // together at the ends) when the window is not much longer than the list.
        const double minutes = std::ceil(in.duration() / 60);
        if (busy.size() >= 512 && minutes > 0 && minutes <= 4 * double(busy.size())) {
            const auto last = size_t(minutes);
            const auto minute = [&in, last](const Interval& interval) -> size_t {
                const double elapsed = interval.start.secondsSince(in.start) / 60;
                return elapsed <= 0 ? 0 : (elapsed >= double(last) ? last : size_t(elapsed));
            };
            BucketScratch<Interval, QList<Interval>> scratch;
            bucketSort(busy, last + 1, minute, startsEarlier, scratch);
        } else {
            std::sort(busy.begin(), busy.end(), startsEarlier);
        }
    }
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

namespace {

// Transparent events and those the user declined never occupy anything.
bool canOccupy(const CalEvent& event)
{
    if (event.transparency == u"transparent") {
        return false;
    }
    const Attendee* self = event.selfAttendee();
    return !self || self->responseStatus != rawValue(ResponseStatus::declined);
}

} // namespace

bool isFree(const QList<CalEvent>& events, Instant start, Instant end, const GregorianCalendar& calendar)
{
    if (!(end > start)) {
        return false;
    }
    for (const auto& event : events) {
        if (!canOccupy(event)) {
            continue;
        }
        const auto times = EventTimes::of(event, calendar);
        if (times.readable && times.start < end && times.end > start) {
            return false;
        }
    }
    return true;
}

bool isFree(const WeekEvents& events, const QString& calendarId, Instant start, Instant end,
    const std::optional<QString>& leavingOutEventId)
{
    if (!(end > start)) {
        return false;
    }
    const auto* calendar = events.find(calendarId);
    if (!calendar) {
        return true;
    }
    for (qsizetype i = 0; i < calendar->events.size(); ++i) {
        const auto& event = calendar->events[i];
        const EventTimes& times = calendar->times[size_t(i)];
        if (leavingOutEventId && event.id == *leavingOutEventId) {
            continue;
        }
        if (times.readable && times.start < end && times.end > start && canOccupy(event)) {
            return false;
        }
    }
    return true;
}

} // namespace nivlet::Availability
