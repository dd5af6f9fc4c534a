/*
 * Turns text styles into fonts and a palette into foreground colours. Fonts start from the
 * interface font and get a pixel size and a weight. Colours take a palette role and may fade it;
 * those that must stay legible then pass through the contrast check, which blends the colour with
 * its background before measuring it.
 */
#include "app/ui/TextStyle.h"

#include "app/ui/Appearance.h"
#include "core/model/colors/ColorArithmetic.h"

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
    // Reached only by a value outside the enum; it gets the body size.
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
    // Tested on the window and field colours together, because one result has to serve on both.
    return readable(withAlpha(palette.color(QPalette::WindowText), 0.4),
        { palette.color(QPalette::Window), palette.color(QPalette::Base) });
}

QColor faint(const QPalette& palette)
{
    return palette.color(QPalette::PlaceholderText);
}

QColor accent(const QPalette& palette, double opacity)
{
    return withAlpha(palette.color(QPalette::Highlight), opacity);
}

QColor accentText(const QPalette& palette)
{
    return readable(
        palette.color(QPalette::Highlight), { palette.color(QPalette::Window), palette.color(QPalette::Base) });
}

QColor drawnOn(const QColor& color, const QColor& background)
{
    // Blends channel by channel and returns an opaque colour: black at alpha 0.6 on white gives 0
    // * 0.6 + 1 * 0.4 = 0.4. The background's own alpha is not considered.
    const double alpha = color.alphaF();
    const auto mix = [alpha](double over, double under) { return float(over * alpha + under * (1 - alpha)); };
    return QColor::fromRgbF(mix(color.redF(), background.redF()), mix(color.greenF(), background.greenF()),
        mix(color.blueF(), background.blueF()));
}

QColor readable(const QColor& color, const QList<QColor>& backgrounds)
{
    // The names are collected even after one background has failed, since the correction needs
    // them all. An empty list returns the colour unchanged and never reaches first().
    // QColor::name() drops the alpha, so the colour is blended before it is named.
    QList<QString> names;
    bool reads = true;
    for (const QColor& background : backgrounds) {
        names.append(background.name());
        reads = reads && contrastRatio(drawnOn(color, background).name(), background.name()) >= 4.5;
    }
    return reads ? color : QColor(readableOn(drawnOn(color, backgrounds.first()).name(), names, 4.5));
}

QColor orange()
{
    return QColor(0xff, 0x95, 0x00);
}

} // namespace Foreground

} // namespace nivlet
