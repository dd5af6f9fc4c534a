#pragma once

#include "core/model/records/CalEvent.h"
#include "core/model/time/GregorianCalendar.h"
#include "core/model/time/Instant.h"

#include <QString>

#include <optional>

namespace nivlet {

class AppModel;

// What every event chip, timed or all-day, reads off its event the same way: its base colour, whether it has
// ended, and its title.
namespace ChipFacts {

// Grey for a busy block; else the event's own colour when it names a palette entry; else its calendar's colour.
QString baseColor(const AppModel& model, const CalEvent& event);
// The end as a date-time, else as a day in the calendar; nothing when neither reads.
std::optional<Instant> endInstant(const CalEvent& event, const GregorianCalendar& calendar);
// An end that does not read counts as the distant future: such an event is never past.
bool isPast(const AppModel& model, const CalEvent& event);
// "<calendar name>：予定あり" for a busy block, else the summary as it is.
QString title(const AppModel& model, const CalEvent& event);

} // namespace ChipFacts

} // namespace nivlet
