#pragma once

#include "core/model/json/JSONValue.h"

namespace nivlet {

// The daily window, in minutes after local midnight, within which free time is offered. Values are not checked:
// a window whose start is not before its end offers nothing, and an end of 1440 or more is the next midnight.
struct WorkingHours {
    int startMinutes = 540;
    int endMinutes = 1140;
    bool includeWeekends = false;

    static WorkingHours default_() { return {}; } // 9:00 to 19:00, Monday to Friday

    friend bool operator==(const WorkingHours&, const WorkingHours&) = default;
};

size_t qHash(const WorkingHours& hours, size_t seed = 0);

JSONValue toJSON(const WorkingHours& hours);
// Every member is required; the minutes must be whole numbers. Throws JSONError.
WorkingHours workingHoursFromJSON(const JSONValue& json);

} // namespace nivlet
