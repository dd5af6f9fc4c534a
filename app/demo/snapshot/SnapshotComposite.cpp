/*
 * Paints a window's image and an optional sheet into one new picture, working in logical sizes so
 * that images of different pixel ratios line up.
 */
#include "app/demo/snapshot/SnapshotComposite.h"

#include <QColor>
#include <QPainter>

namespace nivlet::SnapshotComposite {

namespace {

constexpr double sheetTopInset = 28;
constexpr double dimmingOpacity = 0.2;

QSizeF logicalSize(const QImage& image)
{
    // An image of 3200 × 1800 pixels at ratio 2 measures 1600 × 900.
    return QSizeF(image.size()) / image.devicePixelRatio();
}

} // namespace

QRectF sheetRect(QSizeF window, QSizeF sheet)
{
    // A sheet 600 wide in a window 1600 wide starts at (1600 - 600) × 0.5 = 500.
    return QRectF((window.width() - sheet.width()) * 0.5, sheetTopInset, sheet.width(), sheet.height());
}

QImage compose(const QImage& window, const std::optional<QImage>& sheet)
{
    QImage picture(window.size(), QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(window.devicePixelRatio());
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    const QRectF bounds(QPointF(0, 0), logicalSize(window));
    painter.drawImage(bounds, window);
    if (sheet) {
        painter.fillRect(bounds, QColor::fromRgbF(0, 0, 0, dimmingOpacity));
        painter.drawImage(sheetRect(bounds.size(), logicalSize(*sheet)), *sheet);
    }
    painter.end();
    return picture;
}

} // namespace nivlet::SnapshotComposite
