/*
 * Turns pointer travel into a drag state of whole days and minutes, and that state into an event's
 * new times. The state holds only differences, so the results read the event's own start and end
 * again and add to them. Nothing here changes the event; the caller receives an interval or
 * nothing.
 */
#include "app/week/ChipDrag.h"

#include <algorithm>

namespace nivlet::ChipDrag {

namespace {

constexpr double minimumLength = 900; // seconds

std::optional<Interval> eventTimes(const CalEvent& event, const WeekCalendar& week)
{
    const auto start = event.startDate(week.calendar);
    const auto end = event.endDate(week.calendar);
    if (!start || !end) {
        return std::nullopt;
    }
    return Interval { *start, *end };
}

bool names(const std::optional<DragState>& drag, const CalEvent& event, DragState::Mode mode)
{
    // The mode counts as well as the key, so a resize state never yields a move of the same event.
    return drag && drag->mode == mode && drag->key == event.key();
}

} // namespace

DragState moved(const QString& key, QPointF translation, int dayIndex, const GridGeometry& geometry)
{
    // From day 2 the range is -2 to 4, so a pull of five columns right stops at 4, Sunday.
    const int days = std::clamp(geometry.columns(translation.x()), -dayIndex, 6 - dayIndex);
    return { key, DragState::Mode::move, days, geometry.quarterMinutes(translation.y()) };
}

DragState resized(const QString& key, double dy, const GridGeometry& geometry)
{
    return { key, DragState::Mode::resize, 0, geometry.quarterMinutes(dy) };
}

std::optional<Interval> moveResult(
    const CalEvent& event, const std::optional<DragState>& drag, const WeekCalendar& week)
{
    if (!names(drag, event, DragState::Mode::move) || (drag->dayDelta == 0 && drag->minuteDelta == 0)) {
        return std::nullopt;
    }
    const auto times = eventTimes(event, week);
    if (!times) {
        return std::nullopt;
    }
    const double seconds = drag->minuteDelta * 60.0;
    // Both ends shift alike: one day and -30 minutes turn Tuesday 10:00–11:00 into Wednesday
    // 9:30–10:30.
    return Interval { week.addDays(times->start, drag->dayDelta).addingSeconds(seconds),
        week.addDays(times->end, drag->dayDelta).addingSeconds(seconds) };
}

std::optional<Interval> resizeResult(
    const CalEvent& event, const std::optional<DragState>& drag, const WeekCalendar& week)
{
    if (!names(drag, event, DragState::Mode::resize) || drag->minuteDelta == 0) {
        return std::nullopt;
    }
    const auto times = eventTimes(event, week);
    if (!times) {
        return std::nullopt;
    }
    // For 10:00–11:00, a drag of -90 minutes asks for 9:30, and the later 10:15 is taken.
    const Instant end
        = std::max(times->end.addingSeconds(drag->minuteDelta * 60.0), times->start.addingSeconds(minimumLength));
    return Interval { times->start, end };
}

} // namespace nivlet::ChipDrag
