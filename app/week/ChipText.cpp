#include "app/week/ChipText.h"

#include "app/ui/Appearance.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>

namespace nivlet::ChipText {

namespace {

// Far more than the widest chip shows on its lines.
constexpr qsizetype longestShown = 400;

// The baseline of a line: the em box centred in the line, its ascent 0.88 em as in the interface font.
double baselineOffset(const QFont& font)
{
    const double size = font.pixelSize() > 0 ? font.pixelSize() : QFontMetricsF(font).height();
    return (lineStep - size) / 2 + 0.88 * size;
}

} // namespace

QFont font(bool semibold, double pixelSize)
{
    QFont chosen = interfaceFont();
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
    if (text.isEmpty() || maxLines <= 0 || !(width > 0)) {
        return 0;
    }
    return drawLines(painter, text, font, QFontMetricsF(font, painter.device()), topLeft, width, maxLines);
}

int drawLines(QPainter& painter, const QString& text, const QFont& font, const QFontMetricsF& metrics, QPointF topLeft,
    double width, int maxLines)
{
    if (text.isEmpty() || maxLines <= 0 || !(width > 0)) {
        return 0;
    }
    const QString shown = bounded(text);
    const double baseline = baselineOffset(font);
    painter.setFont(font);
    if (maxLines == 1) {
        painter.drawText(
            QPointF(topLeft.x(), topLeft.y() + baseline), metrics.elidedText(shown, Qt::ElideRight, width));
        return 1;
    }
    QTextLayout layout(shown, font, painter.device());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    QList<QTextLine> lines;
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) {
            break;
        }
        line.setLineWidth(width);
        lines.append(line);
        if (lines.size() == maxLines) {
            break;
        }
    }
    layout.endLayout();
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QTextLine& line = lines.at(i);
        const QPointF at(topLeft.x(), topLeft.y() + static_cast<double>(i) * lineStep + baseline);
        const bool last = i == lines.size() - 1;
        const qsizetype start = line.textStart();
        if (last && start + line.textLength() < shown.size()) {
            painter.drawText(at, metrics.elidedText(shown.mid(start), Qt::ElideRight, width));
        } else {
            painter.drawText(at, shown.mid(start, line.textLength()));
        }
    }
    return static_cast<int>(lines.size());
}

} // namespace nivlet::ChipText
