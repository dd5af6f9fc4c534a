#pragma once

#include "app/week/GridGeometry.h"
#include "core/model/layout/TimedSegment.h"
#include "core/model/time/Interval.h"
#include "core/model/time/WeekCalendar.h"

#include <QList>
#include <QRectF>
#include <QSizeF>

#include <optional>

namespace nivlet {

// One band of common free time in its day column, and where its time label fits between the chips of that day.
struct FreeBandLayout {
    static constexpr double minimumHeight = 2;
    static constexpr double labelMinimumBandHeight = 22;
    static constexpr double labelMinimumColumnWidth = 84;
    static constexpr double labelGapHeight = 20; // a chip-free gap must be this tall to hold the label
    static constexpr double labelMargin = 3;

    Interval interval;
    int column = 0;
    double startMinutes = 0;
    double endMinutes = 0; // 1440 when the interval runs into the next day
    bool ended = false; // faded and inert
    QRectF frame;
    std::optional<double> labelEndMinute; // the minute the label's bottom sits above; none: no label

    static FreeBandLayout place(const Interval& interval, const QList<TimedSegment>& timed,
        const GridGeometry& geometry, const WeekCalendar& week, Instant now);

    // The label's capsule for text of `textSize`: right-aligned in the band, just above the line of its minute.
    QRectF labelRect(QSizeF textSize, const GridGeometry& geometry) const;

    // The new event a click on the band makes: from now rounded to the quarter hour (never before the band), for
    // the default length, cut at the band's end. When the rounded time is already at or past the end, the event
    // starts at the band's start instead. Nothing for a band that has ended.
    static std::optional<Interval> clickDraft(
        const Interval& band, Instant now, const WeekCalendar& week, int defaultEventMinutes);
};

} // namespace nivlet
