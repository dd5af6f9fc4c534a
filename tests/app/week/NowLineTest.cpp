/*
 * Checks where the line for the current time falls in a displayed week, and the rectangles drawn
 * for it.
 */
#include "app/week/NowLine.h"

#include "tests/core/service/demo/DemoTestSupport.h"

#include <gtest/gtest.h>

using namespace nivlet;
using namespace nivlet::test;

TEST(NowLineTest, ShowsOnlyWhileNowIsInTheHalfOpenWeek)
{
    // The week shown is passed to place() apart from the time, so a time outside it gives no line.
    // Wednesday 13:30 gives day 2 and 13 * 60 + 30 = 810 minutes.
    const WeekCalendar week = weekIn("Asia/Tokyo");
    const struct {
        const char* now;
        std::optional<int> day;
        double minutes;
    } cases[] = {
        { "2026-12-14T00:00:00+09:00", 0, 0 },
        { "2026-12-16T13:30:00+09:00", 2, 810 },
        { "2026-12-20T23:59:00+09:00", 6, 1439 },
        { "2026-12-13T23:59:00+09:00", std::nullopt, 0 },
        // The next Monday's midnight is the next week's, not the top of this Monday.
        { "2026-12-21T00:00:00+09:00", std::nullopt, 0 },
        { "2026-12-22T12:00:00+09:00", std::nullopt, 0 },
    };
    for (const auto& c : cases) {
        const auto line = NowLine::place(instantAt(c.now), demoMonday(), week);
        ASSERT_EQ(line.has_value(), c.day.has_value()) << c.now;
        if (line) {
            EXPECT_EQ(line->day, *c.day) << c.now;
            EXPECT_DOUBLE_EQ(line->minutes, c.minutes) << c.now;
        }
    }
}

TEST(NowLineTest, BarSpansTodaysColumnWithTheDotCentredOnItsLeftEdge)
{
    const GridGeometry geometry { 100, 48 };
    const NowLine line { 2, 810 };
    // Column 2 starts at 56 + 2 * 100 = 256, and 810 minutes lie at 648. The bar, 2 high, and the
    // dot, 10 across, are both centred on that height.
    EXPECT_EQ(line.bar(geometry), QRectF(256, 647, 100, 2));
    EXPECT_EQ(line.dot(geometry), QRectF(251, 643, 10, 10));
}
