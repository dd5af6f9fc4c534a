#pragma once

#include "core/model/freetime/AvailabilityRules.h"
#include "core/model/freetime/WorkingHours.h"
#include "core/model/records/CalEvent.h"
#include "core/model/records/WeekEvents.h"
#include "core/model/time/GregorianCalendar.h"
#include "core/model/time/Instant.h"
#include "core/model/time/Interval.h"
#include "core/model/time/WeekCalendar.h"

#include <QList>
#include <QMap>
#include <QString>

#include <optional>

// The times at which everyone shown is free. Every interval returned has a positive length.
namespace nivlet::Availability {

// The stretches of `range` in which no event of the listed calendars makes its owner busy, ascending.
// Events whose times do not read, or whose end is not after their start, make nobody busy.
QList<Interval> common(
    const WeekEvents& events, const QList<QString>& calendarIds, Interval range, const AvailabilityRules& rules);
// The same for events not yet read: their times are read in the calendar first.
QList<Interval> common(const QMap<QString, QList<CalEvent>>& eventsByCalendar, const QList<QString>& calendarIds,
    Interval range, const GregorianCalendar& calendar, const AvailabilityRules& rules);

// The window minus the merged busy intervals (touching ones merge), ascending; nothing outside the window.
QList<Interval> gaps(Interval in, QList<Interval> busy);

// Each interval cut to the working-hours window of every working day it touches, and to `notBefore` when given;
// in input order, then day order.
QList<Interval> clip(const QList<Interval>& intervals, const WorkingHours& to, const WeekCalendar& week,
    std::optional<Instant> notBefore);

// The intervals at least `minimumMinutes` long (to half a second), in input order.
QList<Interval> slots(const QList<Interval>& intervals, int minimumMinutes);

// No event overlaps [start, end) except transparent ones and those the user declined. False for an empty interval.
bool isFree(const QList<CalEvent>& events, Instant start, Instant end, const GregorianCalendar& calendar);
// The same for one calendar of a loaded week (a room's), leaving out the event being edited when an id is given.
bool isFree(const WeekEvents& events, const QString& calendarId, Instant start, Instant end,
    const std::optional<QString>& leavingOutEventId = std::nullopt);

} // namespace nivlet::Availability
