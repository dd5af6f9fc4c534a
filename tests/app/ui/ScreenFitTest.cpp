#include "app/ui/ScreenFit.h"

#include <gtest/gtest.h>

namespace nivlet {
namespace {

// A 1280 by 720 screen under a 24-point panel, and the frame that openbox draws.
const QRect area(0, 24, 1280, 696);
const QMargins frame(1, 20, 1, 5);

TEST(ScreenFit, SizeShrinksToTheAreaButNotBelowTheMinimum)
{
    struct Case {
        const char* name;
        QSize wanted;
        QSize minimum;
        QSize fitted;
    };
    const Case cases[] = {
        { "fits already", QSize(1000, 600), QSize(860, 583), QSize(1000, 600) },
        { "too tall and too wide", QSize(1280, 820), QSize(860, 583), QSize(1278, 671) },
        { "exactly the area", QSize(1278, 671), QSize(860, 583), QSize(1278, 671) },
        // A screen that cannot hold the minimum: the window keeps it, and the user reaches the rest by moving it.
        { "minimum taller than the area", QSize(1280, 820), QSize(860, 700), QSize(1278, 700) },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ScreenFit::fitted(c.wanted, c.minimum, area.size(), frame), c.fitted) << c.name;
    }
}

TEST(ScreenFit, FrameMovesInNoFurtherThanItMust)
{
    struct Case {
        const char* name;
        QRect frame;
        QPoint to;
    };
    const Case cases[] = {
        { "inside", QRect(100, 100, 500, 400), QPoint(100, 100) },
        { "under the panel", QRect(100, 0, 500, 400), QPoint(100, 24) },
        { "past the right and bottom edges", QRect(1000, 500, 500, 400), QPoint(780, 320) },
        { "left of the screen", QRect(-50, 100, 500, 400), QPoint(0, 100) },
        // Larger than the area: its top left stays on the screen, where the title bar and the menus are.
        { "larger than the area", QRect(300, 300, 1400, 800), QPoint(0, 24) },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ScreenFit::inside(c.frame, area), c.to) << c.name;
    }
}

} // namespace
} // namespace nivlet
