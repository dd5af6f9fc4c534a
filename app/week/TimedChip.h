#pragma once

#include "app/week/ChipPlacement.h"
#include "core/model/layout/TimedSegment.h"
#include "core/model/records/CalEvent.h"

namespace nivlet {

// One laid-out piece of a timed event in the week grid, as drawn now: its segment, its event, where it is placed
// (with a move or resize in progress applied), and whether it may be dragged and is selected.
struct TimedChip {
    TimedSegment segment;
    const CalEvent* event = nullptr; // into the model's derived week; valid until its data changes
    ChipPlacement placement;
    bool canDrag = false;
    bool selected = false;
};

} // namespace nivlet
