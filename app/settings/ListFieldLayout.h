#pragma once

#include <QAbstractTextDocumentLayout>
#include <QSizeF>

namespace nivlet {

// Lays out the text of a list field so that a line breaks only between the items or at a space, never inside a
// word: the standard line breaking may cut a Japanese word between any two of its characters ("産" / "休"). An item
// longer than a whole line still breaks where the standard rules allow, as it must somewhere.
class ListFieldLayout : public QAbstractTextDocumentLayout {
    Q_OBJECT

public:
    explicit ListFieldLayout(QTextDocument* document);

    void draw(QPainter* painter, const PaintContext& context) override;
    int hitTest(const QPointF& point, Qt::HitTestAccuracy accuracy) const override;
    int pageCount() const override;
    QSizeF documentSize() const override;
    QRectF frameBoundingRect(QTextFrame* frame) const override;
    QRectF blockBoundingRect(const QTextBlock& block) const override;

protected:
    void documentChanged(int from, int charsRemoved, int charsAdded) override;

private:
    void layOut();

    QSizeF m_size;
};

} // namespace nivlet
