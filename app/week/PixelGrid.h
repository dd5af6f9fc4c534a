#pragma once

#include <QRectF>
#include <QTransform>

class QPainter;

namespace nivlet {

// The lines and edges of the week's columns on whole device pixels of one painter. The week header, the all-day
// row and the grid all place theirs through it, so that at any scale their day edges meet pixel for pixel and every
// line of one kind is as many pixels wide: a line of one point takes the nearest whole number of device pixels (at
// least one, halves going down), centred where the point would be, and an edge falls on the device pixel edge
// nearest to it. The rectangles
// it gives are in the painter's coordinates and cover exactly those device pixels.
class PixelGrid {
public:
    explicit PixelGrid(const QPainter& painter);

    // Device pixels a line of one point takes, and their width in the painter's coordinates.
    int lineWeight() const { return m_weight; }
    double lineWidth() const { return m_weight / m_scale; }

    // A line of one point along x, from top to bottom.
    QRectF verticalLine(double x, double top, double bottom) const;
    // A line of one point along y, from left to right.
    QRectF horizontalLine(double y, double left, double right) const;
    // The area between the edges at left, right, top and bottom.
    QRectF area(double left, double top, double right, double bottom) const;

private:
    double deviceX(double x) const;
    double deviceY(double y) const;
    double logicalX(double device) const;
    double logicalY(double device) const;
    // The first device pixel of a line centred on a device position.
    double lineStart(double device) const;

    QTransform m_toDevice;
    double m_scale = 1;
    int m_weight = 1;
};

} // namespace nivlet
