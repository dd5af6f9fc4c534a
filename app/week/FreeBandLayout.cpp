/*
 * Turns a free interval into a column, minutes and a frame, and searches for a label position only
 * when the band has room for one. labelRect reads the frame, endMinutes and labelEndMinute that
 * place fills in, so it needs a placed band; clickDraft works from the interval alone.
 */
#include "app/week/FreeBandLayout.h"

#include "app/week/ChipPlacement.h"
#include "core/model/freetime/FreeLabel.h"

#include <algorithm>

namespace nivlet {

FreeBandLayout FreeBandLayout::place(const Interval& interval, const QList<TimedSegment>& timed,
    const GridGeometry& geometry, const WeekCalendar& week, Instant now)
{
    FreeBandLayout band;
    band.interval = interval;
    band.column = week.weekdayIndex(interval.start);
    band.startMinutes = week.minutesFromMidnight(interval.start);
    // The column comes from the start alone, so an interval that ends on another day is cut at
    // this day's midnight.
    band.endMinutes = week.isSameDay(interval.start, interval.end) ? week.minutesFromMidnight(interval.end) : 1440;
    band.ended = interval.end <= now;

    const double height = std::max(geometry.y(band.endMinutes) - geometry.y(band.startMinutes), minimumHeight);
    band.frame = QRectF(geometry.columnX(band.column) + GridGeometry::columnInset, geometry.y(band.startMinutes),
        geometry.colWidth - 2 * GridGeometry::columnInset, height);

    // Returning here leaves labelEndMinute empty, but the frame is already complete.
    if (height < labelMinimumBandHeight || band.ended || geometry.colWidth < labelMinimumColumnWidth) {
        return band;
    }
    // The minimum chip height in minutes: a short segment covers more of the column than its own
    // times say, and the label must clear what is covered.
    const double minChipMinutes = ChipPlacement::minimumHeight / geometry.hourHeight * 60;
    QList<FreeLabel::MinuteRange> occupied;
    for (const auto& segment : timed) {
        if (segment.dayIndex == band.column) {
            occupied.append(
                { segment.startMinutes, std::max(segment.endMinutes, segment.startMinutes + minChipMinutes) });
        }
    }
    band.labelEndMinute = FreeLabel::bottom(
        { band.startMinutes, band.endMinutes }, occupied, labelGapHeight / geometry.hourHeight * 60);
    return band;
}

QRectF FreeBandLayout::labelRect(QSizeF textSize, const GridGeometry& geometry) const
{
    // Zero without a label minute, which puts the capsule at the band's bottom.
    const double raise = labelEndMinute ? geometry.y(endMinutes) - geometry.y(*labelEndMinute) : 0;
    const QSizeF size(textSize.width() + 10, textSize.height() + 3);
    const QPointF bottomRight(frame.right() - labelMargin, frame.bottom() - labelMargin - raise);
    return QRectF(bottomRight - QPointF(size.width(), size.height()), size);
}

std::optional<Interval> FreeBandLayout::clickDraft(
    const Interval& band, Instant now, const WeekCalendar& week, int defaultEventMinutes)
{
    if (band.end <= now) {
        return std::nullopt;
    }
    const Instant rounded = week.snap(now, GridGeometry::quarter);
    Instant start = std::max(band.start, rounded);
    if (!(start < band.end)) {
        start = band.start;
    }
    // A default of 60 minutes from 10:30 in a band ending at 11:00 gives 30 minutes.
    const Instant end = std::min(start.addingSeconds(defaultEventMinutes * 60.0), band.end);
    return Interval { start, end };
}

} // namespace nivlet
