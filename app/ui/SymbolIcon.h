#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>

namespace nivlet {

// The bundled SVG of a symbol ("chevron.left", "plus", …), from app/ui/symbols. A missing name gives a null icon.
QIcon symbolIcon(const QString& name);
// The symbol drawn in one colour at a size in device-independent pixels, for painting on a widget.
QPixmap symbolPixmap(const QString& name, const QColor& color, int size, qreal devicePixelRatio = 1);

} // namespace nivlet
