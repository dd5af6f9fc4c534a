/*
 * Turns bare intervals into events, one per interval and in input order, without merging or
 * dropping overlapping or empty ones. One calendar built from the zone serves for both ends of
 * every event.
 */
#include "core/model/freetime/BusyBlocks.h"

#include "core/model/time/GregorianCalendar.h"

#include <algorithm>
#include <cmath>

namespace nivlet {

namespace {

// Whole seconds, cut toward zero; held to a range where the conversion is defined.
qint64 truncatedSeconds(Instant instant)
{
    const double seconds = instant.secondsSince1970;
    // Converting a NaN or out-of-range double to an integer is undefined, hence the zero and the
    // clamp. -1.5 gives -1.
    return std::isnan(seconds) ? 0 : static_cast<qint64>(std::trunc(std::clamp(seconds, -1e15, 1e15)));
}

} // namespace

QList<CalEvent> busyBlocks(const QString& calendarId, const QList<Interval>& intervals, const QTimeZone& timeZone)
{
    const GregorianCalendar calendar(timeZone);
    QList<CalEvent> events;
    events.reserve(intervals.size());
    for (qsizetype index = 0; index < intervals.size(); ++index) {
        const auto& interval = intervals[index];
        CalEvent event;
        // The index keeps ids apart when intervals start in the same second: the third one,
        // starting at 1700000000.9, gets "busy-2-1700000000".
        event.id = QStringLiteral("busy-%1-%2").arg(index).arg(truncatedSeconds(interval.start));
        event.calendarId = calendarId;
        event.start = GTime::atInstant(interval.start, calendar, std::nullopt);
        event.end = GTime::atInstant(interval.end, calendar, std::nullopt);
        event.isBusyBlock = true;
        events.append(std::move(event));
    }
    return events;
}

} // namespace nivlet
