#pragma once

#include "app/week/DragState.h"
#include "app/week/GridGeometry.h"
#include "core/model/records/CalEvent.h"
#include "core/model/time/Interval.h"
#include "core/model/time/WeekCalendar.h"

#include <QPointF>

#include <optional>

// Moving a timed chip by days and quarter hours, and changing its end by dragging its lower edge.
namespace nivlet::ChipDrag {

// Pointer travel, in points, before a press on a chip becomes a move or a resize.
constexpr double moveThreshold = 4;
constexpr double resizeThreshold = 2;

// The drag state while the chip of a segment on day `dayIndex` is moved by `translation`: days are kept within
// the week.
DragState moved(const QString& key, QPointF translation, int dayIndex, const GridGeometry& geometry);
// The drag state while a chip's lower edge is moved `dy` points.
DragState resized(const QString& key, double dy, const GridGeometry& geometry);

// The event's new times when the drag ends: nothing when the drag names another event, changes nothing, or the
// event's times cannot be read.
std::optional<Interval> moveResult(
    const CalEvent& event, const std::optional<DragState>& drag, const WeekCalendar& week);
// The end moves, never to before a quarter hour after the start.
std::optional<Interval> resizeResult(
    const CalEvent& event, const std::optional<DragState>& drag, const WeekCalendar& week);

} // namespace nivlet::ChipDrag
