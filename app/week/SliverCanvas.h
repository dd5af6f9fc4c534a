#pragma once

#include <QList>
#include <QRgb>
#include <QTransform>
#include <QVarLengthArray>

#include <array>

class QColor;
class QPainter;
class QRect;

namespace nivlet {

// Where the slivers of one paint fill their whole-pixel rectangles. A crowded week has thousands of slivers, and
// each fill through the painter costs far more than its few dozen pixels: opaque fills onto whole device pixels are
// gathered, written straight into one picture and copied onto the painter at once, which shows exactly what filling
// them one by one shows. Anything else must be drawn after flush(), so that what lies above a sliver stays above it.
class SliverCanvas {
public:
    explicit SliverCanvas(QPainter& painter);
    ~SliverCanvas();
    SliverCanvas(const SliverCanvas&) = delete;
    SliverCanvas& operator=(const SliverCanvas&) = delete;

    QPainter& painter() const { return m_painter; }
    // As QPainter::fillRect with a rectangle of whole points.
    void fill(const QRect& rect, const QColor& colour);
    // The rectangle with its top rows drawn in by `insets` on both sides, and its bottom rows mirroring them, as
    // filling those rows and the rest one by one would.
    void fill(const QRect& rect, const QVarLengthArray<int, 4>& insets, const QColor& colour);
    // Copies what was gathered onto the painter.
    void flush();

private:
    // Device pixels, right and bottom excluded.
    struct Fill {
        int left = 0;
        int top = 0;
        int right = 0;
        int bottom = 0;
        QRgb colour = 0;
        std::array<int, 4> insets {}; // in device pixels, of the top rows; 0 after the first that is 0
    };

    bool gathers(const QRect& rect, const QColor& colour) const;
    void gather(const Fill& fill);

    QPainter& m_painter;
    bool m_gathers = false; // whole points fall on whole device pixels, and opaque pixels replace what lies below
    QTransform m_toDevice;
    QList<Fill> m_fills;
    Fill m_bounds; // of the fills gathered
};

} // namespace nivlet
