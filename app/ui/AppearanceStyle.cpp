#include "app/ui/AppearanceStyle.h"

#include "app/ui/ThemeColor.h"

#include <QPainter>
#include <QStyleFactory>
#include <QStyleOption>

namespace nivlet {

namespace {

// Part of the way from the window colour to the text colour: on a dark window, a grey that stands out from the
// window and from a box's dark inside about twice as much as Fusion's own edge does on a light window.
QColor boxEdge(const QPalette& palette)
{
    constexpr float share = 0.4F;
    const QColor from = palette.color(QPalette::Window);
    const QColor to = palette.color(QPalette::WindowText);
    return QColor::fromRgbF(from.redF() + (to.redF() - from.redF()) * share,
        from.greenF() + (to.greenF() - from.greenF()) * share, from.blueF() + (to.blueF() - from.blueF()) * share);
}

} // namespace

AppearanceStyle::AppearanceStyle()
    : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion")))
{
}

void AppearanceStyle::drawPrimitive(
    PrimitiveElement element, const QStyleOption* option, QPainter* painter, const QWidget* widget) const
{
    QProxyStyle::drawPrimitive(element, option, painter, widget);
    const bool keyboardFocus
        = option->state.testFlag(State_HasFocus) && option->state.testFlag(State_KeyboardFocusChange);
    if (element != PE_IndicatorCheckBox || !isDarkPalette(option->palette) || keyboardFocus) {
        return;
    }
    // Over Fusion's edge, on the same pixels: the box's outermost ring.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setPen(boxEdge(option->palette));
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(option->rect.adjusted(0, 0, -1, -1));
    painter->restore();
}

} // namespace nivlet
