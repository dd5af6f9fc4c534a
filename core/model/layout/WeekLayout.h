#pragma once

#include "core/model/layout/AllDaySegment.h"
#include "core/model/layout/TimedSegment.h"
#include "core/model/layout/WeekLayoutResult.h"
#include "core/model/records/CalEvent.h"
#include "core/model/records/WeekEvents.h"
#include "core/model/time/Instant.h"
#include "core/model/time/WeekCalendar.h"

#include <QList>

#include <vector>

// Places a week's events: all-day and day-long events as bars in lanes, every other event as one piece per day,
// side by side with the pieces it overlaps.
namespace nivlet::WeekLayout {

// The events of the listed calendars (each calendar once, in list order) with their times as the week read them;
// the week's calendar must be the one the events were read in.
WeekLayoutResult layout(
    const WeekEvents& events, const QList<QString>& calendarIds, Instant weekStart, const WeekCalendar& week);
// The picked events of a loaded week, in list order.
WeekLayoutResult layout(const std::vector<WeekEvents::Pick>& events, Instant weekStart, const WeekCalendar& week);
// The same for events not yet read, in list order.
WeekLayoutResult layout(const QList<CalEvent>& events, Instant weekStart, const WeekCalendar& week);

// One day's pieces sorted (start, then the longer first, then event key) with column, columns and span set.
QList<TimedSegment> layoutColumns(QList<TimedSegment> segments);

struct Lanes {
    QList<AllDaySegment> segments; // sorted (start day, then the longer first, then event key), lanes set
    int count = 0;
};
Lanes layoutLanes(QList<AllDaySegment> segments);

} // namespace nivlet::WeekLayout
