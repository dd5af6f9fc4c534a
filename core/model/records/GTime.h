#pragma once

#include "core/model/json/JSONValue.h"
#include "core/model/time/GregorianCalendar.h"
#include "core/model/time/Instant.h"

#include <QString>

#include <optional>

namespace nivlet {

// One end of an event in the calendar API's terms: a day for all-day events, else an RFC 3339 date-time.
// Nothing enforces that exactly one of the two is present.
struct GTime {
    std::optional<QString> date; // YYYY-MM-DD
    std::optional<QString> dateTime; // RFC 3339 with an offset or "Z"
    std::optional<QString> timeZone; // e.g. "Asia/Tokyo"

    bool isAllDay() const { return date && !dateTime; }
    // The date-time when present (and absent when it does not read, whatever the date says), else the start of
    // the date's day in the calendar.
    std::optional<Instant> instant(const GregorianCalendar& in) const;
    // The form sent to the calendar API: "date" and "dateTime" always present (null when absent, so a patch
    // clears the other one), "timeZone" only when known.
    JSONValue requestJSON() const;

    friend bool operator==(const GTime&, const GTime&) = default;
};

size_t qHash(const GTime& time, size_t seed = 0);

// The form kept in the week cache: only the members that are present.
JSONValue toCacheJSON(const GTime& time);
GTime gTimeFromCacheJSON(const JSONValue& json); // throws JSONError

} // namespace nivlet
