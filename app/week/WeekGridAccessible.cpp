#include "app/week/WeekGridAccessible.h"

#include "app/state/AppModel.h"
#include "app/ui/NewEventDraft.h"
#include "app/week/FreeBands.h"
#include "app/week/WeekGrid.h"
#include "app/week/WeekGridLabels.h"

#include <QApplication>
#include <QPointer>

#include <algorithm>
#include <optional>
#include <tuple>

namespace nivlet {

namespace {

QString detailsAction()
{
    return QStringLiteral("詳細");
}

// Which band (its interval: free intervals never overlap) or which piece of which event a child is.
QString bandKey(const FreeBand& band)
{
    return QStringLiteral("band:%1/%2")
        .arg(band.interval.start.secondsSince1970, 0, 'g', 17)
        .arg(band.interval.end.secondsSince1970, 0, 'g', 17);
}

QString chipKey(const TimedChip& chip)
{
    return QStringLiteral("chip:") + chip.segment.id();
}

// Whether the keys step through the week: the grid has them, or the window opened over the grid's window for the
// selection (the event's popover, whose arrow keys step on) does.
bool keysInWeek(const QWidget& grid)
{
    if (grid.hasFocus()) {
        return true;
    }
    const QWidget* active = QApplication::activeWindow();
    return active && active->windowType() == Qt::Tool && active->parentWidget()
        && active->parentWidget()->window() == grid.window();
}

// The children's keys in their order.
QStringList keysOf(const WeekGridAccessible::Layout& layout)
{
    QStringList keys;
    keys.reserve(layout.bands.size() + layout.chips.size());
    for (const FreeBand& band : layout.bands) {
        keys.append(bandKey(band));
    }
    for (const TimedChip& chip : layout.chips) {
        keys.append(chipKey(chip));
    }
    return keys;
}

// One band or one piece of a timed event, found again by its key each time it is asked: the grid lays its
// elements out anew with every change.
class ElementAccessible : public PaintedElementAccessible {
public:
    ElementAccessible(WeekGrid* grid, const QString& key)
        : PaintedElementAccessible(grid, key)
        , m_grid(grid)
    {
    }

    QString text(QAccessible::Text kind) const override
    {
        const int at = index();
        if (at < 0 || kind != QAccessible::Name) {
            return {};
        }
        const WeekGridAccessible::Layout& layout = gridInterface()->layout();
        const AppModel& model = m_grid->model();
        if (at < layout.bands.size()) {
            return WeekGridLabels::band(layout.bands.at(at).interval, model.week().calendar);
        }
        return WeekGridLabels::chip(model, *layout.chips.at(at - layout.bands.size()).event);
    }
    QRect rect() const override
    {
        const std::optional<QRect> local = frame();
        return local ? onScreen(*local) : QRect();
    }
    QAccessible::Role role() const override { return QAccessible::Button; }
    QAccessible::State state() const override
    {
        // Only what lies in the grid's visible part (the scroll area's viewport) is on the screen.
        QAccessible::State state = drawnState(frame());
        const int at = index();
        if (at < 0) {
            return state;
        }
        const WeekGridAccessible::Layout& layout = gridInterface()->layout();
        if (at < layout.bands.size()) {
            state.disabled = layout.bands.at(at).ended; // faded and inert
        } else {
            state.focusable = true;
            state.focused = m_grid->hasFocus() && layout.chips.at(at - layout.bands.size()).selected;
        }
        return state;
    }

    QStringList actionNames() const override
    {
        const int at = index();
        if (at < 0) {
            return {};
        }
        if (at < gridInterface()->layout().bands.size()) {
            return { pressAction() };
        }
        return { pressAction(), detailsAction() };
    }
    void doAction(const QString& name) override
    {
        const int at = index();
        if (at < 0 || !actionNames().contains(name)) {
            return;
        }
        const WeekGridAccessible::Layout& layout = gridInterface()->layout();
        AppModel& model = m_grid->model();
        if (at < layout.bands.size()) {
            // As a click on the band: nothing once it has ended.
            const auto draft = FreeBands::clickDraft(
                layout.bands.at(at).interval, model.now(), model.week(), model.prefs()->defaultEventMinutes());
            if (draft) {
                beginNewEvent(model, draft->start, draft->end, false);
            }
            return;
        }
        // As a click on the chip: its event is selected, and its popover opens.
        model.setSelectedEventKey(layout.chips.at(at - layout.bands.size()).segment.eventKey);
    }

private:
    WeekGridAccessible* gridInterface() const { return dynamic_cast<WeekGridAccessible*>(ownerInterface()); }

