#include "app/settings/ListFieldLayout.h"

#include <QPainter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <limits>

namespace nivlet {

namespace {

bool isItemSeparator(QChar c)
{
    return c == u',' || c == u'\u3001';
}

// A line may begin here: right after a separator of the items or after white space, and not on white space (which
// stays at the end of the line before).
bool mayBeginLine(const QString& text, int index)
{
    if (index <= 0 || index >= text.size()) {
        return true;
    }
    const QChar before = text[index - 1];
    return !text[index].isSpace() && (before.isSpace() || isItemSeparator(before));
}

// Fills the line as the standard rules would; when that cuts a word, narrows the line to end before the word.
void fillLine(QTextLine& line, const QString& text, qreal width, bool tailor)
{
    line.setLineWidth(width);
    const int start = line.textStart();
    const int end = start + line.textLength();
    if (!tailor || mayBeginLine(text, end)) {
        return;
    }
    int before = end - 1;
    while (before > start && !mayBeginLine(text, before)) {
        --before;
    }
    if (before == start) {
        return; // a word longer than the line breaks where it must
    }
    // As wide as the text up to there and a little: the next character, at least a few pixels wide, no longer fits.
    line.setLineWidth(line.cursorToX(before) - line.cursorToX(start) + 0.5);
    if (line.textStart() + line.textLength() != before) {
        line.setLineWidth(width); // the standard rules allow no break there: their line, as it was
    }
}

} // namespace

ListFieldLayout::ListFieldLayout(QTextDocument* document)
    : QAbstractTextDocumentLayout(document)
{
    layOut();
}

void ListFieldLayout::layOut()
{
    const QTextDocument* text = document();
    const qreal margin = text->documentMargin();
    const qreal pageWidth = text->pageSize().width();
    const bool wraps = pageWidth > 0;
    const qreal lineWidth = wraps ? std::max<qreal>(pageWidth - 2 * margin, 1) : std::numeric_limits<int>::max() / 2.0;
    QTextOption option = text->defaultTextOption();
    option.setWrapMode(wraps ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);

    qreal y = margin;
    qreal widest = 0;
    for (QTextBlock block = text->begin(); block.isValid(); block = block.next()) {
        QTextLayout* layout = block.layout();
        layout->setTextOption(option);
        const QString blockText = block.text();
        // While an input method composes, the layout holds text the block does not: no tailoring then.
        const bool tailor = wraps && layout->preeditAreaText().isEmpty();
        qreal height = 0;
        layout->beginLayout();
        for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
            fillLine(line, blockText, lineWidth, tailor);
            line.setPosition(QPointF(margin, height));
            height += line.height();
            widest = std::max(widest, line.naturalTextWidth());
        }
        layout->endLayout();
        layout->setPosition(QPointF(0, y));
        block.setLineCount(layout->lineCount());
        y += height;
    }
    const QSizeF size(wraps ? pageWidth : widest + 2 * margin, y + margin);
    if (size != m_size) {
        m_size = size;
        Q_EMIT documentSizeChanged(m_size);
    }
}

void ListFieldLayout::documentChanged(int /*from*/, int /*charsRemoved*/, int /*charsAdded*/)
{
    // A list field holds a line or a few: laying out all of it is cheaper than tracking what changed.
    layOut();
    Q_EMIT update();
}

void ListFieldLayout::draw(QPainter* painter, const PaintContext& context)
{
    painter->save();
    painter->setPen(context.palette.color(QPalette::Text));
    const int cursorWidth = property("cursorWidth").isValid() ? property("cursorWidth").toInt() : 1;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        QTextLayout* layout = block.layout();
        const int first = block.position();
        const int length = block.length();
        QList<QTextLayout::FormatRange> selections;
        for (const Selection& selection : context.selections) {
            const int from = std::max(selection.cursor.selectionStart() - first, 0);
            const int to = std::min(selection.cursor.selectionEnd() - first, length);
            if (from < to) {
                selections.append({ from, to - from, selection.format });
            }
        }
        layout->draw(painter, QPointF(), selections, context.clip);
        if (context.cursorPosition >= first && context.cursorPosition < first + length) {
            layout->drawCursor(painter, QPointF(), context.cursorPosition - first, cursorWidth);
        }
    }
    painter->restore();
}

int ListFieldLayout::hitTest(const QPointF& point, Qt::HitTestAccuracy accuracy) const
{
    // The line at the point's height; above or below the text, the first or the last.
    int position = -1;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        const QTextLayout* layout = block.layout();
        for (int index = 0; index < layout->lineCount(); ++index) {
            const QTextLine line = layout->lineAt(index);
            const QRectF rect = line.rect().translated(layout->position());
            position = block.position() + line.xToCursor(point.x() - layout->position().x());
            if (point.y() < rect.bottom()) {
                return accuracy == Qt::ExactHit && !rect.contains(point) ? -1 : position;
            }
        }
    }
    return accuracy == Qt::ExactHit ? -1 : position;
}

int ListFieldLayout::pageCount() const
{
    return 1;
}

QSizeF ListFieldLayout::documentSize() const
{
    return m_size;
}

QRectF ListFieldLayout::frameBoundingRect(QTextFrame* /*frame*/) const
{
    return { QPointF(), m_size };
}

QRectF ListFieldLayout::blockBoundingRect(const QTextBlock& block) const
{
    if (!block.isValid()) {
        return {};
    }
    const QTextLayout* layout = block.layout();
    qreal height = 0;
    for (int index = 0; index < layout->lineCount(); ++index) {
        height += layout->lineAt(index).height();
    }
    return { layout->position(), QSizeF(m_size.width(), height) };
}

} // namespace nivlet
