#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>

#include <optional>

namespace nivlet {

// The interface's text sizes, in device-independent pixels, so that a view's text has the same size wherever it
// is drawn.
enum class TextStyle { caption2, caption, body, headline, title3 };

// The interface font at the style's size and weight; the headline is semibold unless a weight is given.
QFont textFont(TextStyle style, std::optional<QFont::Weight> weight = std::nullopt);
// A font of any pixel size, for numbers and labels drawn at sizes of their own.
QFont sizedFont(int pixelSize, QFont::Weight weight = QFont::Normal);
// The faint text colour of captions and supporting labels.
QColor secondaryTextColor(const QPalette& palette);

} // namespace nivlet
