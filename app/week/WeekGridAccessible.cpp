#include "app/week/WeekGridAccessible.h"

#include "app/state/AppModel.h"
#include "app/ui/NewEventDraft.h"
#include "app/ui/PaintedElementAccessible.h"
#include "app/week/FreeBands.h"
#include "app/week/WeekGrid.h"
#include "app/week/WeekGridLabels.h"

#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <optional>
#include <tuple>

namespace nivlet {

namespace {

// The interfaces alive now, so that the grid's hooks find one without making one.
QHash<const WeekGrid*, WeekGridAccessible*>& liveInterfaces()
{
    static QHash<const WeekGrid*, WeekGridAccessible*> live;
    return live;
}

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
    ElementAccessible(WeekGrid* grid, QString key)
        : PaintedElementAccessible(grid)
        , m_grid(grid)
        , m_key(std::move(key))
    {
    }

    const QString& key() const { return m_key; }

    bool isValid() const override { return index() >= 0; }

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
    WeekGridAccessible* gridInterface() const { return dynamic_cast<WeekGridAccessible*>(parent()); }

    // Where the element is in the grid's layout now; -1 when it is gone.
    int index() const
    {
        const WeekGridAccessible* grid = gridInterface();
        return grid ? grid->layout().indexOfKey.value(m_key, -1) : -1;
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
    QString m_key;
};

} // namespace

WeekGridAccessible::WeekGridAccessible(WeekGrid* grid)
    : QAccessibleWidget(grid, QAccessible::Grouping)
    , m_grid(grid)
{
    liveInterfaces().insert(grid, this);
}

WeekGridAccessible::~WeekGridAccessible()
{
    liveInterfaces().remove(m_grid);
}

WeekGrid* WeekGridAccessible::grid() const
{
    return m_grid;
}

const WeekGridAccessible::Layout& WeekGridAccessible::layout() const
{
    const bool first = !m_childrenAsked;
    m_childrenAsked = true;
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
    const QStringList keys = keysOf(next);
    next.indexOfKey.reserve(keys.size());
    for (qsizetype i = 0; i < keys.size(); ++i) {
        next.indexOfKey.insert(keys.at(i), static_cast<int>(i));
    }
    m_layout = std::move(next);
    if (first) { // from here on a client is told of the changes against what it sees now
        m_announcedKeys = QSet<QString>(keys.cbegin(), keys.cend());
        m_announcedName = text(QAccessible::Name);
    }
    return *m_layout;
}

QString WeekGridAccessible::text(QAccessible::Text kind) const
{
    if (kind == QAccessible::Name) {
        return WeekGridLabels::grid(grid()->model());
    }
    return QAccessibleWidget::text(kind);
}

int WeekGridAccessible::childCount() const
{
    const Layout& now = layout();
    return static_cast<int>(now.bands.size() + now.chips.size());
}

QAccessibleInterface* WeekGridAccessible::child(int index) const
{
    const Layout& now = layout();
    const qsizetype bands = now.bands.size();
    if (index < 0 || index >= bands + now.chips.size()) {
        return nullptr;
    }
    const QString key = index < bands ? bandKey(now.bands.at(index)) : chipKey(now.chips.at(index - bands));
    return m_children.element(key, [&] { return new ElementAccessible(grid(), key); });
}

int WeekGridAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    const auto* element = dynamic_cast<const ElementAccessible*>(child);
    return element ? layout().indexOfKey.value(element->key(), -1) : -1;
}

QAccessibleInterface* WeekGridAccessible::childAt(int x, int y) const
{
    const QPointF local = grid()->mapFromGlobal(QPoint(x, y));
    if (const std::optional<TimedChip> chip = grid()->chipAt(local)) {
        return child(layout().indexOfKey.value(chipKey(*chip), -1));
    }
    const Layout& now = layout();
    for (qsizetype i = 0; i < now.bands.size(); ++i) {
        if (now.bands.at(i).frame.contains(local)) {
            return child(static_cast<int>(i));
        }
    }
    return nullptr;
}

QAccessibleInterface* WeekGridAccessible::focusChild() const
{
    const std::optional<QString>& selected = grid()->model().selectedEventKey();
    if (grid()->hasFocus() && selected) {
        const Layout& now = layout();
        for (qsizetype i = 0; i < now.chips.size(); ++i) {
            if (now.chips.at(i).segment.eventKey == *selected) {
                return child(static_cast<int>(now.bands.size() + i));
            }
        }
    }
    return QAccessibleWidget::focusChild();
}

void WeekGridAccessible::layoutChanged(const WeekGrid& grid)
{
    WeekGridAccessible* self = liveInterfaces().value(&grid);
    if (!self) {
        return;
    }
    self->m_layout.reset(); // the free bands may have changed with the same chips
    if (self->m_announcing || !self->m_childrenAsked) {
        return;
    }
    // A change of the week comes in several steps; the client hears of it once, when they are over.
    self->m_announcing = true;
    QTimer::singleShot(0, self->grid(), [target = QPointer<const WeekGrid>(&grid)] {
        if (WeekGridAccessible* live = target ? liveInterfaces().value(target.data()) : nullptr) {
            live->announce();
        }
    });
}

void WeekGridAccessible::announce()
{
    m_announcing = false;
    const Layout& now = layout();
    // Elements that are gone are let go here, out of any client's call that may still hold them.
    m_children.prune([&](const QString& key) { return now.indexOfKey.contains(key); });
    if (!QAccessible::isActive()) {
        return;
    }
    // Each new element is told of on its own: Qt's bridge passes a reorder of the whole grid on in a form that
    // clients refuse. (An element that went away cannot be told of: the bridge skips an invalid one.)
    const QStringList keys = keysOf(now);
    for (qsizetype i = 0; i < keys.size(); ++i) {
        if (!m_announcedKeys.contains(keys.at(i))) {
            QAccessibleEvent created(child(static_cast<int>(i)), QAccessible::ObjectCreated);
            QAccessible::updateAccessibility(&created);
        }
    }
    m_announcedKeys = QSet<QString>(keys.cbegin(), keys.cend());
    if (const QString name = text(QAccessible::Name); name != m_announcedName) {
        m_announcedName = name;
        QAccessibleEvent renamed(grid(), QAccessible::NameChanged);
        QAccessible::updateAccessibility(&renamed);
    }
}

void WeekGridAccessible::selectionChanged(WeekGrid& grid)
{
    if (!QAccessible::isActive() || !grid.hasFocus()) {
        return;
    }
    auto* self = dynamic_cast<WeekGridAccessible*>(QAccessible::queryAccessibleInterface(&grid));
    if (QAccessibleInterface* chip = self ? self->focusChild() : nullptr; chip && chip != self) {
        QAccessibleEvent focus(chip, QAccessible::Focus);
        QAccessible::updateAccessibility(&focus);
    }
}

void installWeekGridAccessibility()
{
    installPaintedAccessibility<WeekGrid, WeekGridAccessible>();
}

} // namespace nivlet
