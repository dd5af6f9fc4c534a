#include "app/ui/SymbolIcon.h"

#include <QFile>
#include <QPainter>
#include <QSvgRenderer>

// Resources of a static library are registered by hand, once, before the first lookup.
static void registerSymbols()
{
    Q_INIT_RESOURCE(symbols);
}

namespace nivlet {

namespace {

QString symbolPath(const QString& name)
{
    static const bool registered = (registerSymbols(), true);
    Q_UNUSED(registered);
    return QStringLiteral(":/symbols/") + name + QStringLiteral(".svg");
}

} // namespace

QIcon symbolIcon(const QString& name)
{
    const QString path = symbolPath(name);
    return QFile::exists(path) ? QIcon(path) : QIcon();
}

QPixmap symbolPixmap(const QString& name, const QColor& color, int size, qreal devicePixelRatio)
{
    QSvgRenderer renderer(symbolPath(name));
    if (!renderer.isValid() || size <= 0) {
        return {};
    }
    const int side = qRound(size * devicePixelRatio);
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::transparent);
    {
        QPainter painter(&pixmap);
        renderer.render(&painter);
        // Symbols are drawn in black; tint them by keeping their shape and replacing the colour.
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(pixmap.rect(), color);
    }
    pixmap.setDevicePixelRatio(devicePixelRatio);
    return pixmap;
}

} // namespace nivlet
