/*
 * Decides whether a request must carry an attendee list and builds it. A new event takes the
 * guests and room as given; for an existing one they are compared with what it has, and only a
 * difference produces a list. That list is complete, not a set of changes: guests, room, other
 * resources, then the user.
 */
#include "core/service/google/AttendeePlan.h"

#include <QHash>

#include <algorithm>

namespace nivlet::AttendeePlan {

namespace {

JSONValue::Object guestObject(const QString& email)
{
    return { { QStringLiteral("email"), email } };
}

JSONValue resourceObject(const QString& email)
{
    return JSONValue::Object { { QStringLiteral("email"), email }, { QStringLiteral("resource"), true } };
}

// Works on a copy, so the caller's order survives. Duplicates stay and count in the comparison.
QList<QString> sortedLowerCased(QList<QString> addresses)
{
    for (auto& address : addresses) {
        address = address.toLower();
    }
    std::sort(addresses.begin(), addresses.end());
    return addresses;
}

} // namespace

std::optional<QList<JSONValue>> toSend(const std::optional<CalEvent>& existing, const QList<QString>& guests,
    const std::optional<QString>& roomId, const QSet<QString>& knownRoomIds)
{
    QList<JSONValue> result;
    if (!existing) {
        for (const auto& guest : guests) {
            result.append(guestObject(guest));
        }
        if (roomId) {
            result.append(resourceObject(*roomId));
        }
        return result.isEmpty() ? std::nullopt : std::optional(result);
    }

    QList<Attendee> others;
    for (const auto& attendee : existing->attendees) {
        if (!attendee.isSelf) {
            others.append(attendee);
        }
    }
    QList<QString> currentGuests;
    std::optional<QString> currentRoom;
    for (const auto& attendee : others) {
        const bool knownRoom = knownRoomIds.contains(attendee.email);
        // A known room counts as a room even without the resource flag. A flagged resource that is
        // no known room is neither guest nor room, so it cannot cause a difference.
        if (!attendee.resource && !knownRoom) {
            currentGuests.append(attendee.email);
        }
        if (knownRoom && !currentRoom) {
            currentRoom = attendee.email;
        }
    }
    // Guests "A, b" equal "b, a", but the room id must match exactly, case included.
    if (sortedLowerCased(currentGuests) == sortedLowerCased(guests) && currentRoom == roomId) {
        return std::nullopt;
    }

    QHash<QString, Attendee> byAddress;
    for (const auto& attendee : existing->attendees) {
        const QString key = attendee.email.toLower();
        if (!byAddress.contains(key)) { // the first of one address keeps its answer
            byAddress.insert(key, attendee);
        }
    }
    // The address is sent as the editor spells it, while the earlier answer is found regardless of
    // case.
    for (const auto& guest : guests) {
        auto object = guestObject(guest);
        const auto it = byAddress.constFind(guest.toLower());
        if (it != byAddress.cend() && it->responseStatus) {
            object.insert(QStringLiteral("responseStatus"), *it->responseStatus);
        }
        result.append(object);
    }
    if (roomId) {
        result.append(resourceObject(*roomId));
    }
    // The editor's input does not cover these resources; without this step the new list would drop
    // them.
    for (const auto& attendee : others) {
        if (attendee.resource && !knownRoomIds.contains(attendee.email)) {
            result.append(resourceObject(attendee.email));
        }
    }
    // The user was left out of the comparison and must be added back, or the update would remove
    // them from the event.
    if (const auto self = existing->selfAttendee()) {
        result.append(JSONValue::Object {
            { QStringLiteral("email"), self->email },
            { QStringLiteral("responseStatus"), self->responseStatus.value_or(QStringLiteral("accepted")) },
        });
    }
    return result;
}

} // namespace nivlet::AttendeePlan
