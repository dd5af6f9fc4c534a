#pragma once

#include "core/model/records/CalEvent.h"

// Which events of the shown week are invitations still waiting for the user.
namespace nivlet::WeekActions {

// An invitation (the user is a guest, not the organizer) that the user has not accepted: unanswered, tentative
// or declined.
bool needsAcceptance(const CalEvent& event);
// An invitation that the user has not answered at all.
bool isPendingInvite(const CalEvent& event);

} // namespace nivlet::WeekActions
