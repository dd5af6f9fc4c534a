/*
 * Hashes a calendar list entry and converts it to and from JSON. No field is optional, so the
 * writer puts in all seven members and the reader demands each of them; a new field has to be
 * added to the hash, the writer and the reader together.
 */
#include "core/model/records/CalendarInfo.h"

#include "core/model/base/Hashing.h"
#include "core/model/json/JSONFields.h"

namespace nivlet {

size_t qHash(const CalendarInfo& calendar, size_t seed)
{
    // Covers the same fields as the defaulted equality, so equal entries hash alike.
    return hashMembers(seed, calendar.id, calendar.summary, calendar.backgroundColor, calendar.foregroundColor,
        calendar.primary, calendar.accessRole, calendar.selected);
}

JSONValue toJSON(const CalendarInfo& calendar)
{
    return JSONValue::object({
        { QStringLiteral("id"), calendar.id },
        { QStringLiteral("summary"), calendar.summary },
        { QStringLiteral("backgroundColor"), calendar.backgroundColor },
        { QStringLiteral("foregroundColor"), calendar.foregroundColor },
        { QStringLiteral("primary"), calendar.primary },
        { QStringLiteral("accessRole"), calendar.accessRole },
        { QStringLiteral("selected"), calendar.selected },
    });
}

CalendarInfo calendarInfoFromJSON(const JSONValue& json)
{
    constexpr const char* record = "CalendarInfo";
    const auto& members = JSONFields::object(json, record);
    // A stored entry that lacks even one member is refused with a JSONError instead of being
    // filled with defaults, which matters for entries saved before a field was added.
    return {
        .id = JSONFields::requiredString(members, "id", record),
        .summary = JSONFields::requiredString(members, "summary", record),
        .backgroundColor = JSONFields::requiredString(members, "backgroundColor", record),
        .foregroundColor = JSONFields::requiredString(members, "foregroundColor", record),
        .primary = JSONFields::requiredBool(members, "primary", record),
        .accessRole = JSONFields::requiredString(members, "accessRole", record),
        .selected = JSONFields::requiredBool(members, "selected", record),
    };
}

} // namespace nivlet
