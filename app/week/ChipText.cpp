/*
 * Lays out and draws the text of event chips on a fixed line step instead of the font's own
 * spacing. Text is cut to a bounded length, broken into lines by TextLines and then painted line
 * by line. The overloads of drawLines share this path, so a caller may hand over plain text, text
 * with ready metrics, or lines it has kept from an earlier layout.
 */
#include "app/week/ChipText.h"

#include "app/ui/Appearance.h"
#include "app/ui/TextLines.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>

namespace nivlet::ChipText {

namespace {

// Far more than the widest chip shows on its lines.
constexpr qsizetype longestShown = 400;

// The baseline of a line: the em box centred in the line, its ascent 0.88 em as in the interface font.
double baselineOffset(const QFont& font)
{
    // pixelSize() is -1 for a font sized in points, so the metrics' height stands in. At 11 pixels
    // the baseline is 1 + 9.68 = 10.68 below the line's top.
    const double size = font.pixelSize() > 0 ? font.pixelSize() : QFontMetricsF(font).height();
    return (lineStep - size) / 2 + 0.88 * size;
}

} // namespace

QFont font(bool semibold, double pixelSize)
{
    QFont chosen = interfaceFont();
    // Rounded to whole pixels and kept at 1 or more, because Qt rejects a pixel size of zero or
    // less.
    chosen.setPixelSize(std::max(1, qRound(pixelSize)));
    chosen.setWeight(semibold ? QFont::DemiBold : QFont::Normal);
    return chosen;
}

QString bounded(const QString& text)
{
    if (text.size() <= longestShown) {
        return text;
    }
    qsizetype end = longestShown;
    if (text.at(end - 1).isHighSurrogate()) {
        --end; // never split a character in two
    }
    return text.left(end);
}

int drawLines(QPainter& painter, const QString& text, const QFont& font, QPointF topLeft, double width, int maxLines)
{
    // Written as a negation so that a NaN width is turned away too.
    if (text.isEmpty() || maxLines <= 0 || !(width > 0)) {
        return 0;
    }
    return drawLines(painter, text, font, QFontMetricsF(font, painter.device()), topLeft, width, maxLines);
}

QStringList lines(const QString& text, const QFont& font, const QFontMetricsF& metrics, const QPaintDevice* device,
    double width, int maxLines)
{
    return TextLines::lines(bounded(text), font, metrics, device, width, maxLines);
}

void drawLines(QPainter& painter, const QStringList& lines, const QFont& font, QPointF topLeft)
{
    if (lines.isEmpty()) {
        return;
    }
    const double baseline = baselineOffset(font);
    painter.setFont(font);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // drawText with a point takes the baseline's left end, not the top of the text, hence the
        // added offset.
        painter.drawText(QPointF(topLeft.x(), topLeft.y() + static_cast<double>(i) * lineStep + baseline), lines.at(i));
    }
}

int drawLines(QPainter& painter, const QString& text, const QFont& font, const QFontMetricsF& metrics, QPointF topLeft,
    double width, int maxLines)
{
    const QStringList laid = lines(text, font, metrics, painter.device(), width, maxLines);
    drawLines(painter, laid, font, topLeft);
    return static_cast<int>(laid.size());
}

} // namespace nivlet::ChipText
