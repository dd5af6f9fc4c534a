/*
 * Hashes a group and converts it to and from JSON, with the same three required members in both
 * directions.
 */
#include "core/model/records/CalGroup.h"

#include "core/model/base/Hashing.h"
#include "core/model/json/JSONFields.h"

namespace nivlet {

size_t qHash(const CalGroup& group, size_t seed)
{
    // Equality compares memberIds in order, so the same people in another order make a different
    // group and may hash differently.
    return hashMembers(seed, group.id, group.name, group.memberIds);
}

JSONValue toJSON(const CalGroup& group)
{
    return JSONValue::object({
        { QStringLiteral("id"), group.id },
        { QStringLiteral("name"), group.name },
        { QStringLiteral("memberIds"), JSONFields::stringArray(group.memberIds) },
    });
}

CalGroup calGroupFromJSON(const JSONValue& json)
{
    constexpr const char* record = "CalGroup";
    const auto& members = JSONFields::object(json, record);
    // Designated initializers follow the field order of CalGroup.
    return {
        .id = JSONFields::requiredString(members, "id", record),
        .name = JSONFields::requiredString(members, "name", record),
        .memberIds = JSONFields::requiredStringArray(members, "memberIds", record),
    };
}

} // namespace nivlet
