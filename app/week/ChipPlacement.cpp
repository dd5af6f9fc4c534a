/*
 * Works out where a timed segment's chip is drawn: its day and minutes, shifted first when the
 * drag names the same event, give x from the day and lane, and y and height from the hour scale.
 * The two handle rectangles are derived from that frame, so they mean something only on a chip
 * that place() has filled in.
 */
#include "app/week/ChipPlacement.h"

#include <algorithm>

namespace nivlet {

ChipPlacement ChipPlacement::place(const TimedSegment& segment, const GridGeometry& geometry,
    const std::optional<DragState>& drag, int workStartMinutes)
{
    ChipPlacement chip;
    chip.day = segment.dayIndex;
    chip.startMinutes = segment.startMinutes;
    chip.endMinutes = segment.endMinutes;
    chip.dragged = drag && drag->key == segment.eventKey;
    if (chip.dragged) {
        if (drag->mode == DragState::Mode::move) {
            chip.day += drag->dayDelta;
            chip.startMinutes += drag->minuteDelta;
            chip.endMinutes += drag->minuteDelta;
        } else {
            // A resize leaves the start alone and keeps at least a quarter hour: from 600 to 660
            // with a delta of -90, the end becomes 615, not 570.
            chip.endMinutes = std::max(chip.startMinutes + GridGeometry::quarter, chip.endMinutes + drag->minuteDelta);
        }
    }

    const double inner = geometry.colWidth - 2 * GridGeometry::columnInset;
    // At least one column, so the division below never meets zero.
    const int columns = std::max(segment.columns, 1);
    const double share = inner / columns;
    double x = geometry.columnX(chip.day) + GridGeometry::columnInset;
    double width = inner;
    // A dragged chip leaves its lane and takes the whole column. Otherwise, with 120 inside and
    // three columns, column 1 with span 2 starts 40 in and is 79 wide, one less to part it from
    // its neighbour.
    if (!chip.dragged) {
        x += segment.column * share;
        width = share * segment.span - (columns >= 2 ? 1 : 0);
    }
    const double height = std::max(minimumHeight, (chip.endMinutes - chip.startMinutes) / 60 * geometry.hourHeight - 1);
    chip.frame = QRectF(x, geometry.y(chip.startMinutes), std::max(minimumWidth, width), height);

    const double w = workStartMinutes;
    // Both margins are strict: with work from 540, a chip from 420 to 720 repeats its title two
    // hour heights down, while one starting at 480 does not.
    if (chip.startMinutes < w - 60 && chip.endMinutes > w + 60) {
        chip.repeatTitleAt = (w - chip.startMinutes) / 60 * geometry.hourHeight;
    }
    return chip;
}

QRectF ChipPlacement::handleStrip() const
{
    return QRectF(frame.left(), frame.bottom() - handleStripHeight, frame.width(), handleStripHeight);
}

QRectF ChipPlacement::handleCapsule() const
{
    constexpr double width = 18;
    constexpr double height = 3;
    constexpr double below = 2;
    return QRectF(frame.center().x() - width / 2, frame.bottom() - below - height, width, height);
}

bool chipCanBeDragged(const CalEvent& event, const CalendarInfo& calendar, const TimedSegment& segment)
{
    return !event.isBusyBlock && calendar.isWritable() && !segment.continuesFromPreviousDay
        && !segment.continuesToNextDay;
}

} // namespace nivlet
