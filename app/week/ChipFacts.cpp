/*
 * Reads the facts shared by event chips from the event and the model, keeping nothing between
 * calls. Whether an event is past depends on the end found here, in the model's week calendar,
 * against the model's own clock.
 */
#include "app/week/ChipFacts.h"

#include "app/state/AppModel.h"
#include "app/ui/CalendarDisplayName.h"
#include "core/model/base/Localized.h"
#include "core/model/colors/Palette.h"
#include "core/model/time/DateOnly.h"
#include "core/model/time/ISO8601.h"

namespace nivlet::ChipFacts {

QString baseColor(const AppModel& model, const CalEvent& event)
{
    // Tested first, so a busy block never takes a palette or calendar colour.
    if (event.isBusyBlock) {
        return QStringLiteral("#8a8f98");
    }
    return Palette::baseColor(event, model.calendarInfo(event.calendarId).backgroundColor);
}

std::optional<Instant> endInstant(const CalEvent& event, const GregorianCalendar& calendar)
{
    if (event.end.dateTime) {
        // A date-time that does not parse falls through to the date.
        if (const std::optional<Instant> end = ISO8601::parse(*event.end.dateTime)) {
            return end;
        }
    }
    if (event.end.date) {
        return DateOnly::parse(*event.end.date, calendar);
    }
    return std::nullopt;
}

bool isPast(const AppModel& model, const CalEvent& event)
{
    const std::optional<Instant> end = endInstant(event, model.week().calendar);
    // Strictly earlier: an event ending exactly now is not past.
    return end && *end < model.now();
}

QString title(const AppModel& model, const CalEvent& event)
{
    if (event.isBusyBlock) {
        return localized("%1：予定あり").arg(calendarDisplayName(model, event.calendarId));
    }
    return event.summary;
}

} // namespace nivlet::ChipFacts
