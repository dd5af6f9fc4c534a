/*
 * Both tests judge only the user's own attendee entry; an event without one is no invitation.
 */
#include "core/model/rules/WeekActions.h"

#include "core/model/records/ResponseStatus.h"

namespace nivlet::WeekActions {

bool needsAcceptance(const CalEvent& event)
{
    const Attendee* self = event.selfAttendee();
    // A missing status differs from accepted too, so an unanswered invitation counts here.
    return self && !self->organizer && self->responseStatus != rawValue(ResponseStatus::accepted);
}

bool isPendingInvite(const CalEvent& event)
{
    const Attendee* self = event.selfAttendee();
    return self && !self->organizer
        && (!self->responseStatus || self->responseStatus == rawValue(ResponseStatus::needsAction));
}

} // namespace nivlet::WeekActions
