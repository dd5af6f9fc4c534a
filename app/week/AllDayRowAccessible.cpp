#include "app/week/AllDayRowAccessible.h"

#include "app/ui/PaintedElementAccessible.h"
#include "app/week/AllDayRow.h"
#include "app/week/AllDayRowLayout.h"

#include <QPointer>
#include <QWidget>

#include <optional>

namespace nivlet {

namespace {

// One chip, found again by its event key each time it is asked, since the row repaints its chips anew.
class ChipAccessible : public PaintedElementAccessible {
public:
    ChipAccessible(AllDayRow* row, QString eventKey)
        : PaintedElementAccessible(row)
        , m_row(row)
        , m_eventKey(std::move(eventKey))
    {
    }

    const QString& eventKey() const { return m_eventKey; }

    bool isValid() const override { return chip().has_value(); }

    QString text(QAccessible::Text kind) const override
    {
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
        return drawnState(found ? std::optional(found->rect.toAlignedRect()) : std::nullopt);
    }

    QStringList actionNames() const override { return { pressAction() }; }
    void doAction(const QString& name) override
    {
        if (name == pressAction() && m_row) {
            if (const std::optional<AllDayRow::Chip> found = chip()) {
                m_row->selectChip(*found);
            }
        }
    }
    std::optional<AllDayRow::Chip> chip() const
    {
        if (!m_row) {
            return std::nullopt;
        }
        for (const AllDayRow::Chip& chip : m_row->visibleChips()) {
            if (chip.segment.eventKey == m_eventKey) {
                return chip;
            }
        }
        return std::nullopt;
    }

private:
    QPointer<AllDayRow> m_row;
    QString m_eventKey;
};

} // namespace

AllDayRowAccessible::AllDayRowAccessible(AllDayRow* row)
    : QAccessibleWidget(row, QAccessible::Grouping, AllDayRowLayout::accessibleRowName())
{
}

AllDayRowAccessible::~AllDayRowAccessible() = default;

AllDayRow* AllDayRowAccessible::row() const
{
    return static_cast<AllDayRow*>(widget());
}

int AllDayRowAccessible::childCount() const
{
    return static_cast<int>(row()->visibleChips().size());
}

QAccessibleInterface* AllDayRowAccessible::child(int index) const
{
    const QList<AllDayRow::Chip> chips = row()->visibleChips();
    if (index < 0 || index >= chips.size()) {
        return nullptr;
    }
    const QString& key = chips.at(index).segment.eventKey;
    return m_chips.element(key, [&] { return new ChipAccessible(row(), key); });
}

int AllDayRowAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    const auto* chip = dynamic_cast<const ChipAccessible*>(child);
    if (!chip) {
        return -1;
    }
    const QList<AllDayRow::Chip> chips = row()->visibleChips();
    for (qsizetype i = 0; i < chips.size(); ++i) {
        if (chips.at(i).segment.eventKey == chip->eventKey()) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

QAccessibleInterface* AllDayRowAccessible::childAt(int x, int y) const
{
    const QPoint local = row()->mapFromGlobal(QPoint(x, y));
    const QList<AllDayRow::Chip> chips = row()->visibleChips();
    for (qsizetype i = chips.size() - 1; i >= 0; --i) {
        if (chips.at(i).rect.contains(local)) {
            return child(static_cast<int>(i));
        }
    }
    return nullptr;
}

void installAllDayRowAccessibility()
{
    installPaintedAccessibility<AllDayRow, AllDayRowAccessible>();
}

} // namespace nivlet
