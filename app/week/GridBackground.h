#pragma once

#include "app/week/GridGeometry.h"
#include "core/model/freetime/WorkingHours.h"

#include <QPalette>
#include <QRectF>
#include <QString>

class QPainter;

// The bottom layer of the week grid: weekend tints, the shade outside working hours, hour and half-hour lines,
// hour labels in the gutter and day separators.
namespace nivlet::GridBackground {

// "1:00" … "23:00"; hour 0 has no label.
QString hourLabel(int hour);

// Paints the grid `size` big, the part within `exposed` at least.
void paint(QPainter& painter, const QRectF& exposed, QSizeF size, const GridGeometry& geometry,
    const WorkingHours& workingHours, const QPalette& palette);

} // namespace nivlet::GridBackground
