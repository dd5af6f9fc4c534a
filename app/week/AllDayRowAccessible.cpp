/*
 * Presents the painted all-day chips to assistive technology as buttons that exist only as event
 * keys. The row's visible chips are the single source: the row interface lists their keys, turns a
 * point into a key, and builds an element from a key. An element stores no chip, so each question
 * about name, place, state or press searches the visible chips again and gets an empty answer once
 * its chip is gone. Focus runs the other way: when the row reports a change, the current chip's
 * element is looked up and announced.
 */
#include "app/week/AllDayRowAccessible.h"

#include "app/week/AllDayRow.h"
#include "app/week/AllDayRowLayout.h"

#include <QPointer>

namespace nivlet {

namespace {

// One chip, found again by its event key each time it is asked, since the row repaints its chips anew.
class ChipAccessible : public PaintedElementAccessible {
public:
    ChipAccessible(AllDayRow* row, const QString& eventKey)
        : PaintedElementAccessible(row, eventKey)
        , m_row(row)
    {
    }

    QString text(QAccessible::Text kind) const override
    {
        // Just the name is answered; other kinds of text, and a chip no longer visible, give an
        // empty string.
        const std::optional<AllDayRow::Chip> found = chip();
        return found && kind == QAccessible::Name ? AllDayRowLayout::accessibleLabel(found->event) : QString();
    }
    QRect rect() const override
    {
        const std::optional<AllDayRow::Chip> found = chip();
        return found ? onScreen(found->rect.toAlignedRect()) : QRect();
    }
    QAccessible::Role role() const override { return QAccessible::Button; }
    QAccessible::State state() const override
    {
        const std::optional<AllDayRow::Chip> found = chip();
        QAccessible::State state = drawnState(found ? std::optional(found->rect.toAlignedRect()) : std::nullopt);
        state.focusable = true;
        // The condition groups as (found and focus) ? current : nothing. A found chip implies the
        // row still exists, which makes the dereference of `m_row` valid here.
        if (const std::optional<AllDayRow::Chip> current
            = found && m_row->hasFocus() ? m_row->currentChip() : std::nullopt) {
            state.focused = current->segment.eventKey == key();
        }
        return state;
    }

    QStringList actionNames() const override { return { pressAction() }; }
    void doAction(const QString& name) override
    {
        if (name == pressAction() && m_row) {
            // A client may press an element whose chip has since been folded away or removed; then
            // nothing is selected.
            if (const std::optional<AllDayRow::Chip> found = chip()) {
                m_row->selectChip(*found);
            }
        }
    }

private:
    std::optional<AllDayRow::Chip> chip() const
    {
        if (m_row) {
            // The first match in drawing order wins, so chips sharing a key would all be answered
            // by the first.
            for (const AllDayRow::Chip& chip : m_row->visibleChips()) {
                if (chip.segment.eventKey == key()) {
                    return chip;
                }
            }
        }
        return std::nullopt;
    }

    // Becomes null when the row is destroyed, so an element that outlives it finds no chip.
    QPointer<AllDayRow> m_row;
};

} // namespace

AllDayRowAccessible::AllDayRowAccessible(AllDayRow* row)
    : PaintedAccessible(row, QAccessible::Grouping, AllDayRowLayout::accessibleRowName())
{
}

AllDayRow* AllDayRowAccessible::row() const
{
    // The cast holds because the constructor accepts nothing but an `AllDayRow`.
    return static_cast<AllDayRow*>(widget());
}

QStringList AllDayRowAccessible::elementKeys() const
{
    QStringList keys;
    for (const AllDayRow::Chip& chip : row()->visibleChips()) {
        keys.append(chip.segment.eventKey);
    }
    return keys;
}

std::optional<QString> AllDayRowAccessible::keyAt(QPointF local) const
{
    if (const std::optional<AllDayRow::Chip> chip = row()->chipAt(local)) {
        return chip->segment.eventKey;
    }
    return std::nullopt;
}

PaintedElementAccessible* AllDayRowAccessible::makeElement(const QString& key) const
{
    return new ChipAccessible(row(), key);
}

QAccessibleInterface* AllDayRowAccessible::focusChild() const
{
    // Without keyboard focus, or with no chip to be on, the base class decides.
    if (const std::optional<AllDayRow::Chip> current = row()->hasFocus() ? row()->currentChip() : std::nullopt) {
        return element(current->segment.eventKey);
    }
    return PaintedAccessible::focusChild();
}

void AllDayRowAccessible::currentChanged(AllDayRow& row)
{
    if (!QAccessible::isActive() || !row.hasFocus()) {
        return;
    }
    auto* self = dynamic_cast<AllDayRowAccessible*>(QAccessible::queryAccessibleInterface(&row));
    // The base class's answer may be the row itself; that is not a chip, so no focus event is sent
    // for it.
    if (QAccessibleInterface* chip = self ? self->focusChild() : nullptr; chip && chip != self) {
        QAccessibleEvent focus(chip, QAccessible::Focus);
        QAccessible::updateAccessibility(&focus);
    }
}

void installAllDayRowAccessibility()
{
    installPaintedAccessibility<AllDayRow, AllDayRowAccessible>();
}

} // namespace nivlet
