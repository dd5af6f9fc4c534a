#pragma once

#include "core/model/AllDaySegment.h"
#include "core/model/CalEvent.h"
#include "core/model/Instant.h"
#include "core/model/TimedSegment.h"
#include "core/model/WeekCalendar.h"
#include "core/model/WeekLayoutResult.h"

#include <QList>

// Places a week's events: all-day and day-long events as bars in lanes, every other event as one piece per day,
// side by side with the pieces it overlaps.
namespace nivlet::WeekLayout {

WeekLayoutResult layout(const QList<CalEvent>& events, Instant weekStart, const WeekCalendar& week);

// One day's pieces sorted (start, then the longer first, then event key) with column, columns and span set.
QList<TimedSegment> layoutColumns(QList<TimedSegment> segments);

struct Lanes {
    QList<AllDaySegment> segments; // sorted (start day, then the longer first, then event key), lanes set
    int count = 0;
};
Lanes layoutLanes(QList<AllDaySegment> segments);

} // namespace nivlet::WeekLayout
