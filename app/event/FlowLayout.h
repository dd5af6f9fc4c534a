#pragma once

#include <QLayout>
#include <QList>
#include <QRect>
#include <QSize>

#include <optional>

namespace nivlet {

// Places its items left to right at their ideal sizes and wraps them into rows. An item wider than the room is
// alone on its row and overflows to the right; the first item of a row never wraps.
class FlowLayout : public QLayout {
    Q_OBJECT

public:
    explicit FlowLayout(int spacing = 5, QWidget* parent = nullptr);
    ~FlowLayout() override;

    // The size the items need in a given width (400 when the width is open): always the full width, and a height
    // of 0 without items.
    static QSize sizeThatFits(const QList<QSize>& sizes, std::optional<int> width, int spacing);
    // Each item's rectangle inside the bounds.
    static QList<QRect> place(const QList<QSize>& sizes, const QRect& bounds, int spacing);

    void addItem(QLayoutItem* item) override;
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;

private:
    QList<QSize> itemSizes() const;

    QList<QLayoutItem*> m_items;
    int m_spacing;
};

} // namespace nivlet
