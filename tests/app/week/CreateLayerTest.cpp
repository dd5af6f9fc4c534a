/*
 * Checks how a press and drag on the week grid becomes a day with a start and end minute, and how
 * that range becomes event times. dragChanged gives nothing when the press lies outside the seven
 * day columns; draftTimes takes a range with the vertical travel and leaves the end empty when the
 * pointer hardly moved.
 */
#include "app/week/CreateLayer.h"

#include "tests/core/service/demo/DemoTestSupport.h"

#include <gtest/gtest.h>

using namespace nivlet;
using namespace nivlet::test;

namespace {

const GridGeometry createGrid { 100, 48 };

double x(int day)
{
    return createGrid.columnX(day) + 50;
}

double y(int hour, int minute)
{
    return createGrid.y(hour * 60 + minute);
}

} // namespace

TEST(CreateLayerTest, RangeCoversTheQuarterUnderThePressAndUnderThePointerInTheStartingColumn)
{
    // Both ends widen to whole quarters: dragging up from 10:10 to 9:05 gives 9:00 (540) to 10:15
    // (615). A pointer exactly on 10:00 takes in the quarter that starts there, so 9:00 to 10:00
    // also ends at 615.
    const struct {
        QPointF start;
        QPointF location;
        std::optional<CreateDrag> create;
    } cases[] = {
        { { x(2), 9.6 * 48 }, { x(2), 9.6 * 48 }, CreateDrag { 2, 570, 585 } }, // a press on Wednesday
        { { x(4), y(10, 10) }, { x(4), y(9, 5) }, CreateDrag { 4, 540, 615 } }, // Friday, dragged upwards
        { { x(3), y(23, 50) }, { x(3), 24 * 48 + 200 }, CreateDrag { 3, 1425, 1440 } }, // past the bottom
        { { x(1), y(9, 0) }, { x(5), y(10, 0) }, CreateDrag { 1, 540, 615 } }, // sideways: the column stays
        { { 56, y(9, 0) }, { 56, y(9, 0) }, CreateDrag { 0, 540, 555 } }, // the first point right of the gutter
        { { 756, y(9, 0) }, { 756, y(9, 0) }, std::nullopt }, // right of Sunday
        { { 55, y(9, 0) }, { 80, y(9, 0) }, std::nullopt }, // in the gutter
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CreateLayer::dragChanged(c.start, c.location, createGrid), c.create)
            << c.start.x() << "," << c.start.y();
    }
}

TEST(CreateLayerTest, ReleaseGivesAnEndOnlyAfterMoreThanFourPointsOfVerticalTravel)
{
    const WeekCalendar week = weekIn("Asia/Tokyo");
    const Instant monday = demoMonday();
    const CreateDrag friday { 4, 540, 615 };

    // Day 4 counts from the week's Monday, the 14th. The travel is negative upwards and its size
    // decides, so -50 is a drag.
    const auto dragged = CreateLayer::draftTimes(friday, -50, monday, week);
    EXPECT_EQ(dragged.start, instantAt("2026-12-18T09:00:00+09:00"));
    EXPECT_EQ(dragged.end, instantAt("2026-12-18T10:15:00+09:00"));

    EXPECT_EQ(CreateLayer::draftTimes(friday, 4, monday, week).end, std::nullopt); // a click: the default length
    EXPECT_EQ(CreateLayer::draftTimes(friday, -4, monday, week).end, std::nullopt);
    EXPECT_NE(CreateLayer::draftTimes(friday, 4.5, monday, week).end, std::nullopt);

    // The last quarter of the day ends at the next midnight.
    const auto late = CreateLayer::draftTimes(CreateDrag { 6, 1425, 1440 }, 30, monday, week);
    EXPECT_EQ(late.start, instantAt("2026-12-20T23:45:00+09:00"));
    EXPECT_EQ(late.end, instantAt("2026-12-21T00:00:00+09:00"));
}
