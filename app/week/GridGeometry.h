#pragma once

#include <QRectF>

namespace nivlet {

// The geometry every layer of the week grid shares, and the week header lines its columns up with: a gutter of hour
// labels on the left, seven equal day columns, and a vertical scale of `hourHeight` points per hour.
struct GridGeometry {
    static constexpr double gutterWidth = 56;
    static constexpr double minimumColumnWidth = 40;
    // Everything drawn in day columns starts this far right of the column's edge and is twice this narrower.
    static constexpr double columnInset = 3;
    static constexpr double defaultHourHeight = 48;
    static constexpr int quarter = 15; // minutes
    static constexpr int lastQuarterStart = 1425; // 23:45

    double colWidth = minimumColumnWidth;
    double hourHeight = defaultHourHeight;

    // For a grid area `width` wide and the stored hour height.
    static GridGeometry forWidth(double width, double storedHourHeight);
    // (width − gutter) / 7, never below the minimum; a width that gives no number gives the minimum.
    static double columnWidth(double width);
    // The stored setting as the grid can draw it: one that is not a positive number draws at the default, and one
    // taller than a widget can be is cut to that.
    static double usableHourHeight(double stored);
    // The hour the grid first scrolls to: two hours before now, or one before the working day when that is
    // earlier, kept within 1 … 16.
    static int firstScrollHour(int nowHour, int workStartMinutes);

    double dayHeight() const { return 24 * hourHeight; }
    double columnX(int day) const { return gutterWidth + day * colWidth; }
    double y(double minute) const { return minute / 60 * hourHeight; }
    // The top of the scroll anchor of hour h, twelve points above its line.
    double hourAnchorY(int hour) const { return hour * hourHeight - 12; }
    // The column under x, truncated toward zero; may lie outside 0 … 6.
    int dayAt(double x) const;
    // The quarter hour under a height: floored, within 0 … 1425.
    int snapMinute(double y) const;
    // A vertical distance as whole quarter hours (nearest, halves away from zero), in minutes.
    int quarterMinutes(double dy) const;
    // A horizontal distance as whole columns (nearest, halves away from zero).
    int columns(double dx) const;
    // The strip of a column that things placed in it may take, from minute `start` to `end`.
    QRectF columnRect(int day, double startMinute, double endMinute) const;

    friend bool operator==(const GridGeometry&, const GridGeometry&) = default;
};

} // namespace nivlet
