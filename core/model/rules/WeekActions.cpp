#include "core/model/rules/WeekActions.h"

namespace nivlet::WeekActions {

bool needsAcceptance(const CalEvent& event)
{
    const auto self = event.selfAttendee();
    return self && !self->organizer && self->responseStatus != QLatin1String("accepted");
}

bool isPendingInvite(const CalEvent& event)
{
    const auto self = event.selfAttendee();
    return self && !self->organizer && (!self->responseStatus || self->responseStatus == QLatin1String("needsAction"));
}

} // namespace nivlet::WeekActions
