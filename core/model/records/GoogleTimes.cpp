/*
 * Turns an event's two instants into the calendar API's start and end, both through one calendar,
 * so that their days or offsets come from the same zone.
 */
#include "core/model/records/GoogleTimes.h"

#include "core/model/time/DateOnly.h"

namespace nivlet {

GoogleTimes googleTimes(Instant start, Instant end, bool allDay, const GregorianCalendar& calendar)
{
    // All-day times get no zone, so their timeZone stays absent.
    if (allDay) {
        return {
            .start = GTime::fromTexts(DateOnly::string(start, calendar), std::nullopt),
            .end = GTime::fromTexts(DateOnly::string(end, calendar), std::nullopt),
        };
    }
    const QString zone = QString::fromUtf8(calendar.timeZone().id());
    return {
        .start = GTime::atInstant(start, calendar, zone),
        .end = GTime::atInstant(end, calendar, zone),
    };
}

} // namespace nivlet
