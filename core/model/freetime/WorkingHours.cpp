/*
 * Hashes WorkingHours and carries it to and from JSON through the JSONFields readers, adding the
 * whole-number check that they lack. Both directions use the same three member names, so a renamed
 * one must change in both.
 */
#include "core/model/freetime/WorkingHours.h"

#include "core/model/base/Hashing.h"
#include "core/model/json/JSONError.h"
#include "core/model/json/JSONFields.h"

#include <cmath>
#include <limits>

namespace nivlet {

namespace {

constexpr const char* record = "WorkingHours";

int requiredInt(const JSONValue::Object& members, const char* key)
{
    const double number = JSONFields::requiredNumber(members, key, record);
    // The tests come before the cast, since casting an out-of-range double to int is undefined.
    // 540.0 passes; 540.5 and 2147483648 throw.
    if (std::trunc(number) != number || number < std::numeric_limits<int>::min()
        || number > std::numeric_limits<int>::max()) {
        throw JSONError(
            QStringLiteral("%1: member \"%2\" is not an integer").arg(QLatin1String(record), QLatin1String(key)));
    }
    return static_cast<int>(number);
}

} // namespace

size_t qHash(const WorkingHours& hours, size_t seed)
{
    // Covers the same members as the defaulted operator==, so that equal hours hash equally.
    return hashMembers(seed, hours.startMinutes, hours.endMinutes, hours.includeWeekends);
}

JSONValue toJSON(const WorkingHours& hours)
{
    return JSONValue::object({
        { QStringLiteral("startMinutes"), hours.startMinutes },
        { QStringLiteral("endMinutes"), hours.endMinutes },
        { QStringLiteral("includeWeekends"), hours.includeWeekends },
    });
}

WorkingHours workingHoursFromJSON(const JSONValue& json)
{
    const auto& members = JSONFields::object(json, record);
    return {
        .startMinutes = requiredInt(members, "startMinutes"),
        .endMinutes = requiredInt(members, "endMinutes"),
        .includeWeekends = JSONFields::requiredBool(members, "includeWeekends", record),
    };
}

} // namespace nivlet
