/*
 * Checks how a pointer drag on a timed chip becomes new event times, in two stages. First the
 * distance in pixels is turned into a DragState holding whole days and snapped minutes. Then that
 * state is applied to the event in a week's calendar, which gives a new start and end, or nothing
 * when there is no change to make. The tests feed each stage by hand, so a failure points to one
 * of them.
 */
#include "app/week/ChipDrag.h"

#include "tests/core/service/demo/DemoTestSupport.h"

#include <gtest/gtest.h>

using namespace nivlet;
using namespace nivlet::test;

namespace {

// Columns 100 wide and hours 48 high, so a quarter hour is 12 pixels.
const GridGeometry dragGrid { 100, 48 };

CalEvent timedChipEvent(const char* start, const char* end)
{
    CalEvent event { .id = QStringLiteral("e"), .calendarId = QStringLiteral("me@example.com") };
    event.start.dateTime = QString::fromLatin1(start);
    event.end.dateTime = QString::fromLatin1(end);
    return event;
}

} // namespace

TEST(ChipDragTest, MoveKeepsTheChipInsideTheWeekAndSnapsToQuarterHours)
{
    const QString key = QStringLiteral("k");
    // 900 pixels left would be nine days back, but day 0 has none before it, so the shift is 0. 24
    // pixels down is half an hour.
    EXPECT_EQ(ChipDrag::moved(key, { -900, 24 }, 0, dragGrid), (DragState { key, DragState::Mode::move, 0, 30 }));
    // Three days right of day 5 would leave the week, so the shift stops at 1, on day 6. Six
    // pixels up is 7.5 minutes, exactly half a step, and snaps away from zero to -15.
    EXPECT_EQ(ChipDrag::moved(key, { 300, -6 }, 5, dragGrid), (DragState { key, DragState::Mode::move, 1, -15 }));
    // Half a column left also counts as a whole day, while 5 pixels, or 6.25 minutes, is under
    // half a step and snaps to 0.
    EXPECT_EQ(ChipDrag::moved(key, { -50, 5 }, 3, dragGrid), (DragState { key, DragState::Mode::move, -1, 0 }));
    EXPECT_EQ(ChipDrag::resized(key, 6, dragGrid), (DragState { key, DragState::Mode::resize, 0, 15 }));
}

TEST(ChipDragTest, MoveShiftsByDaysInTheCalendarThenByMinutes)
{
    const WeekCalendar week = weekIn("Asia/Tokyo");
    const CalEvent event = timedChipEvent("2026-12-16T10:00:00+09:00", "2026-12-16T11:00:00+09:00");
    const auto moved = ChipDrag::moveResult(event, DragState { event.key(), DragState::Mode::move, 2, -45 }, week);
    ASSERT_TRUE(moved);
    EXPECT_EQ(moved->start, instantAt("2026-12-18T09:15:00+09:00"));
    EXPECT_EQ(moved->end, instantAt("2026-12-18T10:15:00+09:00"));

    // Across a clock change a day stays a calendar day: 10:00 stays 10:00 local time.
    const WeekCalendar berlin = weekIn("Europe/Berlin");
    // The clocks go back that night, so the two starts are 25 hours apart. Adding 24 hours instead
    // would give 9:00.
    const CalEvent beforeChange = timedChipEvent("2026-10-24T10:00:00+02:00", "2026-10-24T11:00:00+02:00");
    const auto overChange
        = ChipDrag::moveResult(beforeChange, DragState { beforeChange.key(), DragState::Mode::move, 1, 0 }, berlin);
    ASSERT_TRUE(overChange);
    EXPECT_EQ(overChange->start, instantAt("2026-10-25T10:00:00+01:00"));
}

TEST(ChipDragTest, NothingIsMovedWithoutAChangeOrReadableTimesOrWithAnotherChipsDrag)
{
    const WeekCalendar week = weekIn("Asia/Tokyo");
    const CalEvent event = timedChipEvent("2026-12-16T10:00:00+09:00", "2026-12-16T11:00:00+09:00");
    CalEvent unreadable = event;
    // The start still parses; one unreadable end is enough to refuse both a move and a resize.
    unreadable.end.dateTime = QStringLiteral("not a time");

    EXPECT_FALSE(ChipDrag::moveResult(event, std::nullopt, week));
    EXPECT_FALSE(ChipDrag::moveResult(event, DragState { event.key(), DragState::Mode::move, 0, 0 }, week));
    EXPECT_FALSE(ChipDrag::moveResult(event, DragState { QStringLiteral("other"), DragState::Mode::move, 1, 0 }, week));
    EXPECT_FALSE(ChipDrag::moveResult(unreadable, DragState { event.key(), DragState::Mode::move, 1, 0 }, week));
    EXPECT_FALSE(ChipDrag::resizeResult(event, DragState { event.key(), DragState::Mode::resize, 0, 0 }, week));
    EXPECT_FALSE(ChipDrag::resizeResult(unreadable, DragState { event.key(), DragState::Mode::resize, 0, 15 }, week));
}

TEST(ChipDragTest, ResizeMovesTheEndButNeverBelowAQuarterHour)
{
    const WeekCalendar week = weekIn("Asia/Tokyo");
    const CalEvent event = timedChipEvent("2026-12-16T10:00:00+09:00", "2026-12-16T11:00:00+09:00");
    const auto longer = ChipDrag::resizeResult(event, DragState { event.key(), DragState::Mode::resize, 0, 30 }, week);
    ASSERT_TRUE(longer);
    EXPECT_EQ(longer->start, instantAt("2026-12-16T10:00:00+09:00"));
    EXPECT_EQ(longer->end, instantAt("2026-12-16T11:30:00+09:00"));

    // Five hours off the end would put it at 6:00, before the start, so it is held at 10:15, a
    // quarter hour after the start.
    const auto shortest
        = ChipDrag::resizeResult(event, DragState { event.key(), DragState::Mode::resize, 0, -300 }, week);
    ASSERT_TRUE(shortest);
    EXPECT_EQ(shortest->end, instantAt("2026-12-16T10:15:00+09:00"));
}
