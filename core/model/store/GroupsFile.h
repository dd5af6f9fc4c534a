#pragma once

#include "core/model/json/JSONValue.h"
#include "core/model/records/CalGroup.h"

#include <QList>

#include <type_traits>

namespace nivlet {

// The content of the groups file: every group the user keeps, in the user's order.
struct GroupsFile {
    QList<CalGroup> groups;

    friend bool operator==(const GroupsFile&, const GroupsFile&) = default;
};

JSONValue toJSON(const GroupsFile& file);
GroupsFile groupsFileFromJSON(const JSONValue& json); // throws JSONError
inline GroupsFile fromJSON(const JSONValue& json, std::type_identity<GroupsFile>)
{
    return groupsFileFromJSON(json);
}

} // namespace nivlet
