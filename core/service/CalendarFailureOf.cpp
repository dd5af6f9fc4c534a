/*
 * Picks a calendar's failure by the exception's dynamic type. An APIError or OAuthError that does
 * not meet its condition, such as a 429, falls through to the error text.
 */
#include "core/service/CalendarFailureOf.h"

#include "core/model/base/NivletError.h"
#include "core/service/APIError.h"
#include "core/service/OAuthError.h"

namespace nivlet {

CalendarFailure calendarFailureOf(const std::exception& error)
{
    if (const auto* api = dynamic_cast<const APIError*>(&error); api && api->isAccessDenied()) {
        return CalendarFailure::noAccess();
    }
    if (const auto* oauth = dynamic_cast<const OAuthError*>(&error); oauth && oauth->endsSignIn()) {
        return CalendarFailure::auth();
    }
    return CalendarFailure::other(errorText(error));
}

} // namespace nivlet
