/*
 * Places the current time in the shown week as a day column and minutes from midnight, then draws
 * it as a bar with a dot. Both shapes come from the same GridGeometry as the grid, so they move
 * with its scale.
 */
#include "app/week/NowLine.h"

#include "app/ui/ThemeColor.h"

#include <QPainter>

namespace nivlet {

std::optional<NowLine> NowLine::place(Instant now, Instant weekStart, const WeekCalendar& week)
{
    if (now < weekStart || !(now < week.addDays(weekStart, 7))) {
        return std::nullopt;
    }
    return NowLine { week.weekdayIndex(now), week.minutesFromMidnight(now) };
}

QRectF NowLine::bar(const GridGeometry& geometry) const
{
    // Minute 600 at 48 points per hour is y = 480; the bar covers 479 to 481.
    return QRectF(geometry.columnX(day), geometry.y(minutes) - 1, geometry.colWidth, barHeight);
}

QRectF NowLine::dot(const GridGeometry& geometry) const
{
    // Centred on the column's left edge, so half the dot reaches past it.
    const QPointF centre(geometry.columnX(day), geometry.y(minutes));
    return QRectF(centre.x() - dotDiameter / 2, centre.y() - dotDiameter / 2, dotDiameter, dotDiameter);
}

void NowLine::paint(QPainter& painter, const GridGeometry& geometry, const QPalette& palette) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Theme::nowLineColor().resolve(palette));
    painter.drawRect(bar(geometry));
    painter.drawEllipse(dot(geometry));
    painter.restore();
}

} // namespace nivlet
