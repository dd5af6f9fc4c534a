#include "app/ui/TextStyle.h"

#include "app/ui/Appearance.h"

namespace nivlet {

namespace {

int pixelSize(TextStyle style)
{
    switch (style) {
    case TextStyle::caption2:
        return 10;
    case TextStyle::caption:
        return 11;
    case TextStyle::callout:
        return 12;
    case TextStyle::body:
    case TextStyle::headline:
        return 13;
    case TextStyle::title3:
        return 15;
    case TextStyle::sheetTitle:
        return 16;
    case TextStyle::title2:
        return 17;
    }
    return 13;
}

QColor withAlpha(QColor color, double alpha)
{
    color.setAlphaF(static_cast<float>(alpha));
    return color;
}

} // namespace

QFont textFont(TextStyle style, std::optional<QFont::Weight> weight)
{
    const QFont::Weight natural = style == TextStyle::headline ? QFont::DemiBold : QFont::Normal;
    return sizedFont(pixelSize(style), weight.value_or(natural));
}

QFont sizedFont(int pixelSize, QFont::Weight weight)
{
    QFont font = interfaceFont();
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    return font;
}

namespace Foreground {

QColor secondary(const QPalette& palette)
{
    return withAlpha(palette.color(QPalette::WindowText), 0.6);
}

QColor tertiary(const QPalette& palette)
{
    return withAlpha(palette.color(QPalette::WindowText), 0.4);
}

QColor faint(const QPalette& palette)
{
    return palette.color(QPalette::PlaceholderText);
}

QColor accent(const QPalette& palette, double opacity)
{
    return withAlpha(palette.color(QPalette::Highlight), opacity);
}

QColor orange()
{
    return QColor(0xff, 0x95, 0x00);
}

} // namespace Foreground

} // namespace nivlet
