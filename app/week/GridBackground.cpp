#include "app/week/GridBackground.h"

#include "app/ui/Appearance.h"
#include "app/ui/ThemeColor.h"
#include "app/week/PixelGrid.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace nivlet::GridBackground {

namespace {

constexpr double tickStart = 50; // hour lines reach 6 points into the gutter
constexpr double labelRight = 46;

QColor withOpacity(QColor color, double opacity)
{
    color.setAlphaF(static_cast<float>(opacity));
    return color;
}

} // namespace

QString hourLabel(int hour)
{
    return QStringLiteral("%1:00").arg(hour);
}

void paint(QPainter& painter, const QRectF& exposed, QSizeF size, const GridGeometry& geometry,
    const WorkingHours& workingHours, const QPalette& palette)
{
    const double width = size.width();
    const double height = size.height();
    const double h = geometry.hourHeight;
    painter.save();
    painter.setClipRect(exposed);

    // Lines and day edges on whole device pixels, where the week header's and the all-day row's fall too.
    const PixelGrid pixels(painter);
    painter.fillRect(
        pixels.area(geometry.columnX(5), 0, geometry.columnX(6), height), Theme::saturdayTint().resolve(palette));
    painter.fillRect(
        pixels.area(geometry.columnX(6), 0, geometry.columnX(7), height), Theme::sundayTint().resolve(palette));

    const QColor shade = withOpacity(palette.color(QPalette::WindowText), 0.025);
    const double s = workingHours.startMinutes / 60.0 * h;
    const double e = workingHours.endMinutes / 60.0 * h;
    const double weekdaysEnd = geometry.columnX(5);
    if (s > 0) {
        painter.fillRect(pixels.area(GridGeometry::gutterWidth, 0, weekdaysEnd, std::min(s, height)), shade);
    }
    if (e < height) {
        painter.fillRect(pixels.area(GridGeometry::gutterWidth, std::max(e, 0.0), weekdaysEnd, height), shade);
    }

    // Only the hours that meet the exposed strip; a line is drawn from the hour above it down to the one below.
    const int firstHour = std::clamp(static_cast<int>(std::floor(exposed.top() / h)) - 1, 0, 23);
    const int lastHour = std::clamp(static_cast<int>(std::ceil(exposed.bottom() / h)) + 1, 0, 23);

    const QColor lineColour = Theme::gridLineColor().resolve(palette);
    // A dashed line as wide as the others, its dashes as long in line widths as at any scale.
    QPen halfPen(Theme::halfHourLineColor().resolve(palette), pixels.lineWidth());
    halfPen.setCapStyle(Qt::FlatCap);
    halfPen.setJoinStyle(Qt::MiterJoin);
    halfPen.setDashPattern({ 2, 3 });
    QFont font = interfaceFont();
    font.setPixelSize(11);
    font.setStyleHint(QFont::SansSerif);
    const QFontMetricsF metrics(font);
    painter.setFont(font);
    const QColor labelColour = withOpacity(palette.color(QPalette::WindowText), 0.55); // 4.5:1, as 終日 beside it

    for (int hour = firstHour; hour <= lastHour; ++hour) {
        const double y = hour * h;
        painter.fillRect(pixels.horizontalLine(y, tickStart, width), lineColour);
        painter.setPen(halfPen);
        const double half = pixels.horizontalLine(y + h / 2, GridGeometry::gutterWidth, width).center().y();
        painter.drawLine(QPointF(GridGeometry::gutterWidth, half), QPointF(width, half));
        if (hour >= 1) {
            const QString label = hourLabel(hour);
            const double labelWidth = metrics.horizontalAdvance(label);
            const QRectF box(labelRight - labelWidth, y - metrics.height() / 2, labelWidth, metrics.height());
            painter.setPen(labelColour);
            painter.drawText(box, Qt::AlignRight | Qt::AlignVCenter, label);
        }
    }

    for (int i = 0; i <= 7; ++i) {
        painter.fillRect(pixels.verticalLine(geometry.columnX(i), 0, height), lineColour);
    }
    painter.restore();
}

} // namespace nivlet::GridBackground
