#pragma once

#include "app/week/ChipPlacement.h"
#include "core/model/layout/TimedSegment.h"
#include "core/model/records/CalEvent.h"
#include "core/model/time/Instant.h"

#include <optional>

namespace nivlet {

// One laid-out piece of a timed event in the week grid, as drawn now: its segment, its event, where it is placed
// (with a move or resize in progress applied), and whether it may be dragged and is selected.
struct TimedChip {
    TimedSegment segment;
    const CalEvent* event = nullptr; // into the model's derived week; valid until its data changes
    ChipPlacement placement;
    std::optional<Instant> end; // the event's end, read once for every paint of this layout
    bool canDrag = false;
    bool selected = false;
};

} // namespace nivlet
