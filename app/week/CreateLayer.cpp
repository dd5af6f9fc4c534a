/*
 * Turns a press or drag on the empty grid into a range of quarter hours, and that range into the
 * start and optional end of a draft. The day is taken from where the drag began, so moving
 * sideways does not change it.
 */
#include "app/week/CreateLayer.h"

#include <algorithm>
#include <cmath>

namespace nivlet::CreateLayer {

namespace {

constexpr double clickSlop = 4; // points of vertical movement that still count as a click

} // namespace

std::optional<CreateDrag> dragChanged(QPointF startLocation, QPointF location, const GridGeometry& geometry)
{
    // The gutter takes no part in drawing an event.
    if (!(startLocation.x() >= GridGeometry::gutterWidth)) {
        return std::nullopt;
    }
    const int day = geometry.dayAt(startLocation.x());
    if (day < 0 || day > 6) {
        return std::nullopt;
    }
    const int s = geometry.snapMinute(startLocation.y());
    const int c = geometry.snapMinute(location.y());
    // Dragging upwards works as well: snapped minutes 540 and 495 give 495 to 555, with the
    // quarter under the press included.
    return CreateDrag { day, std::min(s, c), std::max(s, c) + GridGeometry::quarter };
}

CreateDrag::Times draftTimes(
    const CreateDrag& create, double verticalTranslation, Instant weekStart, const WeekCalendar& week)
{
    const Instant dayDate = week.addDays(weekStart, create.day);
    CreateDrag::Times times { week.date(dayDate, create.startMinute), std::nullopt };
    // Measured in points, not minutes, and in either direction; exactly 4 still leaves the end
    // unset.
    if (std::abs(verticalTranslation) > clickSlop) {
        times.end = week.date(dayDate, create.endMinute);
    }
    return times;
}

} // namespace nivlet::CreateLayer
