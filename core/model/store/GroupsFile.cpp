/*
 * Turns the group list into a JSON object with a single member and back, keeping the list's order
 * both ways.
 */
#include "core/model/store/GroupsFile.h"

#include "core/model/json/JSONFields.h"

namespace nivlet {

JSONValue toJSON(const GroupsFile& file)
{
    JSONValue::Array groups;
    groups.reserve(file.groups.size());
    for (const auto& group : file.groups) {
        groups.append(toJSON(group));
    }
    // Written even when the list is empty, because reading asks for it as a required member.
    return JSONValue::object({ { QStringLiteral("groups"), std::move(groups) } });
}

GroupsFile groupsFileFromJSON(const JSONValue& json)
{
    constexpr const char* record = "GroupsFile";
    GroupsFile file;
    for (const auto& group : JSONFields::requiredArray(JSONFields::object(json, record), "groups", record)) {
        file.groups.append(calGroupFromJSON(group));
    }
    return file;
}

} // namespace nivlet
