/*
 * Derives each text style from the interface font by setting pixel size and weight, and takes
 * colours from the caller's palette, so nothing is cached here.
 */
#include "app/event/TextStyle.h"

#include "app/ui/Appearance.h"

namespace nivlet::TextStyle {

namespace {

QFont sized(int pixels, QFont::Weight weight = QFont::Normal)
{
    QFont font = interfaceFont();
    font.setPixelSize(pixels);
    font.setWeight(weight);
    return font;
}

} // namespace

QFont title2()
{
    return sized(17);
}

QFont title3()
{
    return sized(15, QFont::DemiBold);
}

QFont body()
{
    return sized(13);
}

QFont callout()
{
    return sized(12);
}

QFont caption()
{
    return sized(11);
}

QFont caption2()
{
    return sized(10);
}

QColor secondary(const QPalette& palette)
{
    QColor color = palette.color(QPalette::WindowText);
    // Replaces the palette colour's own alpha, so the text blends with whatever is behind it.
    color.setAlphaF(0.6f);
    return color;
}

QColor accent(const QPalette& palette)
{
    return palette.color(QPalette::Highlight);
}

} // namespace nivlet::TextStyle
