#pragma once

#include "app/week/DragState.h"
#include "app/week/GridGeometry.h"
#include "core/model/layout/TimedSegment.h"
#include "core/model/records/CalEvent.h"
#include "core/model/records/CalendarInfo.h"

#include <QRectF>

#include <optional>

namespace nivlet {

// Where one timed segment's chip is drawn, with the preview of a move or resize of its event applied.
struct ChipPlacement {
    static constexpr double minimumHeight = 14;
    static constexpr double minimumWidth = 8;
    static constexpr double handleStripHeight = 8;
    static constexpr double handleMinimumChipHeight = 20; // chips this short or shorter have no resize handle

    int day = 0;
    double startMinutes = 0;
    double endMinutes = 15;
    QRectF frame;
    std::optional<double> repeatTitleAt; // from the chip's top: where the working day starts inside a long chip
    bool dragged = false;

    // `drag` is the grid's drag state, whichever chip it names; `workStartMinutes` the start of the working day.
    static ChipPlacement place(const TimedSegment& segment, const GridGeometry& geometry,
        const std::optional<DragState>& drag, int workStartMinutes);

    // The strip at the chip's bottom edge that takes the resize gesture, and the small capsule drawn in it.
    QRectF handleStrip() const;
    QRectF handleCapsule() const;
    bool hasHandleRoom() const { return frame.height() > handleMinimumChipHeight; }

    // Drawn above the chips of a lower order: dragged 10, selected 5, else 1.
    int stacking(bool selected) const { return dragged ? 10 : selected ? 5 : 1; }
};

// A chip may be moved and resized only when its event is a real event of a calendar the user may write, and the
// piece is the whole event (not part of one that crosses midnight).
bool chipCanBeDragged(const CalEvent& event, const CalendarInfo& calendar, const TimedSegment& segment);

} // namespace nivlet
