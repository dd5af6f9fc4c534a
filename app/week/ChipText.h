#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QPointF>
#include <QString>
#include <QStringList>

class QPaintDevice;
class QPainter;

// Text inside event chips: the chip font, and lines cut with an ellipsis at the chip's width.
namespace nivlet::ChipText {

// Lines of chip text are this far apart; 11-px text in a 13-px line keeps the chips' heights (a two-line title and
// a time fit 46 px) whatever the font's own, taller, line spacing says.
constexpr double lineStep = 13;
constexpr double fontPixelSize = 11;

QFont font(bool semibold, double pixelSize = fontPixelSize);
// The text as far as any chip can show it: a title of thousands of characters is cut long before it is laid out.
QString bounded(const QString& text);
// TextLines::lines of the text as far as any chip can show it.
QStringList lines(const QString& text, const QFont& font, const QFontMetricsF& metrics, const QPaintDevice* device,
    double width, int maxLines);
// Draws lines from `topLeft`, one `lineStep` apart.
void drawLines(QPainter& painter, const QStringList& lines, const QFont& font, QPointF topLeft);
// Up to `maxLines` lines of `text` from `topLeft` within `width`, the last one ending in "…" when text is left over.
// Returns the number of lines drawn.
int drawLines(QPainter& painter, const QString& text, const QFont& font, QPointF topLeft, double width, int maxLines);
// The same with the font's metrics for the painter's device, made once by a caller that draws many texts.
int drawLines(QPainter& painter, const QString& text, const QFont& font, const QFontMetricsF& metrics, QPointF topLeft,
    double width, int maxLines);

} // namespace nivlet::ChipText
