#pragma once

#include <algorithm>
#include <cmath>

// The day columns shared by the week's header, its all-day row and its time grid, so that all three line up: an
// hour-label gutter on the left, then seven equal columns, Monday first.
namespace nivlet::WeekColumns {

inline constexpr double gutter = 56;
inline constexpr int dayCount = 7;
inline constexpr double minimumColumnWidth = 40;

// The grid's column width for an area `width` wide: never narrower than the minimum (the columns then overflow to
// the right); a width that gives no number gives the minimum.
inline double gridColumnWidth(double width)
{
    const double share = (width - gutter) / dayCount;
    return std::isfinite(share) ? std::max(share, minimumColumnWidth) : minimumColumnWidth;
}

// The left edge of day column `day` (0 Monday … 6 Sunday).
inline double columnLeft(int day, double columnWidth)
{
    return gutter + day * columnWidth;
}

// Converts a calendar weekday (1 Sunday … 7 Saturday) to its column.
inline int columnOfWeekday(int weekday)
{
    return (weekday + 5) % 7;
}

} // namespace nivlet::WeekColumns
