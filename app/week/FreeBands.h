#pragma once

#include "app/week/FreeBand.h"
#include "app/week/GridGeometry.h"
#include "core/model/layout/TimedSegment.h"
#include "core/model/time/Interval.h"
#include "core/model/time/WeekCalendar.h"

#include <QList>

#include <optional>

// The bands of common free time that availability mode lays over the grid, and the draft a click on one makes.
namespace nivlet::FreeBands {

// One band per free interval, in the intervals' order.
QList<FreeBand> bands(const QList<Interval>& free, const QList<TimedSegment>& timed, const GridGeometry& geometry,
    const WeekCalendar& week, Instant now);

// The band of one free interval, its label kept clear of the timed chips of its day.
FreeBand place(const Interval& interval, const QList<TimedSegment>& timed, const GridGeometry& geometry,
    const WeekCalendar& week, Instant now);

// The new event a click on the band makes: from now rounded to the quarter hour (never before the band), for
// the default length, cut at the band's end. When the rounded time is already at or past the end, the event
// starts at the quarter hour now lies in (never before the band). Nothing for a band that has ended.
std::optional<Interval> clickDraft(
    const Interval& band, Instant now, const WeekCalendar& week, int defaultEventMinutes);

} // namespace nivlet::FreeBands
