#pragma once

#include "core/model/records/CalendarFailure.h"

#include <ostream>

namespace nivlet {

// Lets a failed expectation show the failure's kind and text instead of its bytes.
inline void PrintTo(const CalendarFailure& failure, std::ostream* out)
{
    static const char* const kinds[] = { "invalidId", "noAccess", "auth", "other" };
    *out << kinds[static_cast<int>(failure.kind)] << " \"" << failure.message.toStdString() << '"';
}

} // namespace nivlet
