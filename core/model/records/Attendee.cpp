/*
 * Hashes a guest and converts it to and from the program's own JSON form, which CalEvent.cpp uses
 * for each element of its guest list. The writer and the reader must agree on member names and on
 * which members are required.
 */
#include "core/model/records/Attendee.h"

#include "core/model/base/Hashing.h"
#include "core/model/json/JSONFields.h"

namespace nivlet {

size_t qHash(const Attendee& attendee, size_t seed)
{
    // These are the same seven fields that the defaulted equality compares; a new field in the
    // struct belongs here too.
    return hashMembers(seed, attendee.email, attendee.displayName, attendee.responseStatus, attendee.organizer,
        attendee.isSelf, attendee.resource, attendee.optional);
}

JSONValue toJSON(const Attendee& attendee)
{
    JSONValue::Object members;
    members.insert(QStringLiteral("email"), attendee.email);
    // An unset text is left out instead of written as empty, so the reader can tell the two apart.
    JSONFields::insertIfPresent(members, "displayName", attendee.displayName);
    JSONFields::insertIfPresent(members, "responseStatus", attendee.responseStatus);
    members.insert(QStringLiteral("organizer"), attendee.organizer);
    members.insert(QStringLiteral("isSelf"), attendee.isSelf);
    members.insert(QStringLiteral("resource"), attendee.resource);
    members.insert(QStringLiteral("optional"), attendee.optional);
    return members;
}

Attendee attendeeFromJSON(const JSONValue& json)
{
    constexpr const char* record = "Attendee";
    const auto& members = JSONFields::object(json, record);
    // Designated initializers must keep the order in which Attendee declares its fields.
    return {
        .email = JSONFields::requiredString(members, "email", record),
        .displayName = JSONFields::optionalString(members, "displayName", record),
        .responseStatus = JSONFields::optionalString(members, "responseStatus", record),
        .organizer = JSONFields::requiredBool(members, "organizer", record),
        .isSelf = JSONFields::requiredBool(members, "isSelf", record),
        .resource = JSONFields::requiredBool(members, "resource", record),
        .optional = JSONFields::requiredBool(members, "optional", record),
    };
}

} // namespace nivlet
