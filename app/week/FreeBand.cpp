/*
 * Measures the label capsule back from the frame's bottom right corner, raised by the distance
 * between the band's end and the label's minute.
 */
#include "app/week/FreeBand.h"

namespace nivlet {

QRectF FreeBand::labelRect(QSizeF textSize, const GridGeometry& geometry) const
{
    const double raise = labelEndMinute ? geometry.y(endMinutes) - geometry.y(*labelEndMinute) : 0;
    const QSizeF size(textSize.width() + 10, textSize.height() + 3);
    const QPointF bottomRight(frame.right() - labelMargin, frame.bottom() - labelMargin - raise);
    return QRectF(bottomRight - QPointF(size.width(), size.height()), size);
}

} // namespace nivlet
