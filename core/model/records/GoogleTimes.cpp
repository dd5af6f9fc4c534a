#include "core/model/records/GoogleTimes.h"

#include "core/model/time/DateOnly.h"
#include "core/model/time/ISO8601.h"

namespace nivlet {

GoogleTimes googleTimes(Instant start, Instant end, bool allDay, const GregorianCalendar& calendar)
{
    if (allDay) {
        return {
            .start = { .date = DateOnly::string(start, calendar) },
            .end = { .date = DateOnly::string(end, calendar) },
        };
    }
    const QString zone = QString::fromUtf8(calendar.timeZone().id());
    return {
        .start = { .dateTime = ISO8601::localString(start, calendar), .timeZone = zone },
        .end = { .dateTime = ISO8601::localString(end, calendar), .timeZone = zone },
    };
}

} // namespace nivlet