    // Where the element is in the grid's layout now; -1 when it is gone.
    int index() const
    {
        const WeekGridAccessible* grid = gridInterface();
        return grid ? grid->indexOfKey(key()) : -1;
    }

    std::optional<QRect> frame() const
    {
        const int at = index();
        if (at < 0) {
            return std::nullopt;
        }
        const WeekGridAccessible::Layout& layout = gridInterface()->layout();
        const QRectF frame = at < layout.bands.size() ? layout.bands.at(at).frame
                                                      : layout.chips.at(at - layout.bands.size()).placement.frame;
        return frame.toAlignedRect();
    }

    QPointer<WeekGrid> m_grid;
};

} // namespace

WeekGridAccessible::WeekGridAccessible(WeekGrid* grid)
    : PaintedAccessible(grid, QAccessible::Grouping)
{
}

WeekGrid* WeekGridAccessible::grid() const
{
    return static_cast<WeekGrid*>(widget());
}

const WeekGridAccessible::Layout& WeekGridAccessible::layout() const
{
    WeekGrid* grid = this->grid();
    const QList<TimedChip> drawn = grid->chips();
    const GridGeometry geometry = grid->gridGeometry();
    // The grid's chip list is shared until the grid lays the chips out again: the same list is the same layout.
    if (m_layout && m_layout->drawn.constData() == drawn.constData() && m_layout->geometry == geometry) {
        return *m_layout;
    }
    Layout next;
    next.drawn = drawn;
    next.geometry = geometry;
    next.bands = grid->bands();
    next.chips = drawn;
    std::stable_sort(next.chips.begin(), next.chips.end(), [](const TimedChip& a, const TimedChip& b) {
        const TimedSegment& x = a.segment;
        const TimedSegment& y = b.segment;
        return std::tie(x.dayIndex, x.startMinutes, x.column) < std::tie(y.dayIndex, y.startMinutes, y.column);
    });
    next.keys = keysOf(next);
    next.indexOfKey.reserve(next.keys.size());
    for (qsizetype i = 0; i < next.keys.size(); ++i) {
        next.indexOfKey.insert(next.keys.at(i), static_cast<int>(i));
    }
    m_layout = std::move(next);
    return *m_layout;
}

void WeekGridAccessible::forget()
{
    m_layout.reset(); // the free bands may have changed with the same chips
}

QString WeekGridAccessible::text(QAccessible::Text kind) const
{
    if (kind == QAccessible::Name) {
        return WeekGridLabels::grid(grid()->model());
    }
    return QAccessibleWidget::text(kind);
}

QStringList WeekGridAccessible::elementKeys() const
{
    return layout().keys;
}

int WeekGridAccessible::indexOfKey(const QString& key) const
{
    return layout().indexOfKey.value(key, -1);
}

std::optional<QString> WeekGridAccessible::keyAt(QPointF local) const
{
    if (const std::optional<TimedChip> chip = grid()->chipAt(local)) {
        return chipKey(*chip);
    }
    for (const FreeBand& band : layout().bands) {
        if (band.frame.contains(local)) {
            return bandKey(band);
        }
    }
    return std::nullopt;
}

PaintedElementAccessible* WeekGridAccessible::makeElement(const QString& key) const
{
    return new ElementAccessible(grid(), key);
}

QAccessibleInterface* WeekGridAccessible::selectedChip() const
{
    const std::optional<QString>& selected = grid()->model().selectedEventKey();
    if (selected) {
        for (const TimedChip& chip : layout().chips) {
            if (chip.segment.eventKey == *selected) {
                return element(chipKey(chip));
            }
        }
    }
    return nullptr;
}

QAccessibleInterface* WeekGridAccessible::focusChild() const
{
    if (QAccessibleInterface* chip = grid()->hasFocus() ? selectedChip() : nullptr) {
        return chip;
    }
    return QAccessibleWidget::focusChild();
}

void WeekGridAccessible::selectionChanged(WeekGrid& grid)
{
    if (!QAccessible::isActive() || !keysInWeek(grid)) {
        return;
    }
    auto* self = dynamic_cast<WeekGridAccessible*>(QAccessible::queryAccessibleInterface(&grid));
    if (QAccessibleInterface* chip = self ? self->selectedChip() : nullptr) {
        QAccessibleEvent focus(chip, QAccessible::Focus);
        QAccessible::updateAccessibility(&focus);
    }
}

void installWeekGridAccessibility()
{
    installPaintedAccessibility<WeekGrid, WeekGridAccessible>();
}

} // namespace nivlet
