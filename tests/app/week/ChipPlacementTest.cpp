/*
 * Checks where a timed chip is drawn in the week grid and what can be done with it there. A
 * segment gives the day, the minutes and its share of the day column; placing it on the grid
 * yields a frame, from which the handle's areas follow. A drag state with the segment's own key
 * replaces those values with a preview, and one with another key is ignored. The last test covers
 * the separate rule for which chips may be dragged.
 */
#include "app/week/ChipPlacement.h"

#include <gtest/gtest.h>

using namespace nivlet;

namespace {

// Days are 120 wide and hours 48 high, so 600 minutes lies at 480 pixels.
const GridGeometry placementGrid { 120, 48 };
// Minutes from midnight: 9:00.
const int workStart = 540;

// Column values default to a chip that has the day to itself. The key is built from day and start,
// so two segments that agree in both share a key and would react to the same drag.
TimedSegment segment(int day, double start, double end, int column = 0, int columns = 1, int span = 1)
{
    TimedSegment s;
    s.eventKey = QStringLiteral("cal\x1f") + QString::number(day) + QString::number(start);
    s.dayIndex = day;
    s.startMinutes = start;
    s.endMinutes = end;
    s.column = column;
    s.columns = columns;
    s.span = span;
    return s;
}

} // namespace

TEST(ChipPlacementTest, ClusterColumnsShareTheDayColumn)
{
    const auto third = ChipPlacement::place(segment(2, 600, 660, 1, 3), placementGrid, std::nullopt, workStart);
    // Days start at 59 and offer 114 of their 120 pixels. A third of that is 38, which is the
    // offset of column 1; the chip itself is 37 wide, leaving a gap of one.
    EXPECT_DOUBLE_EQ(third.frame.x(), 59 + 2 * 120 + 38);
    EXPECT_DOUBLE_EQ(third.frame.width(), 37);
    EXPECT_DOUBLE_EQ(third.frame.y(), 480);
    // An hour is 48 high, less one pixel that separates it from a chip below.
    EXPECT_DOUBLE_EQ(third.frame.height(), 47);

    const auto alone = ChipPlacement::place(segment(2, 600, 660), placementGrid, std::nullopt, workStart);
    EXPECT_DOUBLE_EQ(alone.frame.x(), 59 + 2 * 120);
    EXPECT_DOUBLE_EQ(alone.frame.width(), 114);

    const auto spanning = ChipPlacement::place(segment(0, 600, 660, 1, 3, 2), placementGrid, std::nullopt, workStart);
    // Two columns of 38, less the gap of one.
    EXPECT_DOUBLE_EQ(spanning.frame.width(), 75);

    // Too many side by side: never narrower than 8, and a layout with no columns counts as one.
    const auto crowded = ChipPlacement::place(segment(0, 600, 660, 299, 300), placementGrid, std::nullopt, workStart);
    // An even share would be 114 / 300, about 0.4 pixels.
    EXPECT_DOUBLE_EQ(crowded.frame.width(), 8);
    const auto broken = ChipPlacement::place(segment(0, 600, 660, 0, 0), placementGrid, std::nullopt, workStart);
    EXPECT_DOUBLE_EQ(broken.frame.width(), 114);
}

TEST(ChipPlacementTest, ShortChipsKeepAMinimumHeightAndNoHandle)
{
    // The height is the duration in pixels less one, but at least 14: 15 minutes gives 11 and is
    // raised, 30 minutes gives 23. The last row, at 20, is tall enough to escape the minimum yet
    // still has no room for a handle.
    const struct {
        double start;
        double end;
        double height;
        bool handle;
    } cases[] = {
        { 600, 605, 14, false },
        { 600, 615, 14, false },
        { 600, 600, 14, false },
        { 600, 590, 14, false }, // ends before it starts
        { 600, 630, 23, true },
        { 600, 626.25, 20, false },
    };
    for (const auto& c : cases) {
        const auto chip = ChipPlacement::place(segment(1, c.start, c.end), placementGrid, std::nullopt, workStart);
        EXPECT_DOUBLE_EQ(chip.frame.height(), c.height) << c.end;
        EXPECT_EQ(chip.hasHandleRoom(), c.handle) << c.end;
    }
}

