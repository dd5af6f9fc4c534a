/*
 * Collects opaque rectangles in device pixels and writes them into one image, which flush() draws
 * in a single call. The constructor decides from the painter's state whether gathering is
 * possible; if it is not, each fill goes straight to the painter. Fills are written in the order
 * they came, so a later one covers an earlier one. The painter's state must stay as it was at
 * construction, and the painter must stay active until the canvas is destroyed.
 */
#include "app/week/SliverCanvas.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace nivlet {

namespace {

// A gathered picture is at most this many pixels: a crowded week's slivers at a scale of 2 fit twice over, and a
// larger one is copied in parts.
constexpr qsizetype largestPicture = qsizetype { 4 } * 1024 * 1024;

// The bound keeps the later conversions to int in range.
bool isWhole(double value)
{
    return std::isfinite(value) && value == std::floor(value) && std::abs(value) < (1 << 24);
}

} // namespace

SliverCanvas::SliverCanvas(QPainter& painter)
    : m_painter(painter)
{
    // With any other state, copying a finished picture could differ from filling directly.
    // Returning here leaves m_gathers false.
    if (!painter.isActive() || !painter.worldTransform().isIdentity() || painter.viewTransformEnabled()
        || painter.compositionMode() != QPainter::CompositionMode_SourceOver || painter.opacity() != 1.0) {
        return;
    }
    m_toDevice = painter.deviceTransform();
    const double scale = m_toDevice.m11();
    m_fills.reserve(1024);
    // A scale of 2 passes; 1.5 does not, as a point's edge could then fall inside a pixel.
    m_gathers = m_toDevice.type() <= QTransform::TxScale && scale == m_toDevice.m22() && scale >= 1 && isWhole(scale)
        && isWhole(m_toDevice.dx()) && isWhole(m_toDevice.dy());
}

// Whatever is still gathered reaches the painter here at the latest.
SliverCanvas::~SliverCanvas()
{
    flush();
}

bool SliverCanvas::gathers(const QRect& rect, const QColor& colour) const
{
    const auto scale = static_cast<qsizetype>(m_toDevice.m11());
    // Only opaque colours qualify, because flush() overwrites pixels in the picture instead of
    // blending them.
    return m_gathers && colour.alpha() == 255
        && qsizetype(rect.width()) * rect.height() * scale * scale <= largestPicture;
}

void SliverCanvas::fill(const QRect& rect, const QColor& colour)
{
    if (rect.isEmpty()) {
        return;
    }
    if (!gathers(rect, colour)) {
        // The fills gathered so far lie below this one and must reach the painter before it.
        flush();
        m_painter.fillRect(rect, colour);
        return;
    }
    const auto scale = static_cast<int>(m_toDevice.m11());
    // At scale 2 with an offset of 10, a rectangle at 5 and 3 wide covers pixels 20 to 26, the
    // last excluded.
    const int left = rect.left() * scale + static_cast<int>(m_toDevice.dx());
    const int top = rect.top() * scale + static_cast<int>(m_toDevice.dy());
    gather({ left, top, left + rect.width() * scale, top + rect.height() * scale, colour.rgba() });
}

void SliverCanvas::fill(const QRect& rect, const QVarLengthArray<int, 4>& insets, const QColor& colour)
{
    if (rect.isEmpty()) {
        return;
    }
    if (!gathers(rect, colour) || m_toDevice.m11() != 1 || insets.size() > 4) {
        // Row by row: at a larger scale each row of points is several rows of pixels.
        const int ends = static_cast<int>(insets.size());
        // Ten rows with insets 2 and 1: rows 0 and 9 are drawn in by 2, rows 1 and 8 by 1, and
        // rows 2 to 7 are filled whole below.
        for (int row = 0; row < ends; ++row) {
            const int inset = insets[row];
            fill(QRect(rect.left() + inset, rect.top() + row, rect.width() - 2 * inset, 1), colour);
            fill(QRect(rect.left() + inset, rect.bottom() - row, rect.width() - 2 * inset, 1), colour);
        }
        fill(rect.adjusted(0, ends, 0, -ends), colour);
        return;
    }
    const int left = rect.left() + static_cast<int>(m_toDevice.dx());
    const int top = rect.top() + static_cast<int>(m_toDevice.dy());
    Fill shape { left, top, left + rect.width(), top + rect.height(), colour.rgba() };
    // Entries not copied stay 0, which ends the inset rows in flush().
    std::copy(insets.cbegin(), insets.cend(), shape.insets.begin());
    gather(shape);
}

void SliverCanvas::gather(const Fill& fill)
{
    if (m_fills.isEmpty()) {
        m_bounds = fill;
    } else {
        Fill bounds = m_bounds;
        bounds.left = std::min(bounds.left, fill.left);
        bounds.top = std::min(bounds.top, fill.top);
        bounds.right = std::max(bounds.right, fill.right);
        bounds.bottom = std::max(bounds.bottom, fill.bottom);
        // The box around all fills counts, empty space included, as that is the picture's size.
        // One fill alone always fits, since gathers() has checked it.
        if (qsizetype(bounds.right - bounds.left) * (bounds.bottom - bounds.top) > largestPicture) {
            flush();
            m_bounds = fill;
        } else {
            m_bounds = bounds;
        }
    }
    m_fills.append(fill);
}

void SliverCanvas::flush()
{
    if (m_fills.isEmpty()) {
        return;
    }
    QImage picture(m_bounds.right - m_bounds.left, m_bounds.bottom - m_bounds.top, QImage::Format_ARGB32_Premultiplied);
    // Pixels no fill touches stay transparent and leave what the painter already shows.
    picture.fill(Qt::transparent);
    uchar* const bits = picture.bits();
    const qsizetype stride = picture.bytesPerLine();
    for (const Fill& fill : std::as_const(m_fills)) {
        const int width = fill.right - fill.left;
        const int height = fill.bottom - fill.top;
        uchar* const first
            = bits + qsizetype(fill.top - m_bounds.top) * stride + qsizetype(fill.left - m_bounds.left) * 4;
        const auto row = [&](int y, int inset) {
            auto* const line = reinterpret_cast<QRgb*>(first + qsizetype(y) * stride);
            std::fill(line + inset, line + width - inset, fill.colour);
        };
        // The rows of the top end drawn in, the bottom end's mirroring them; the rows between whole.
        int ends = 0;
        // The height test keeps the two ends from meeting: five rows take at most two insets, and
        // the middle row stays whole.
        while (ends < int(fill.insets.size()) && fill.insets[ends] > 0 && 2 * (ends + 1) <= height) {
            row(ends, fill.insets[ends]);
            row(height - 1 - ends, fill.insets[ends]);
            ++ends;
        }
        for (int y = ends; y < height - ends; ++y) {
            row(y, 0);
        }
    }
    m_painter.save();
    // Device pixels, one for one.
    m_painter.setWorldTransform(m_toDevice.inverted());
    // The inverse set above cancels the device transform, so the bounds serve directly as the
    // position.
    m_painter.drawImage(QPointF(m_bounds.left, m_bounds.top), picture);
    m_painter.restore();
    // m_bounds needs no reset: gather() starts it anew from the first fill of an empty list.
    m_fills.clear();
}

} // namespace nivlet
