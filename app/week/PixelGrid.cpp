#include "app/week/PixelGrid.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace nivlet {

namespace {

// Halves go up, as the painter rounds the edges of what it fills.
double nearestPixel(double device)
{
    return std::floor(device + 0.5);
}

} // namespace

PixelGrid::PixelGrid(const QPainter& painter)
    : m_toDevice(painter.deviceTransform())
{
    const double scale = m_toDevice.m11();
    if (m_toDevice.type() <= QTransform::TxScale && scale > 0 && std::isfinite(scale)) {
        m_scale = scale;
    } else {
        m_toDevice = QTransform(); // rotated or sheared: the painter's own coordinates, unsnapped
    }
    // Halves go down: at 1.5 a hairline of one pixel rather than a line of a point and a third.
    m_weight = std::max(1, static_cast<int>(std::ceil(m_scale - 0.5)));
}

double PixelGrid::deviceX(double x) const
{
    return x * m_toDevice.m11() + m_toDevice.dx();
}

double PixelGrid::deviceY(double y) const
{
    return y * m_toDevice.m22() + m_toDevice.dy();
}

double PixelGrid::logicalX(double device) const
{
    return (device - m_toDevice.dx()) / m_toDevice.m11();
}

double PixelGrid::logicalY(double device) const
{
    return (device - m_toDevice.dy()) / m_toDevice.m22();
}

double PixelGrid::lineStart(double device) const
{
    return nearestPixel(device - m_weight / 2.0);
}

QRectF PixelGrid::verticalLine(double x, double top, double bottom) const
{
    const double start = lineStart(deviceX(x));
    const double y0 = nearestPixel(deviceY(top));
    const double y1 = nearestPixel(deviceY(bottom));
    return QRectF(QPointF(logicalX(start), logicalY(y0)), QPointF(logicalX(start + m_weight), logicalY(y1)));
}

QRectF PixelGrid::horizontalLine(double y, double left, double right) const
{
    const double start = lineStart(deviceY(y));
    const double x0 = nearestPixel(deviceX(left));
    const double x1 = nearestPixel(deviceX(right));
    return QRectF(QPointF(logicalX(x0), logicalY(start)), QPointF(logicalX(x1), logicalY(start + m_weight)));
}

QRectF PixelGrid::area(double left, double top, double right, double bottom) const
{
    return QRectF(QPointF(logicalX(nearestPixel(deviceX(left))), logicalY(nearestPixel(deviceY(top)))),
        QPointF(logicalX(nearestPixel(deviceX(right))), logicalY(nearestPixel(deviceY(bottom)))));
}

} // namespace nivlet
