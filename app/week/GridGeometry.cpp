/*
 * Turns the week grid's column width and hour height into positions, and pointer positions or
 * distances back into days and minutes. The static functions first make the stored or measured
 * values usable, and the members then divide by them. Results that become int are clamped first,
 * because converting a double outside int's range is undefined.
 */
#include "app/week/GridGeometry.h"

#include <QWidget>

#include <algorithm>
#include <cmath>

namespace nivlet {

namespace {

// A distance in steps, rounded halves away from zero and kept far from the ends of int.
int roundedSteps(double steps)
{
    constexpr double limit = 1e6;
    if (!std::isfinite(steps)) {
        return 0;
    }
    return static_cast<int>(std::round(std::clamp(steps, -limit, limit)));
}

} // namespace

GridGeometry GridGeometry::forWidth(double width, double storedHourHeight)
{
    return { columnWidth(width), usableHourHeight(storedHourHeight) };
}

double GridGeometry::columnWidth(double width)
{
    const double share = (width - gutterWidth) / 7;
    return std::isfinite(share) ? std::max(share, minimumColumnWidth) : minimumColumnWidth;
}

double GridGeometry::usableHourHeight(double stored)
{
    if (!std::isfinite(stored) || stored <= 0) {
        return defaultHourHeight;
    }
    return std::min(stored, static_cast<double>(QWIDGETSIZE_MAX) / 24);
}

int GridGeometry::firstScrollHour(int nowHour, int workStartMinutes)
{
    const int startHour = workStartMinutes / 60;
    // Now at 9 with work from 540 minutes gives min(7, 8) = 7; now at 1 gives −1, raised to 1.
    return std::min(std::max(std::min(nowHour - 2, startHour - 1), 1), 16);
}

int GridGeometry::dayAt(double x) const
{
    const double day = (x - gutterWidth) / colWidth;
    // Truncation makes x = 30 with 40-point columns, −0.65, day 0 rather than −1.
    return std::isfinite(day) ? static_cast<int>(std::clamp(std::trunc(day), -1e6, 1e6)) : -1;
}

int GridGeometry::snapMinute(double y) const
{
    const double quarters = std::floor(y / hourHeight * 60 / quarter);
    if (std::isnan(quarters)) {
        return 0;
    }
    return static_cast<int>(std::clamp(quarters * quarter, 0.0, double(lastQuarterStart)));
}

int GridGeometry::quarterMinutes(double dy) const
{
    // At 48 points per hour, 20 points are 25 minutes, 1.67 quarters, so 30 minutes.
    return roundedSteps(dy / hourHeight * 60 / quarter) * quarter;
}

int GridGeometry::columns(double dx) const
{
    return roundedSteps(dx / colWidth);
}

QRectF GridGeometry::columnRect(int day, double startMinute, double endMinute) const
{
    return QRectF(
        columnX(day) + columnInset, y(startMinute), colWidth - 2 * columnInset, y(endMinute) - y(startMinute));
}

} // namespace nivlet
