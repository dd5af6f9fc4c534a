#pragma once

#include "app/ui/PaintedElementAccessible.h"
#include "app/week/FreeBand.h"
#include "app/week/GridGeometry.h"
#include "app/week/TimedChip.h"

#include <QAccessibleWidget>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace nivlet {

class WeekGrid;

// The week grid for assistive technology: each free band and each timed chip becomes a child, placed from the same
// layout the grid paints and hit-tests with, in reading order (the bands, then the chips by day and time). Nothing is
// laid out for it until a client asks for the children, so a session without one pays nothing.
class WeekGridAccessible : public QAccessibleWidget {
public:
    // The children as the grid shows them now.
    struct Layout {
        QList<FreeBand> bands;
        QList<TimedChip> chips; // by day, start and column
        QHash<QString, int> indexOfKey; // a child's key: which band or which piece of which event
        QList<TimedChip> drawn; // the grid's chips as taken: the grid lays them out anew in a new list
        GridGeometry geometry;
    };

    explicit WeekGridAccessible(WeekGrid* grid);
    ~WeekGridAccessible() override;

    QString text(QAccessible::Text kind) const override;
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* focusChild() const override;

    WeekGrid* grid() const;
    const Layout& layout() const;

    // The grid's hooks. Its chips or bands may have changed: the children are laid out again when next asked for,
    // and a client is told once the change has settled. The selection moved: while the grid has the keyboard focus,
    // the selected chip's element takes the accessibility focus.
    static void layoutChanged(const WeekGrid& grid);
    static void selectionChanged(WeekGrid& grid);

private:
    void announce();

    WeekGrid* m_grid; // kept: while the grid is destroyed, its widget is no longer a WeekGrid
    mutable std::optional<Layout> m_layout;
    mutable PaintedElements m_children; // by key, made when first asked for
    mutable bool m_childrenAsked = false;
    bool m_announcing = false;
    mutable QSet<QString> m_announcedKeys; // the children a client has seen or been told of
    mutable QString m_announcedName;
};

// Makes Qt build the interface above for every week grid; once per process.
void installWeekGridAccessibility();

} // namespace nivlet
