/*
 * Paints a translucent line across the whole widget; the expanding width and fixed height make a
 * layout stretch it sideways but keep it one unit high.
 */
#include "app/ui/Divider.h"

#include <QPainter>

namespace nivlet {

Divider::Divider(QWidget* parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize Divider::sizeHint() const
{
    return { 1, 1 };
}

QSize Divider::minimumSizeHint() const
{
    return sizeHint();
}

void Divider::paintEvent(QPaintEvent* /*event*/)
{
    QColor line = palette().color(QPalette::WindowText);
    line.setAlphaF(0.15F);
    QPainter(this).fillRect(rect(), line);
}

} // namespace nivlet
