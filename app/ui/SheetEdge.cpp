#include "app/ui/SheetEdge.h"

#include <QPainter>

namespace nivlet::SheetEdge {

QColor color(const QPalette& palette)
{
    const QColor window = palette.color(QPalette::Window);
    const QColor text = palette.color(QPalette::WindowText);
    // A third of the way to the text: as strong as a divider, on every side.
    constexpr double share = 0.35;
    return QColor::fromRgbF(static_cast<float>(window.redF() + (text.redF() - window.redF()) * share),
        static_cast<float>(window.greenF() + (text.greenF() - window.greenF()) * share),
        static_cast<float>(window.blueF() + (text.blueF() - window.blueF()) * share));
}

void paint(QPainter& painter, const QRect& rect, const QPalette& palette)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(color(palette), width));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(rect.adjusted(0, 0, -width, -width));
    painter.restore();
}

} // namespace nivlet::SheetEdge
