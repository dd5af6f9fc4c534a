#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>

namespace nivlet {

// The text styles and foreground levels the shell's views share, derived from the widget's font and palette.
namespace ShellStyle {

enum class TextStyle { body, callout, caption, caption2, headline, title3 };

QFont font(const QFont& base, TextStyle style, QFont::Weight weight = QFont::Normal);
QColor secondary(const QPalette& palette);
QColor tertiary(const QPalette& palette);
// The accent (selection) colour at an opacity, for a highlighted row.
QColor accent(const QPalette& palette, double opacity = 1);
QColor orange();

} // namespace ShellStyle

} // namespace nivlet
