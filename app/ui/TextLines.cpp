/*
 * Breaks a text into lines with QTextLayout and cuts the rest off with an ellipsis from
 * QFontMetricsF. A single line skips the layout and is elided directly.
 */
#include "app/ui/TextLines.h"

#include <QFont>
#include <QFontMetricsF>
#include <QList>
#include <QTextLayout>
#include <QTextOption>

namespace nivlet::TextLines {

QStringList lines(const QString& text, const QFont& font, const QFontMetricsF& metrics, const QPaintDevice* device,
    double width, int maxLines)
{
    // Written as a negation so that a NaN width is refused too.
    if (text.isEmpty() || maxLines <= 0 || !(width > 0)) {
        return {};
    }
    if (maxLines == 1) {
        return { metrics.elidedText(text, Qt::ElideRight, width) };
    }
    QTextLayout layout(text, font, device);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    QList<QTextLine> laid;
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) {
            break;
        }
        line.setLineWidth(width);
        laid.append(line);
        // Stops with text still unlaid; the loop below notices what is left over.
        if (laid.size() == maxLines) {
            break;
        }
    }
    layout.endLayout();
    QStringList result;
    result.reserve(laid.size());
    for (qsizetype i = 0; i < laid.size(); ++i) {
        const QTextLine& line = laid.at(i);
        const qsizetype start = line.textStart();
        // Elides from the start of the last line to the end of the whole text, not just that
        // line's share. With 20 characters and a last line of 6 starting at 8, 14 < 20, so
        // characters 8 to 19 are elided to the width.
        if (i == laid.size() - 1 && start + line.textLength() < text.size()) {
            result.append(metrics.elidedText(text.mid(start), Qt::ElideRight, width));
        } else {
            result.append(text.mid(start, line.textLength()));
        }
    }
    return result;
}

} // namespace nivlet::TextLines
