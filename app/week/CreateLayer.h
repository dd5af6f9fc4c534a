#pragma once

#include "app/week/CreateDrag.h"
#include "app/week/GridGeometry.h"
#include "core/model/time/Instant.h"
#include "core/model/time/WeekCalendar.h"

#include <QPointF>

#include <optional>

// Drawing a new event on the empty grid: a press or a vertical drag, in quarter hours, becomes a draft.
namespace nivlet::CreateLayer {

// The range from the quarter hour under the press to the one under the pointer, in the column where the drag began;
// nothing when it began outside the seven columns.
std::optional<CreateDrag> dragChanged(QPointF startLocation, QPointF location, const GridGeometry& geometry);

// The draft's times on release. A drag that ends within 4 points of its starting height counts as a click: no end,
// so the draft takes the default length.
CreateDrag::Times draftTimes(
    const CreateDrag& create, double verticalTranslation, Instant weekStart, const WeekCalendar& week);

} // namespace nivlet::CreateLayer
