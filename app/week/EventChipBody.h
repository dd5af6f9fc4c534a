#pragma once

#include "app/week/ChipBodyLook.h"
#include "core/model/records/CalEvent.h"

#include <QPalette>
#include <QRectF>
#include <QSizeF>

#include <optional>

class QPainter;

namespace nivlet {

class AppModel;

// The inside of one timed event chip: colours, title, time, an optional third line, the dimmed look of
// availability mode, the selection outline and the title repeated at the start of the working day. The timed chip
// sizes and places it and passes the (possibly drag-shifted) minutes.
namespace EventChipBody {

struct Input {
    CalEvent event;
    double startMinutes = 0; // of the shown segment, after midnight of its day
    double endMinutes = 0; // up to 1440
    int dayIndex = 0; // 0 Monday … 6 Sunday
    bool dimmed = false; // availability mode
    bool highlighted = false; // selected or being dragged
    std::optional<double> repeatTitleAt; // distance from the chip's top
};

// What a chip of that size shows, in the palette's colours.
ChipBodyLook look(const Input& input, const QSizeF& size, const AppModel& model, const QPalette& palette);

// Draws the chip into `frame` (its width and height are the chip's), clipped to it.
void paint(QPainter& painter, const QRectF& frame, const Input& input, const AppModel& model, const QPalette& palette);

} // namespace EventChipBody

} // namespace nivlet
