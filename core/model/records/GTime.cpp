#include "core/model/records/GTime.h"

#include "core/model/base/Hashing.h"
#include "core/model/json/JSONFields.h"
#include "core/model/time/DateOnly.h"
#include "core/model/time/ISO8601.h"

namespace nivlet {

std::optional<Instant> GTime::instant(const GregorianCalendar& in) const
{
    if (dateTime) {
        return ISO8601::parse(*dateTime);
    }
    if (date) {
        return DateOnly::parse(*date, in);
    }
    return std::nullopt;
}

JSONValue GTime::requestJSON() const
{
    JSONValue::Object members;
    members.insert(QStringLiteral("date"), date ? JSONValue(*date) : JSONValue());
    members.insert(QStringLiteral("dateTime"), dateTime ? JSONValue(*dateTime) : JSONValue());
    JSONFields::insertIfPresent(members, "timeZone", timeZone);
    return members;
}

size_t qHash(const GTime& time, size_t seed)
{
    return hashMembers(seed, time.date, time.dateTime, time.timeZone);
}

JSONValue toCacheJSON(const GTime& time)
{
    JSONValue::Object members;
    JSONFields::insertIfPresent(members, "date", time.date);
    JSONFields::insertIfPresent(members, "dateTime", time.dateTime);
    JSONFields::insertIfPresent(members, "timeZone", time.timeZone);
    return members;
}

GTime gTimeFromCacheJSON(const JSONValue& json)
{
    constexpr const char* record = "GTime";
    const auto& members = JSONFields::object(json, record);
    return {
        .date = JSONFields::optionalString(members, "date", record),
        .dateTime = JSONFields::optionalString(members, "dateTime", record),
        .timeZone = JSONFields::optionalString(members, "timeZone", record),
    };
}

} // namespace nivlet
