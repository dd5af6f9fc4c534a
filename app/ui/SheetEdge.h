#pragma once

#include <QColor>
#include <QPalette>
#include <QRect>

class QPainter;

namespace nivlet {

// The edge of a sheet or popover drawn over the week: a line of its own, one pixel inside the window, that keeps it
// apart from the chips beneath in both appearances, whether or not the window manager frames or shadows it.
namespace SheetEdge {

constexpr int width = 1;

// Between the window's colour and its text's: darker than the window when light, lighter when dark.
QColor color(const QPalette& palette);
// Draws the edge along the inside of `rect` (the window's whole rectangle).
void paint(QPainter& painter, const QRect& rect, const QPalette& palette);

} // namespace SheetEdge

} // namespace nivlet
