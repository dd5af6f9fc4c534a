#pragma once

#include "core/model/records/CalEvent.h"

namespace nivlet {

// What the busy rule reads of an event besides its title, found once as the event enters a loaded week so that
// the free time of many people compares no texts but titles.
struct BusyFacts {
    bool isBusyBlock = false;
    bool isTransparent = false;
    bool isOutOfOffice = false;
    bool isDeclinedBySelf = false;
    bool isWorkingLocation = false;
    bool hasGuests = false; // the user is a guest, or there are at least two guests

    static BusyFacts of(const CalEvent& event);

    friend bool operator==(const BusyFacts&, const BusyFacts&) = default;
};

} // namespace nivlet
