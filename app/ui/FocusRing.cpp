/*
 * Strokes a rounded outline in the accent and leaves the painter's state as it was.
 */
#include "app/ui/FocusRing.h"

#include "app/ui/TextStyle.h"

#include <QPainter>

namespace nivlet::FocusRing {

void paint(QPainter& painter, const QRectF& bounds, qreal radius, const QPalette& palette)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Foreground::accent(palette), width));
    painter.setBrush(Qt::NoBrush);
    // A pen is centred on its path, so a ring 2 wide runs along a path inset by 1; the radius
    // shrinks by 1 too, which keeps the outer corners at `radius`.
    const qreal half = width / 2.0;
    painter.drawRoundedRect(bounds.adjusted(half, half, -half, -half), radius - half, radius - half);
    painter.restore();
}

} // namespace nivlet::FocusRing
