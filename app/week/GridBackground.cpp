#include "app/week/GridBackground.h"

#include "app/ui/Appearance.h"
#include "app/ui/ThemeColor.h"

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

    painter.fillRect(QRectF(geometry.columnX(5), 0, geometry.colWidth, height), Theme::saturdayTint().resolve(palette));
    painter.fillRect(QRectF(geometry.columnX(6), 0, geometry.colWidth, height), Theme::sundayTint().resolve(palette));

    const QColor shade = withOpacity(palette.color(QPalette::WindowText), 0.025);
    const double s = workingHours.startMinutes / 60.0 * h;
    const double e = workingHours.endMinutes / 60.0 * h;
    const double weekdays = 5 * geometry.colWidth;
    if (s > 0) {
        painter.fillRect(QRectF(GridGeometry::gutterWidth, 0, weekdays, std::min(s, height)), shade);
    }
    if (e < height) {
        const double top = std::max(e, 0.0);
        painter.fillRect(QRectF(GridGeometry::gutterWidth, top, weekdays, height - top), shade);
    }

    // Only the hours that meet the exposed strip; a line is drawn from the hour above it down to the one below.
    const int firstHour = std::clamp(static_cast<int>(std::floor(exposed.top() / h)) - 1, 0, 23);
    const int lastHour = std::clamp(static_cast<int>(std::ceil(exposed.bottom() / h)) + 1, 0, 23);

    QPen hourPen(Theme::gridLineColor().resolve(palette), 1);
    hourPen.setCapStyle(Qt::FlatCap);
    QPen halfPen(Theme::halfHourLineColor().resolve(palette), 1);
    halfPen.setCapStyle(Qt::FlatCap);
    halfPen.setJoinStyle(Qt::MiterJoin);
    halfPen.setDashPattern({ 2, 3 });
    QFont font = interfaceFont();
    font.setPixelSize(11);
    font.setStyleHint(QFont::SansSerif);
    const QFontMetricsF metrics(font);
    painter.setFont(font);
    const QColor labelColour = withOpacity(palette.color(QPalette::WindowText), 0.5); // secondary text

    for (int hour = firstHour; hour <= lastHour; ++hour) {
        const double y = hour * h;
        painter.setPen(hourPen);
        painter.drawLine(QPointF(tickStart, y), QPointF(width, y));
        painter.setPen(halfPen);
        painter.drawLine(QPointF(GridGeometry::gutterWidth, y + h / 2), QPointF(width, y + h / 2));
        if (hour >= 1) {
            const QString label = hourLabel(hour);
            const double labelWidth = metrics.horizontalAdvance(label);
            const QRectF box(labelRight - labelWidth, y - metrics.height() / 2, labelWidth, metrics.height());
            painter.setPen(labelColour);
            painter.drawText(box, Qt::AlignRight | Qt::AlignVCenter, label);
        }
    }

    painter.setPen(hourPen);
    for (int i = 0; i <= 7; ++i) {
        const double x = geometry.columnX(i);
        painter.drawLine(QPointF(x, 0), QPointF(x, height));
    }
    painter.restore();
}

} // namespace nivlet::GridBackground
