#pragma once

#include "core/model/json/JSONValue.h"
#include "core/model/records/CalEvent.h"
#include "core/model/time/Instant.h"

#include <QList>
#include <QMap>
#include <QString>

#include <type_traits>

namespace nivlet {

// The events of one shown week as last fetched, kept so the week can be drawn at once next time.
struct WeekCache {
    Instant weekStart; // local midnight of the week's Monday; names the file
    Instant savedAt;
    QMap<QString, QList<CalEvent>> eventsByCalendar; // by calendar id

    friend bool operator==(const WeekCache&, const WeekCache&) = default;
};

// Dates are written in whole seconds, so a fraction does not survive a round trip.
JSONValue toJSON(const WeekCache& cache);
WeekCache weekCacheFromJSON(const JSONValue& json); // throws JSONError
inline WeekCache fromJSON(const JSONValue& json, std::type_identity<WeekCache>)
{
    return weekCacheFromJSON(json);
}

} // namespace nivlet
