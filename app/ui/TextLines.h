#pragma once

#include <QString>
#include <QStringList>

class QFont;
class QFontMetricsF;
class QPaintDevice;

// Text broken into a few lines of a width, the last ending in "…" when the text goes on.
namespace nivlet::TextLines {

// Up to `maxLines` lines of `text` within `width`, broken at word boundaries or, for a word longer than a line,
// anywhere; the last one ends in "…" when text is left over. `metrics` are those of `font` on `device`, where the
// lines will be drawn.
QStringList lines(const QString& text, const QFont& font, const QFontMetricsF& metrics, const QPaintDevice* device,
    double width, int maxLines);

} // namespace nivlet::TextLines
