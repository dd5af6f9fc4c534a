/*
 * Pins the arithmetic that turns a widget width, an hour height and a point into the week grid's
 * columns, minutes and first scroll hour. The static functions settle which sizes and hours are
 * usable, including for stored or computed values that cannot be drawn, and the instance methods
 * map days and minutes to points and back. Most examples use columns of 100 and 48 points per
 * hour, so a quarter hour is 12 points.
 */
#include "app/week/GridGeometry.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <limits>

using namespace nivlet;

TEST(GridGeometryTest, ColumnWidthSharesTheAreaRightOfTheGutterButNeverBelowTheMinimum)
{
    EXPECT_DOUBLE_EQ(GridGeometry::columnWidth(756), 100);
    // An even share would be (300 - 56) / 7, about 34.9, so the minimum of 40 applies.
    EXPECT_DOUBLE_EQ(GridGeometry::columnWidth(300), 40);
    EXPECT_DOUBLE_EQ(GridGeometry::columnWidth(0), 40);
    EXPECT_DOUBLE_EQ(GridGeometry::columnWidth(std::numeric_limits<double>::quiet_NaN()), 40);
    EXPECT_DOUBLE_EQ(GridGeometry::columnWidth(std::numeric_limits<double>::infinity()), 40);

    const GridGeometry geometry = GridGeometry::forWidth(756, 48);
    EXPECT_DOUBLE_EQ(geometry.columnX(0), 56);
    EXPECT_DOUBLE_EQ(geometry.columnX(6), 656);
    EXPECT_DOUBLE_EQ(geometry.dayHeight(), 24 * 48);
    EXPECT_DOUBLE_EQ(geometry.y(13 * 60 + 30), 648);
    // The anchor lies 12 points above the 8:00 line, at 372 instead of 384.
    EXPECT_DOUBLE_EQ(geometry.hourAnchorY(8), 8 * 48 - 12);
}

TEST(GridGeometryTest, StoredHourHeightsThatCannotBeDrawnFallBackOrAreCut)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    // The cut for 1e12 makes all 24 hours together just as high as Qt lets a widget be.
    const struct {
        double stored;
        double used;
    } cases[] = {
        { 48, 48 },
        { 96, 96 },
        { 0.5, 0.5 },
        { 10000, 10000 },
        { 0, 48 },
        { -20, 48 },
        { nan, 48 },
        { infinity, 48 },
        { 1e12, double(QWIDGETSIZE_MAX) / 24 },
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(GridGeometry::usableHourHeight(c.stored), c.used) << c.stored;
    }
}

TEST(GridGeometryTest, FirstScrollHourIsTwoBeforeNowOrOneBeforeWorkWithinOneToSixteen)
{
    // The smaller of nowHour - 2 and the work start's whole hour - 1, held to 1 to 16: at 0:00,
    // min(-2, 8) gives 1.
    const struct {
        int nowHour;
        int workStart;
        int hour;
    } cases[] = {
        { 10, 540, 8 }, // 10:30, work from 9:00
        { 7, 540, 5 }, { 0, 540, 1 }, { 23, 1080, 16 }, // min(21, 17) = 17, capped
        { 12, 0, 1 }, { 12, 30, 1 }, // start hour 0
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GridGeometry::firstScrollHour(c.nowHour, c.workStart), c.hour) << c.nowHour << " " << c.workStart;
    }
}

TEST(GridGeometryTest, PointsBecomeQuarterHoursAndColumns)
{
    const GridGeometry geometry { 100, 48 };
    // Positions snap down, within the day.
    EXPECT_EQ(geometry.snapMinute(9.6 * 48), 570);
    EXPECT_EQ(geometry.snapMinute(9.5 * 48 - 0.01), 555);
    EXPECT_EQ(geometry.snapMinute(-30), 0);
    EXPECT_EQ(geometry.snapMinute(24 * 48 + 500), 1425);
    EXPECT_EQ(geometry.snapMinute(std::numeric_limits<double>::quiet_NaN()), 0);

    // Distances round to the nearest quarter hour or column, halves away from zero.
    const struct {
        // 6 points are half a quarter hour and round to 15, while 5 fall to 0. The cap of a
        // million quarter hours keeps the result within an int.
        double dy;
        int minutes;
    } distances[] = { { 24, 30 }, { 6, 15 }, { -6, -15 }, { 5, 0 }, { -5, 0 }, { 0, 0 }, { 1e300, 1000000 * 15 } };
    for (const auto& d : distances) {
        EXPECT_EQ(geometry.quarterMinutes(d.dy), d.minutes) << d.dy;
    }
    EXPECT_EQ(geometry.columns(150), 2);
    EXPECT_EQ(geometry.columns(-150), -2);
    EXPECT_EQ(geometry.columns(149), 1);

    EXPECT_EQ(geometry.dayAt(56), 0);
    EXPECT_EQ(geometry.dayAt(155.9), 0);
    EXPECT_EQ(geometry.dayAt(156), 1);
    // The result is not held to the week: the right edge gives 7, one past Sunday's 6.
    EXPECT_EQ(geometry.dayAt(756), 7);
}
