#pragma once

#include "core/model/records/CalendarFailure.h"

#include <exception>

namespace nivlet {

// What a failed read of one calendar reports: "noAccess" for an APIError that denies access, "auth" for an
// OAuthError that ends the sign-in, and the error's own text for every other error.
CalendarFailure calendarFailureOf(const std::exception& error);

} // namespace nivlet
