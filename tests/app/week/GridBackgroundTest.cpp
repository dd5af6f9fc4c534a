#include "app/week/WeekGrid.h"
#include "tests/app/state/AppModelTestSupport.h"

#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace nivlet;
using namespace nivlet::test;

namespace {

// The week grid of a week without events, its current time in another week, painted 756 wide: a gutter of 56 and
// day columns of 100, at 48 points per hour.
class GridBackgroundTest : public AppModelTest {
protected:
    std::unique_ptr<AppModel> model = demoModel(instantAt("2026-12-16T09:00:00+09:00"));

    QImage picture(const WorkingHours& hours)
    {
        prefs.setWorkingHours(hours);
        model->setNow(instantAt("2027-01-13T09:00:00+09:00"));
        WeekGrid grid(*model);
        grid.resize(756, grid.height());
        QImage image(grid.size(), QImage::Format_ARGB32);
        grid.render(&image);
        return image;
    }

    static int y(int hour, int minute) { return static_cast<int>(std::lround((hour * 60 + minute) / 60.0 * 48)); }
    static QRgb at(const QImage& image, int day, int hour, int minute)
    {
        return image.pixel(56 + day * 100 + 50, y(hour, minute));
    }
};

TEST_F(GridBackgroundTest, ShadesOnlyWeekdaysOutsideWorkingHours)
{
    for (const bool weekends : { false, true }) {
        SCOPED_TRACE(weekends);
        const QImage image = picture({ .startMinutes = 9 * 60, .endMinutes = 19 * 60, .includeWeekends = weekends });
        for (int day = 0; day < 7; ++day) {
            SCOPED_TRACE(day);
            const QRgb working = at(image, day, 10, 15);
            EXPECT_EQ(at(image, day, 18, 45), working);
            if (day < 5) {
                EXPECT_NE(at(image, day, 8, 15), working);
                EXPECT_EQ(at(image, day, 0, 15), at(image, day, 8, 15));
                EXPECT_EQ(at(image, day, 19, 15), at(image, day, 8, 15));
                EXPECT_EQ(at(image, day, 23, 45), at(image, day, 8, 15));
            } else {
                EXPECT_EQ(at(image, day, 8, 15), working);
                EXPECT_EQ(at(image, day, 23, 45), working);
            }
        }
    }
    // A working day of the whole day shades nothing.
    const QImage whole = picture({ .startMinutes = 0, .endMinutes = 1440 });
    EXPECT_EQ(at(whole, 0, 0, 15), at(whole, 0, 10, 15));
    EXPECT_EQ(at(whole, 0, 23, 45), at(whole, 0, 10, 15));
}

TEST_F(GridBackgroundTest, LabelsEachHourButMidnightRightAlignedOnItsLine)
{
    const QImage image = picture({});
    const QRgb gutter = image.pixel(2, 2);
    for (int hour = 0; hour < 24; ++hour) {
        SCOPED_TRACE(hour);
        // The ink left of the hour line's tick, within half an hour above and below the line.
        int right = -1;
        int top = image.height();
        int bottom = -1;
        for (int row = std::max(0, y(hour, 0) - 20); row <= y(hour, 0) + 20; ++row) {
            for (int x = 0; x < 50; ++x) {
                if (image.pixel(x, row) != gutter) {
                    right = std::max(right, x);
                    top = std::min(top, row);
                    bottom = std::max(bottom, row);
                }
            }
        }
        if (hour == 0) {
            EXPECT_EQ(right, -1) << "a label at 0:00";
            continue;
        }
        // Its right edge at x 46: the last inked pixel is the one before, or one more before for a digit's bearing.
        EXPECT_GE(right, 44);
        EXPECT_LE(right, 45);
        EXPECT_LE(std::abs((top + bottom) / 2.0 - y(hour, 0)), 2.0) << top << " … " << bottom;
    }
}

TEST_F(GridBackgroundTest, HourLinesStartInTheGutterAndHalfHoursAreDashed)
{
    const QImage image = picture({});
    const QRgb gutter = image.pixel(2, 2);
    for (const int hour : { 0, 9, 13, 23 }) {
        SCOPED_TRACE(hour);
        const int line = y(hour, 0);
        EXPECT_EQ(image.pixel(49, line), gutter);
        for (int x = 50; x < 56; ++x) {
            EXPECT_NE(image.pixel(x, line), gutter) << x;
        }

        // The half-hour line across Monday's column, 2 points drawn and 3 left out from the column's edge on.
        const int half = y(hour, 30);
        const QRgb background = image.pixel(100, half - 4);
        QString drawn;
        for (int x = 56; x < 151; ++x) {
            drawn += image.pixel(x, half) == background ? u'.' : u'#';
        }
        EXPECT_EQ(drawn, QStringLiteral("##...").repeated(19));
    }
}

} // namespace
