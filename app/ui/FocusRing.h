#pragma once

#include <QPalette>
#include <QRectF>

class QPainter;

// The mark of the keyboard's focus on controls that paint themselves: a ring in the accent colour, which stands out at
// least 3:1 from the window's background in light and in dark.
namespace nivlet::FocusRing {

constexpr int width = 2;

// The ring just inside `bounds`, its corners rounded by `radius` (half the side makes a circle of a square).
void paint(QPainter& painter, const QRectF& bounds, qreal radius, const QPalette& palette);

} // namespace nivlet::FocusRing
