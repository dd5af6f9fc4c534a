#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>

namespace nivlet {

// The few text styles of the event views, sized in pixels so that a point of the layout is one pixel of text.
namespace TextStyle {

QFont title2(); // the editor's title field
QFont title3(); // the popover's title, semibold
QFont body();
QFont callout();
QFont caption();
QFont caption2();
// Secondary text: the palette's text colour, faded.
QColor secondary(const QPalette& palette);
QColor accent(const QPalette& palette);

} // namespace TextStyle

} // namespace nivlet
