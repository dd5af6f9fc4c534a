#pragma once

#include "core/model/records/CalEvent.h"
#include "core/model/time/Interval.h"

#include <QList>
#include <QString>
#include <QTimeZone>

namespace nivlet {

// Events standing for the busy intervals of a calendar whose events cannot be read: no title, local date-times in
// the zone, and the id "busy-<index>-<start in whole seconds since 1970>", unique within the calendar.
QList<CalEvent> busyBlocks(const QString& calendarId, const QList<Interval>& intervals, const QTimeZone& timeZone);

} // namespace nivlet
