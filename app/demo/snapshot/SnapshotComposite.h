#pragma once

#include <QImage>
#include <QRectF>
#include <QSizeF>

#include <optional>

// The picture of a snapshot: the window, and over it, when one is attached, its sheet.
namespace nivlet::SnapshotComposite {

// Where an attached sheet is drawn in the window's picture (origin top left): centred horizontally, its top edge
// 28 points below the picture's top edge.
QRectF sheetRect(QSizeF window, QSizeF sheet);

// The window's picture; with a sheet, the whole picture is first dimmed with black at opacity 0.2 and the sheet is
// drawn over it at `sheetRect`. Sizes are in device-independent pixels; the result keeps the window's pixel ratio.
QImage compose(const QImage& window, const std::optional<QImage>& sheet);

} // namespace nivlet::SnapshotComposite
