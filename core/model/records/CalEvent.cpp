/*
 * Finds the signed-in user among an event's guests, hashes events, and converts them to and from
 * the cache form. The conversions build on those of Attendee and GTime for the nested parts, and
 * the writer and reader here have to name the same members. Reading stops at the first member that
 * does not fit, by an exception, so no half-filled event is returned.
 */
#include "core/model/records/CalEvent.h"

#include "core/model/base/Hashing.h"
#include "core/model/json/JSONFields.h"

#include <algorithm>

namespace nivlet {

const Attendee* CalEvent::selfAttendee() const
{
    // The constant iterators leave a list shared with other copies of the event unshared-from, so
    // a lookup copies no guests.
    const auto self
        = std::find_if(attendees.cbegin(), attendees.cend(), [](const Attendee& attendee) { return attendee.isSelf; });
    return self == attendees.cend() ? nullptr : &*self;
}

// The pointer is for changing this event's own guest. It stays good only until the list is next
// altered or detached, so a pointer taken earlier from the const overload may refer to another
// copy's elements.
Attendee* CalEvent::selfAttendee()
{
    // Non-const iterators: the list stops sharing its elements with other copies before one is changed.
    const auto self
        = std::find_if(attendees.begin(), attendees.end(), [](const Attendee& attendee) { return attendee.isSelf; });
    return self == attendees.end() ? nullptr : &*self;
}

size_t qHash(const CalEvent& event, size_t seed)
{
    // Every field that equality compares goes in, with the times and guests hashed by their own
    // qHash overloads.
    return hashMembers(seed, event.id, event.calendarId, event.summary, event.start, event.end, event.colorId,
        event.location, event.description, event.attendees, event.organizerEmail, event.recurringEventId,
        event.htmlLink, event.hangoutLink, event.eventType, event.transparency, event.isBusyBlock);
}

JSONValue toJSON(const CalEvent& event)
{
    JSONValue::Object members;
    members.insert(QStringLiteral("id"), event.id);
    members.insert(QStringLiteral("calendarId"), event.calendarId);
    members.insert(QStringLiteral("summary"), event.summary);
    // The cache form of a time leaves out unset texts; requestJSON() would write nulls for them
    // instead.
    members.insert(QStringLiteral("start"), toCacheJSON(event.start));
    members.insert(QStringLiteral("end"), toCacheJSON(event.end));
    JSONFields::insertIfPresent(members, "colorId", event.colorId);
    members.insert(QStringLiteral("location"), event.location);
    members.insert(QStringLiteral("description"), event.description);
    JSONValue::Array attendees;
    attendees.reserve(event.attendees.size());
    for (const auto& attendee : event.attendees) {
        attendees.append(toJSON(attendee));
    }
    // Written even when there are no guests, because the reader requires the array.
    members.insert(QStringLiteral("attendees"), attendees);
    JSONFields::insertIfPresent(members, "organizerEmail", event.organizerEmail);
    JSONFields::insertIfPresent(members, "recurringEventId", event.recurringEventId);
    JSONFields::insertIfPresent(members, "htmlLink", event.htmlLink);
    JSONFields::insertIfPresent(members, "hangoutLink", event.hangoutLink);
    JSONFields::insertIfPresent(members, "eventType", event.eventType);
    JSONFields::insertIfPresent(members, "transparency", event.transparency);
    members.insert(QStringLiteral("isBusyBlock"), event.isBusyBlock);
    return members;
}

CalEvent calEventFromJSON(const JSONValue& json)
{
    constexpr const char* record = "CalEvent";
    const auto& members = JSONFields::object(json, record);
    CalEvent event;
    event.id = JSONFields::requiredString(members, "id", record);
    event.calendarId = JSONFields::requiredString(members, "calendarId", record);
    event.summary = JSONFields::requiredString(members, "summary", record);
    // The time's texts are parsed again here, so a loaded event can give its instants without
    // further parsing. A time with no texts is stored as an object without members, not left out.
    event.start = gTimeFromCacheJSON(JSONFields::requiredObject(members, "start", record));
    event.end = gTimeFromCacheJSON(JSONFields::requiredObject(members, "end", record));
    event.colorId = JSONFields::optionalString(members, "colorId", record);
    event.location = JSONFields::requiredString(members, "location", record);
    event.description = JSONFields::requiredString(members, "description", record);
    // attendeeFromJSON throws on a malformed guest, and this loop does not catch it, so one bad
    // element rejects the whole event.
    for (const auto& attendee : JSONFields::requiredArray(members, "attendees", record)) {
        event.attendees.append(attendeeFromJSON(attendee));
    }
    event.organizerEmail = JSONFields::optionalString(members, "organizerEmail", record);
    event.recurringEventId = JSONFields::optionalString(members, "recurringEventId", record);
    event.htmlLink = JSONFields::optionalString(members, "htmlLink", record);
    event.hangoutLink = JSONFields::optionalString(members, "hangoutLink", record);
    event.eventType = JSONFields::optionalString(members, "eventType", record);
    event.transparency = JSONFields::optionalString(members, "transparency", record);
    event.isBusyBlock = JSONFields::requiredBool(members, "isBusyBlock", record);
    return event;
}

} // namespace nivlet
