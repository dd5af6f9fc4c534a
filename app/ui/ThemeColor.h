#pragma once

#include <QColor>
#include <QPalette>

namespace nivlet {

// A colour that follows the appearance: resolved against the palette it is drawn with, each time, so switching
// between light and dark recolours a view without rebuilding it.
struct ThemeColor {
    enum class Source { fixed, accent, textBackground };

    QColor light;
    QColor dark;
    Source source = Source::fixed;
    double opacity = 1; // applied to the accent and text-background sources

    QColor resolve(const QPalette& palette) const;

    friend bool operator==(const ThemeColor&, const ThemeColor&) = default;
};

// Dark when the palette's window colour is darker than its text.
bool isDarkPalette(const QPalette& palette);
ThemeColor dynamicColor(const QColor& light, const QColor& dark);

namespace Theme {

const ThemeColor& saturdayTint();
const ThemeColor& sundayTint();
const ThemeColor& saturdayTextColor();
const ThemeColor& sundayTextColor();
// The red of a destructive action's text and of an error's: 4.5:1 against a button and against the window.
const ThemeColor& destructiveTextColor();
// The orange of a warning's text: 4.5:1 against the window and a field.
const ThemeColor& warningTextColor();
const ThemeColor& gridLineColor();
const ThemeColor& halfHourLineColor();
const ThemeColor& nowLineColor();
const ThemeColor& freeFillColor();
const ThemeColor& freeStrokeColor();
const ThemeColor& textBackgroundFill();

} // namespace Theme

} // namespace nivlet
