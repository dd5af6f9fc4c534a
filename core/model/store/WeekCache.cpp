/*
 * Converts a week's cached events to JSON and back, as one object holding two dates and a map from
 * calendar id to an array of events. The events themselves go through their own record's
 * conversions. Reading is all or nothing: an exception at any step leaves the caller without a
 * partial cache.
 */
#include "core/model/store/WeekCache.h"

#include "core/model/json/JSONError.h"
#include "core/model/json/JSONFields.h"
#include "core/model/store/NivletJSON.h"

namespace nivlet {

JSONValue toJSON(const WeekCache& cache)
{
    JSONValue::Object calendars;
    for (auto it = cache.eventsByCalendar.cbegin(); it != cache.eventsByCalendar.cend(); ++it) {
        JSONValue::Array events;
        events.reserve(it->size());
        for (const auto& event : *it) {
            events.append(toJSON(event));
        }
        calendars.insert(it.key(), std::move(events));
    }
    return JSONValue::object({
        { QStringLiteral("weekStart"), NivletJSON::dateValue(cache.weekStart) },
        { QStringLiteral("savedAt"), NivletJSON::dateValue(cache.savedAt) },
        { QStringLiteral("eventsByCalendar"), std::move(calendars) },
    });
}

WeekCache weekCacheFromJSON(const JSONValue& json)
{
    constexpr const char* record = "WeekCache";
    const auto& members = JSONFields::object(json, record);
    WeekCache cache {
        .weekStart = NivletJSON::requiredDate(members, "weekStart", record),
        .savedAt = NivletJSON::requiredDate(members, "savedAt", record),
        .eventsByCalendar = {},
    };
    const auto& calendars = JSONFields::requiredObject(members, "eventsByCalendar", record);
    for (auto it = calendars.cbegin(); it != calendars.cend(); ++it) {
        const auto* events = it->ifArray();
        // One calendar of the wrong shape rejects the whole cache, and the message names its id.
        if (!events) {
            throw JSONError(QStringLiteral("WeekCache: the events of \"%1\" are not an array").arg(it.key()));
        }
        // Looking up the key creates its entry, so a calendar with an empty array is kept rather
        // than lost.
        auto& list = cache.eventsByCalendar[it.key()];
        list.reserve(events->size());
        for (const auto& event : *events) {
            list.append(calEventFromJSON(event));
        }
    }
    return cache;
}

} // namespace nivlet
