#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QPalette>

#include <optional>

namespace nivlet {

// The interface's text styles, sized in device-independent pixels so that a point of the layout is one pixel of
// text wherever it is drawn.
enum class TextStyle {
    caption2, // 10
    caption, // 11
    callout, // 12
    body, // 13
    headline, // 13, semibold
    title3, // 15: the week's title, the popover's title
    sheetTitle, // 16: the group editor's title, the command palette's search field
    title2, // 17: the event editor's title field
};

// The interface font at the style's size; the headline is semibold unless a weight is given, the others regular.
QFont textFont(TextStyle style, std::optional<QFont::Weight> weight = std::nullopt);
// A font of any pixel size, for numbers and labels drawn at sizes of their own.
QFont sizedFont(int pixelSize, QFont::Weight weight = QFont::Normal);

// The foreground levels of text and symbols, taken from the palette they are drawn with so that they follow the
// appearance.
namespace Foreground {

// The palette's text colour, faded: supporting text and symbols.
QColor secondary(const QPalette& palette);
// Fainter still, as far as it still reads 4.5:1 on the window and in a field: a detail beside a name.
QColor tertiary(const QPalette& palette);
// The palette's placeholder colour: the captions of the week's headers and of the free-time views.
QColor faint(const QPalette& palette);
// The accent (selection) colour, at an opacity for a highlighted row.
QColor accent(const QPalette& palette, double opacity = 1);
// The accent as the colour of text (a link, today's date, a choice) on the window or in a field: moved in lightness
// as little as it takes to read 4.5:1 there. The accent itself is a fill that white text reads on.
QColor accentText(const QPalette& palette);
// The warning mark's colour, the same in light and dark.
QColor orange();
// A see-through colour as it shows on the background.
QColor drawnOn(const QColor& color, const QColor& background);
// The colour where it reads 4.5:1 on each of `backgrounds`; else the colour as it is drawn on the first of them, moved
// in lightness as little as it takes to read so on each.
QColor readable(const QColor& color, const QList<QColor>& backgrounds);

} // namespace Foreground

} // namespace nivlet
