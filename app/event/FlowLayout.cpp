/*
 * Lays out items in wrapping rows, with the arithmetic kept in two static functions that know only
 * sizes. Qt asks for a height through heightForWidth and later hands over a rectangle in
 * setGeometry; the first goes through sizeThatFits, the second through place. Both take their
 * input from itemSizes, which leaves out hidden items, so measuring and placing see the same list.
 */
#include "app/event/FlowLayout.h"

#include <QWidget>

namespace nivlet {

namespace {

constexpr int openWidth = 400;

} // namespace

FlowLayout::FlowLayout(int spacing, QWidget* parent)
    : QLayout(parent)
    , m_spacing(spacing)
{
    setContentsMargins(0, 0, 0, 0);
}

FlowLayout::~FlowLayout()
{
    // A layout owns its items, and QLayout leaves deleting them to the subclass. takeAt returns
    // null once the list is empty, which ends the loop; the widgets themselves belong to their
    // parent.
    while (QLayoutItem* item = takeAt(0)) {
        delete item;
    }
}

QSize FlowLayout::sizeThatFits(const QList<QSize>& sizes, std::optional<int> width, int spacing)
{
    const int available = width.value_or(openWidth);
    int x = 0;
    int y = 0;
    int rowHeight = 0;
    for (const QSize& size : sizes) {
        // With a width of 250, spacing 5 and three items of 100 by 20, x goes to 105 and 210; the
        // third would reach 310, so it starts a new row at y = 25 and the total height is 45. The
        // trailing spacing in x never counts against the item just placed.
        if (x > 0 && x + size.width() > available) {
            y += rowHeight + spacing;
            x = 0;
            rowHeight = 0;
        }
        x += size.width() + spacing;
        rowHeight = std::max(rowHeight, size.height());
    }
    return { available, y + rowHeight };
}

QList<QRect> FlowLayout::place(const QList<QSize>& sizes, const QRect& bounds, int spacing)
{
    QList<QRect> frames;
    const int minX = bounds.x();
    const int maxX = bounds.x() + bounds.width();
    int x = minX;
    int y = bounds.y();
    int rowHeight = 0;
    for (const QSize& size : sizes) {
        // The wrapping rule must stay the same as in sizeThatFits, or the height reserved would
        // not match the rows placed here. Only the origin differs: x starts at the left edge of
        // the bounds instead of 0.
        if (x > minX && x + size.width() > maxX) {
            x = minX;
            y += rowHeight + spacing;
            rowHeight = 0;
        }
        frames.append(QRect(QPoint(x, y), size));
        x += size.width() + spacing;
        rowHeight = std::max(rowHeight, size.height());
    }
    return frames;
}

void FlowLayout::addItem(QLayoutItem* item)
{
    m_items.append(item);
}

int FlowLayout::count() const
{
    return int(m_items.size());
}

QLayoutItem* FlowLayout::itemAt(int index) const
{
    return index >= 0 && index < m_items.size() ? m_items[index] : nullptr;
}

QLayoutItem* FlowLayout::takeAt(int index)
{
    return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr;
}

Qt::Orientations FlowLayout::expandingDirections() const
{
    return {};
}

bool FlowLayout::hasHeightForWidth() const
{
    return true;
}

int FlowLayout::heightForWidth(int width) const
{
    return sizeThatFits(itemSizes(), width, m_spacing).height();
}

QSize FlowLayout::sizeHint() const
{
    return sizeThatFits(itemSizes(), std::nullopt, m_spacing);
}

QSize FlowLayout::minimumSize() const
{
    // Narrower than its widest item is allowed: that item overflows its row.
    return { 0, 0 };
}

void FlowLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    const QList<QRect> frames = place(itemSizes(), rect, m_spacing);
    // frames has no entry for hidden items, so it needs an index of its own that advances only
    // past items that are shown.
    qsizetype next = 0;
    for (QLayoutItem* item : m_items) {
        if (!item->isEmpty()) {
            item->setGeometry(frames[next++]);
        }
    }
}

QList<QSize> FlowLayout::itemSizes() const
{
    QList<QSize> sizes;
    sizes.reserve(m_items.size());
    for (const QLayoutItem* item : m_items) {
        // Hidden widgets take no place.
        if (!item->isEmpty()) {
            sizes.append(item->sizeHint());
        }
    }
    return sizes;
}

} // namespace nivlet
