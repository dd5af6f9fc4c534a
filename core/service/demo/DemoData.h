#pragma once

#include "core/model/records/CalEvent.h"
#include "core/model/records/CalGroup.h"
#include "core/model/records/CalendarInfo.h"
#include "core/model/time/Instant.h"
#include "core/model/time/WeekCalendar.h"

#include <QList>
#include <QMap>
#include <QString>

// The fixed sample data of demo mode: seven calendars, two groups and one working week of events.
namespace nivlet::DemoData {

// The user's, three colleagues', the holiday calendar and two meeting rooms, in that order.
// Built once on first use; shared and never changed.
const QList<CalendarInfo>& calendars();

// "デザインチーム" and "プロジェクトX". Built once on first use; shared and never changed.
const QList<CalGroup>& groups();

// The sample week, counted in calendar days from `monday` (which need not be a Monday) in `week`'s calendar:
// one entry per calendar of calendars(), empty lists included. Fresh values on every call; reads no clock.
QMap<QString, QList<CalEvent>> events(Instant monday, const WeekCalendar& week);

} // namespace nivlet::DemoData
