#pragma once

#include "app/ui/PaintedAccessible.h"
#include "app/week/FreeBand.h"
#include "app/week/GridGeometry.h"
#include "app/week/TimedChip.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace nivlet {

class WeekGrid;

// The week grid for assistive technology: each free band and each timed chip becomes a child, placed from the same
// layout the grid paints and hit-tests with, in reading order (the bands, then the chips by day and time).
class WeekGridAccessible : public PaintedAccessible {
public:
    // The children as the grid shows them now.
    struct Layout {
        QList<FreeBand> bands;
        QList<TimedChip> chips; // by day, start and column
        QStringList keys; // a child's key: which band (its interval) or which piece of which event
        QHash<QString, int> indexOfKey;
        QList<TimedChip> drawn; // the grid's chips as taken: the grid lays them out anew in a new list
        GridGeometry geometry;
    };

    explicit WeekGridAccessible(WeekGrid* grid);

    QString text(QAccessible::Text kind) const override;
    QAccessibleInterface* focusChild() const override;
    int indexOfKey(const QString& key) const override;

    WeekGrid* grid() const;
    const Layout& layout() const;
    // The element of the selected event's chip; none when no chip of the grid is selected.
    QAccessibleInterface* selectedChip() const;

    // The grid's hook: the selection moved. While the keys step through the week (the grid or the event's popover
    // over it has them), a client is told the selected chip's element took the focus, as a step is heard; the
    // popover then tells of itself.
    static void selectionChanged(WeekGrid& grid);

protected:
    QStringList elementKeys() const override;
    std::optional<QString> keyAt(QPointF local) const override;
    PaintedElementAccessible* makeElement(const QString& key) const override;
    void forget() override;

private:
    mutable std::optional<Layout> m_layout;
};

// Makes Qt build the interface above for every week grid; once per process.
void installWeekGridAccessibility();

} // namespace nivlet
