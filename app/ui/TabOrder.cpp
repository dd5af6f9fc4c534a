/*
 * Flattens a widget tree into the list of controls that Tab stops at, then links neighbours in
 * that list with QWidget::setTabOrder. The walk is a mutual recursion: one function handles a
 * widget, the other the items of a layout, and both append to the same list. A stop ends the
 * descent, so whatever sits inside it is not listed.
 */
#include "app/ui/TabOrder.h"

#include <QLayout>
#include <QSplitter>
#include <QWidget>

namespace nivlet::TabOrder {

namespace {

bool isStop(const QWidget* widget)
{
    return widget->focusPolicy() & Qt::TabFocus;
}

void collect(QWidget* widget, QList<QWidget*>& stops);

// Fills `placed` with the widgets of this layout and of the layouts nested in it, so that collect
// does not visit them again among the plain children. Spacers are neither widget nor layout and
// fall through.
void collectLayout(QLayout* layout, QList<QWidget*>& stops, QList<QWidget*>& placed)
{
    for (int index = 0; index < layout->count(); ++index) {
        QLayoutItem* item = layout->itemAt(index);
        if (QWidget* child = item->widget()) {
            placed.append(child);
            collect(child, stops);
        } else if (QLayout* inner = item->layout()) {
            collectLayout(inner, stops, placed);
        }
    }
}

// The stops inside `widget` (itself, if it is one), in reading order.
void collect(QWidget* widget, QList<QWidget*>& stops)
{
    if (isStop(widget)) {
        stops.append(widget);
        return;
    }
    QList<QWidget*> placed;
    if (QLayout* layout = widget->layout()) {
        collectLayout(layout, stops, placed);
    }
    // A splitter manages its panes without a QLayout, so they are asked for by index.
    if (const auto* splitter = qobject_cast<QSplitter*>(widget)) {
        for (int index = 0; index < splitter->count(); ++index) {
            placed.append(splitter->widget(index));
            collect(splitter->widget(index), stops);
        }
    }
    // Children that nothing places (a scroll area's content) come after, in the order they were made.
    for (QWidget* child : widget->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!child->isWindow() && !placed.contains(child)) {
            collect(child, stops);
        }
    }
}

} // namespace

void followLayout(QWidget* root)
{
    const QList<QWidget*> inOrder = stops(root);
    // Links pairs from front to back: A, B, C gives A to B, then B to C. Fewer than two stops
    // leave nothing to link.
    for (qsizetype index = 1; index < inOrder.size(); ++index) {
        QWidget::setTabOrder(inOrder[index - 1], inOrder[index]);
    }
}

QList<QWidget*> stops(QWidget* root)
{
    QList<QWidget*> found;
    collect(root, found);
    return found;
}

} // namespace nivlet::TabOrder