TEST(ChipPlacementTest, DraggedChipShowsThePreviewOverItsWholeColumn)
{
    const TimedSegment s = segment(2, 600, 660, 1, 3);
    // The preview drops the segment's column share and fills the day, and it is stacked above
    // chips that are not dragged.
    const auto moved
        = ChipPlacement::place(s, placementGrid, DragState { s.eventKey, DragState::Mode::move, 1, -30 }, workStart);
    EXPECT_TRUE(moved.dragged);
    EXPECT_EQ(moved.day, 3);
    EXPECT_DOUBLE_EQ(moved.startMinutes, 570);
    EXPECT_DOUBLE_EQ(moved.endMinutes, 630);
    EXPECT_DOUBLE_EQ(moved.frame.x(), 59 + 3 * 120);
    EXPECT_DOUBLE_EQ(moved.frame.width(), 114);
    EXPECT_EQ(moved.stacking(false), 10);

    const auto shrunk
        = ChipPlacement::place(s, placementGrid, DragState { s.eventKey, DragState::Mode::resize, 0, -120 }, workStart);
    EXPECT_DOUBLE_EQ(shrunk.startMinutes, 600);
    // Two hours off the end would put it at 540, before the start at 600, so the preview stops at
    // 15 minutes, the same minimum a finished resize keeps.
    EXPECT_DOUBLE_EQ(shrunk.endMinutes, 615);
    EXPECT_EQ(shrunk.day, 2);

    // Another chip's drag leaves this one where it is.
    const auto other = ChipPlacement::place(
        s, placementGrid, DragState { QStringLiteral("other"), DragState::Mode::move, 1, 60 }, workStart);
    EXPECT_FALSE(other.dragged);
    EXPECT_DOUBLE_EQ(other.frame.x(), 59 + 2 * 120 + 38);
    EXPECT_EQ(other.stacking(true), 5);
    EXPECT_EQ(other.stacking(false), 1);
}

TEST(ChipPlacementTest, LongChipsRepeatTheirTitleAtTheStartOfTheWorkingDay)
{
    // The position is measured from the chip's top: work starts 120 minutes after the chip does,
    // which is 96 pixels. The next two cases get no second title, as one starts just 30 minutes
    // before work and the other ends an hour into it.
    EXPECT_EQ(ChipPlacement::place(segment(0, 420, 720), placementGrid, std::nullopt, 540).repeatTitleAt, 2 * 48.0);
    EXPECT_EQ(ChipPlacement::place(segment(0, 510, 720), placementGrid, std::nullopt, 540).repeatTitleAt, std::nullopt);
    EXPECT_EQ(ChipPlacement::place(segment(0, 420, 600), placementGrid, std::nullopt, 540).repeatTitleAt, std::nullopt);
}

TEST(ChipPlacementTest, HandleSitsInAStripAtTheBottomEdge)
{
    const auto chip = ChipPlacement::place(segment(0, 600, 660), placementGrid, std::nullopt, workStart);
    EXPECT_EQ(chip.handleStrip(), QRectF(59, 480 + 47 - 8, 114, 8));
    // The capsule is centred on the chip (59 + 57 is its middle) and lies within the strip, two
    // pixels above the bottom edge.
    EXPECT_EQ(chip.handleCapsule(), QRectF(59 + 57 - 9, 480 + 47 - 5, 18, 3));
}

TEST(ChipPlacementTest, OnlyWholeEventsOfWritableCalendarsCanBeDragged)
{
    CalEvent event { .id = QStringLiteral("e"), .calendarId = QStringLiteral("me") };
    CalEvent busy = event;
    busy.isBusyBlock = true;
    const CalendarInfo owner { .id = QStringLiteral("me"), .accessRole = QStringLiteral("owner") };
    const CalendarInfo writer { .id = QStringLiteral("me"), .accessRole = QStringLiteral("writer") };
    const CalendarInfo reader { .id = QStringLiteral("me"), .accessRole = QStringLiteral("reader") };
    TimedSegment whole = segment(0, 600, 660);
    // An event that crosses midnight is drawn in pieces, and neither flag may be set on a piece
    // that can be dragged.
    TimedSegment fromYesterday = whole;
    fromYesterday.continuesFromPreviousDay = true;
    TimedSegment intoTomorrow = whole;
    intoTomorrow.continuesToNextDay = true;

    EXPECT_TRUE(chipCanBeDragged(event, owner, whole));
    EXPECT_TRUE(chipCanBeDragged(event, writer, whole));
    EXPECT_FALSE(chipCanBeDragged(event, reader, whole));
    // Owning the calendar doesn't help here: a busy block stays fixed.
    EXPECT_FALSE(chipCanBeDragged(busy, owner, whole));
    EXPECT_FALSE(chipCanBeDragged(event, owner, fromYesterday));
    EXPECT_FALSE(chipCanBeDragged(event, owner, intoTomorrow));
}
