/*
 * Reduces an event's texts and guest list to a few flags.
 */
#include "core/model/records/BusyFacts.h"

#include "core/model/records/ResponseStatus.h"

namespace nivlet {

BusyFacts BusyFacts::of(const CalEvent& event)
{
    const Attendee* self = event.selfAttendee();
    // An unset optional text equals no literal, so its flag is false. A single guest counts for
    // hasGuests only when it is the user.
    return {
        .isBusyBlock = event.isBusyBlock,
        .isTransparent = event.transparency == u"transparent",
        .isOutOfOffice = event.eventType == u"outOfOffice",
        .isDeclinedBySelf = self && self->responseStatus == rawValue(ResponseStatus::declined),
        .isWorkingLocation = event.eventType == u"workingLocation",
        .hasGuests = self || event.attendees.size() >= 2,
    };
}

} // namespace nivlet
