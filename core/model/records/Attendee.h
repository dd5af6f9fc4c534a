#pragma once

#include "core/model/json/JSONValue.h"

#include <QString>

#include <optional>

namespace nivlet {

// One guest of an event: a person or a meeting room.
struct Attendee {
    QString email; // for a person or a room also its calendar id
    std::optional<QString> displayName;
    std::optional<QString> responseStatus; // raw text, normally a ResponseStatus raw value
    bool organizer = false;
    bool isSelf = false;
    bool resource = false;
    bool optional = false;

    friend bool operator==(const Attendee&, const Attendee&) = default;
};

size_t qHash(const Attendee& attendee, size_t seed = 0);

JSONValue toJSON(const Attendee& attendee);
Attendee attendeeFromJSON(const JSONValue& json); // throws JSONError

} // namespace nivlet
