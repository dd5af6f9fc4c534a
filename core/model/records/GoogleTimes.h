#pragma once

#include "core/model/records/GTime.h"
#include "core/model/time/GregorianCalendar.h"
#include "core/model/time/Instant.h"

namespace nivlet {

// The two times of an event as the calendar API writes them.
struct GoogleTimes {
    GTime start;
    GTime end;

    friend bool operator==(const GoogleTimes&, const GoogleTimes&) = default;
};

// All-day: the calendar dates of both instants, the end taken as it is (the API's end date is exclusive).
// Timed: local date-times with the zone's offset, and the zone's identifier.
GoogleTimes googleTimes(Instant start, Instant end, bool allDay, const GregorianCalendar& calendar);

} // namespace nivlet
