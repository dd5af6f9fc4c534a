/*
 * Defines the named colours of the theme and resolves them against a palette. A ThemeColor holds
 * either a fixed light and dark pair or a palette role with an opacity, and the choice between
 * them is made in resolve, at the time of the call. The functions in Theme each build their colour
 * on the first call and return a reference to that same object afterwards.
 */
#include "app/ui/ThemeColor.h"

#include "core/model/colors/ColorArithmetic.h"

namespace nivlet {

namespace {

// Gives an invalid QColor when the text cannot be parsed, so a mistyped literal shows up only
// where the colour is used.
QColor hexColor(const char* text)
{
    const std::optional<RGB> c = rgb(QString::fromLatin1(text));
    return c ? QColor(c->red, c->green, c->blue) : QColor();
}

QColor withOpacity(QColor color, double opacity)
{
    color.setAlphaF(static_cast<float>(opacity));
    return color;
}

// Leaves light and dark invalid; resolve does not read them for the two palette sources.
ThemeColor fromPalette(ThemeColor::Source source, double opacity)
{
    return ThemeColor { .light = {}, .dark = {}, .source = source, .opacity = opacity };
}

} // namespace

bool isDarkPalette(const QPalette& palette)
{
    // Compares the two colours with each other rather than with a threshold. Equal lightness
    // counts as light.
    return palette.color(QPalette::Window).lightness() < palette.color(QPalette::WindowText).lightness();
}

QColor ThemeColor::resolve(const QPalette& palette) const
{
    switch (source) {
    case Source::fixed:
        // The opacity field is not applied here; a fixed colour that should be see-through carries
        // the alpha in its light and dark values, as the grid lines do.
        return isDarkPalette(palette) ? dark : light;
    case Source::accent:
        // Qt 6.4 has no accent role; the selection colour is the platform's accent.
        return withOpacity(palette.color(QPalette::Highlight), opacity);
    case Source::textBackground:
        return withOpacity(palette.color(QPalette::Base), opacity);
    }
    // Reached only by a source outside the enum.
    return light;
}

ThemeColor dynamicColor(const QColor& light, const QColor& dark)
{
    return ThemeColor { .light = light, .dark = dark };
}

namespace Theme {

const ThemeColor& saturdayTint()
{
    static const ThemeColor color = dynamicColor(hexColor("#f2f7ff"), hexColor("#1b2433"));
    return color;
}

const ThemeColor& sundayTint()
{
    static const ThemeColor color = dynamicColor(hexColor("#fff3f3"), hexColor("#331c1f"));
    return color;
}

const ThemeColor& saturdayTextColor()
{
    static const ThemeColor color = dynamicColor(hexColor("#1a5fd0"), hexColor("#7fb0ff"));
    return color;
}

const ThemeColor& sundayTextColor()
{
    static const ThemeColor color = dynamicColor(hexColor("#cc312a"), hexColor("#ff8a85"));
    return color;
}

const ThemeColor& destructiveTextColor()
{
    static const ThemeColor color = dynamicColor(hexColor("#b8231b"), hexColor("#ff8a85"));
    return color;
}

const ThemeColor& warningTextColor()
{
    static const ThemeColor color = dynamicColor(hexColor("#9f5d00"), hexColor("#ff9f0a"));
    return color;
}

const ThemeColor& gridLineColor()
{
    // Black on light and white on dark, at a low alpha, so the weekend tints show through the
    // lines.
    static const ThemeColor color = dynamicColor(withOpacity(Qt::black, 0.08), withOpacity(Qt::white, 0.09));
    return color;
}

const ThemeColor& halfHourLineColor()
{
    static const ThemeColor color = dynamicColor(withOpacity(Qt::black, 0.035), withOpacity(Qt::white, 0.04));
    return color;
}

const ThemeColor& nowLineColor()
{
    // The same red on both sides, so the appearance makes no difference to it.
    static const ThemeColor color = dynamicColor(hexColor("#ea4335"), hexColor("#ea4335"));
    return color;
}

const ThemeColor& freeFillColor()
{
    // Shares its source with the stroke below, so fill and outline follow the same accent and
    // differ only in opacity: 0.16 and 0.55.
    static const ThemeColor color = fromPalette(ThemeColor::Source::accent, 0.16);
    return color;
}

const ThemeColor& freeStrokeColor()
{
    static const ThemeColor color = fromPalette(ThemeColor::Source::accent, 0.55);
    return color;
}

const ThemeColor& textBackgroundFill()
{
    static const ThemeColor color = fromPalette(ThemeColor::Source::textBackground, 1);
    return color;
}

} // namespace Theme

} // namespace nivlet
