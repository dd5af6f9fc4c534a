/*
 * Builds the bands for a list of free intervals and the draft for a click on one. Each interval is
 * placed independently of the others, against the same timed segments and geometry. The draft
 * depends only on the interval and the current time, so it needs no placed band.
 */
#include "app/week/FreeBands.h"

#include "app/week/ChipPlacement.h"
#include "core/model/freetime/FreeLabel.h"

#include <algorithm>

namespace nivlet::FreeBands {

QList<FreeBand> bands(const QList<Interval>& free, const QList<TimedSegment>& timed, const GridGeometry& geometry,
    const WeekCalendar& week, Instant now)
{
    QList<FreeBand> out;
    out.reserve(free.size());
    for (const auto& interval : free) {
        out.append(place(interval, timed, geometry, week, now));
    }
    return out;
}

FreeBand place(const Interval& interval, const QList<TimedSegment>& timed, const GridGeometry& geometry,
    const WeekCalendar& week, Instant now)
{
    FreeBand band;
    band.interval = interval;
    band.column = week.weekdayIndex(interval.start);
    band.startMinutes = week.minutesFromMidnight(interval.start);
    band.endMinutes = week.isSameDay(interval.start, interval.end) ? week.minutesFromMidnight(interval.end) : 1440;
    band.ended = interval.end <= now;

    // The minimum keeps a very short band from vanishing; it is well below the label's height
    // limit, so it never earns such a band a label.
    const double height
        = std::max(geometry.y(band.endMinutes) - geometry.y(band.startMinutes), FreeBand::minimumHeight);
    band.frame = QRectF(geometry.columnX(band.column) + GridGeometry::columnInset, geometry.y(band.startMinutes),
        geometry.colWidth - 2 * GridGeometry::columnInset, height);

    if (height < FreeBand::labelMinimumBandHeight || band.ended
        || geometry.colWidth < FreeBand::labelMinimumColumnWidth) {
        return band;
    }
    // Pixel heights become minutes because the label search compares minute ranges. The gap below
    // is converted likewise: 20 at an hourHeight of 40 is 30 minutes.
    const double minChipMinutes = ChipPlacement::minimumHeight / geometry.hourHeight * 60;
    QList<FreeLabel::MinuteRange> occupied;
    for (const auto& segment : timed) {
        if (segment.dayIndex == band.column) {
            occupied.append(
                { segment.startMinutes, std::max(segment.endMinutes, segment.startMinutes + minChipMinutes) });
        }
    }
    band.labelEndMinute = FreeLabel::bottom(
        { band.startMinutes, band.endMinutes }, occupied, FreeBand::labelGapHeight / geometry.hourHeight * 60);
    return band;
}

std::optional<Interval> clickDraft(const Interval& band, Instant now, const WeekCalendar& week, int defaultEventMinutes)
{
    if (band.end <= now) {
        return std::nullopt;
    }
    Instant start = std::max(band.start, week.snap(now, GridGeometry::quarter));
    // With a band ending at 11:00 and now at 10:55, rounding gives 11:00, so the start falls back
    // to 10:45, or to the band's start if that is later.
    if (!(start < band.end)) {
        // Rounding reached the band's end: the quarter hour now lies in, which the band has not left yet.
        start = std::max(band.start, week.snapDown(now, GridGeometry::quarter));
    }
    // The start now lies before the end of any band that isn't empty, so the cut still leaves a
    // draft with some length.
    const Instant end = std::min(start.addingSeconds(defaultEventMinutes * 60.0), band.end);
    return Interval { start, end };
}

} // namespace nivlet::FreeBands
