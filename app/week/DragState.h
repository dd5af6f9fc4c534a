#pragma once

#include <QString>

namespace nivlet {

// The move or resize of one timed chip in progress; only one at a time in the whole grid.
struct DragState {
    enum class Mode { move, resize };

    QString key; // the event key of the dragged chip
    Mode mode = Mode::move;
    int dayDelta = 0; // whole days, negative to the left
    int minuteDelta = 0; // a multiple of 15, negative upwards

    friend bool operator==(const DragState&, const DragState&) = default;
};

} // namespace nivlet
