#pragma once

#include "core/model/layout/AllDaySegment.h"
#include "core/model/layout/TimedSegment.h"

#include <QList>

namespace nivlet {

// A week's events laid out: timed pieces by day, then all-day bars in lanes.
struct WeekLayoutResult {
    QList<TimedSegment> timed;
    QList<AllDaySegment> allDay;
    int allDayLaneCount = 0;

    friend bool operator==(const WeekLayoutResult&, const WeekLayoutResult&) = default;
};

} // namespace nivlet
