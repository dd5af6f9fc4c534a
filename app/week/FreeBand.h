#pragma once

#include "app/week/GridGeometry.h"
#include "core/model/time/Interval.h"

#include <QRectF>
#include <QSizeF>

#include <optional>

namespace nivlet {

// One band of common free time in its day column, and where its time label fits between the chips of that day.
struct FreeBand {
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

    // The label's capsule for text of `textSize`: right-aligned in the band, just above the line of its minute.
    QRectF labelRect(QSizeF textSize, const GridGeometry& geometry) const;
};

} // namespace nivlet
