/*
 * Works out text fonts and colours from the font and palette the caller passes in, apart from one
 * fixed orange. Nothing is cached here, so a widget asks again after its font or palette changes.
 */
#include "app/shell/ShellStyle.h"

namespace nivlet::ShellStyle {

namespace {

QColor withAlpha(QColor color, double alpha)
{
    // Replaces the colour's own alpha instead of scaling it: a colour already at 0.5 comes out at
    // 0.6, not 0.3.
    color.setAlphaF(static_cast<float>(alpha));
    return color;
}

int pixelSize(TextStyle style)
{
    switch (style) {
    case TextStyle::body:
    case TextStyle::headline:
        return 13;
    case TextStyle::callout:
        return 12;
    case TextStyle::caption:
        return 11;
    case TextStyle::caption2:
        return 10;
    case TextStyle::title3:
        return 16;
    }
    return 13;
}

} // namespace

QFont font(const QFont& base, TextStyle style, QFont::Weight weight)
{
    QFont font = base;
    font.setPixelSize(pixelSize(style));
    // An explicit Normal looks the same as the default, so it turns a headline semi-bold too.
    font.setWeight(style == TextStyle::headline && weight == QFont::Normal ? QFont::DemiBold : weight);
    return font;
}

QColor secondary(const QPalette& palette)
{
    return withAlpha(palette.color(QPalette::WindowText), 0.6);
}

QColor tertiary(const QPalette& palette)
{
    return withAlpha(palette.color(QPalette::WindowText), 0.4);
}

QColor accent(const QPalette& palette, double opacity)
{
    return withAlpha(palette.color(QPalette::Highlight), opacity);
}

QColor orange()
{
    return QColor(0xff, 0x95, 0x00);
}

} // namespace nivlet::ShellStyle
