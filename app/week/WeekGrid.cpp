/*
 * Lays out a week's events as chips over a time grid and turns pointer and key input into
 * selections, moves and new drafts. Model and preference signals lead to dataChanged() or
 * selectionChanged(), which schedule repaints. Painting, hit testing and the popover's anchor read
 * the same list from chips(), so what is drawn is also what is hit. A left press lives in m_press
 * until its release; meanwhile m_drag or m_create holds the preview, and the model is changed on
 * release. Geometry is worked out from the present width and hour height, so a resize needs no
 * handling of its own.
 */
#include "app/week/WeekGrid.h"

#include "app/state/AppModel.h"
#include "app/ui/Appearance.h"
#include "app/ui/ThemeColor.h"
#include "app/ui/ViewFormatting.h"
#include "app/week/ChipDrag.h"
#include "app/week/ChipFacts.h"
#include "app/week/CreateLayer.h"
#include "app/week/EventChipBody.h"
#include "app/week/FreeBands.h"
#include "app/week/GridBackground.h"
#include "app/week/NowLine.h"
#include "app/week/SliverCanvas.h"
#include "app/week/WeekGridAccessible.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QFontMetricsF>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

#include <algorithm>
#include <cmath>

namespace nivlet {

namespace {

constexpr double clickSlop = 4; // vertical points a press on a free band may travel and still be a click

// Multiplies the colour's own alpha instead of replacing it, so a translucent theme colour keeps
// its share: alpha 0.5 at opacity 0.35 becomes 0.175.
QColor scaledAlpha(QColor color, double opacity)
{
    color.setAlphaF(static_cast<float>(color.alphaF() * opacity));
    return color;
}

QFont gridFont(double pixelSize, QFont::Weight weight)
{
    QFont font = interfaceFont();
    // setPixelSize() takes whole numbers, and lround() takes halves away from zero: a size of 9.5
    // becomes 10.
    font.setPixelSize(static_cast<int>(std::lround(pixelSize))); // sizes are in device-independent pixels
    font.setWeight(weight);
    return font;
}

} // namespace

WeekGrid::WeekGrid(AppModel& model, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
{
    // Qt no longer clears the background before a paint, so paintEvent() has to fill the whole
    // exposed area itself, as it does first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Without tracking, moves would arrive only while a button is down, and hoverAt() would miss
    // the plain ones.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    installWeekGridAccessibility();

    // Taken before the first change, so that selectionChanged() can also repaint a chip that was
    // selected when the grid was built.
    m_shownSelection = model.selectedEventKey();
    connect(&model, &AppModel::selectedEventKeyChanged, this, &WeekGrid::selectionChanged);
    for (auto changed : { &AppModel::weekChanged, &AppModel::weekStartChanged, &AppModel::nowChanged,
             &AppModel::availabilityModeChanged, &AppModel::calendarsChanged, &AppModel::eventsByCalendarChanged,
             &AppModel::busyOnlyIdsChanged, &AppModel::checkedIdsChanged, &AppModel::activeGroupIdsChanged,
             &AppModel::groupsChanged }) {
        connect(&model, changed, this, &WeekGrid::dataChanged);
    }
    // The chips' times are written in the week's calendar; another week shows other chips.
    connect(&model, &AppModel::weekChanged, this, [this] {
        // dataChanged() was connected to this signal earlier and so runs first, but it only
        // schedules the repaint; the caches are empty by the time the chips are painted.
        m_chipTexts.clear();
        m_chipPictures.clear();
    });
    connect(&model, &AppModel::weekStartChanged, this, [this] { m_chipPictures.clear(); });
    Preferences* prefs = model.prefs();
    // The hour height decides the widget's fixed height too, so this goes to updateHeight(), which
    // ends in dataChanged().
    connect(prefs, &Preferences::hourHeightChanged, this, &WeekGrid::updateHeight);
    for (auto changed : { &Preferences::workingHoursChanged, &Preferences::availabilityRulesChanged,
             &Preferences::roomRulesChanged, &Preferences::minimumSlotMinutesChanged }) {
        connect(prefs, changed, this, &WeekGrid::dataChanged);
    }
    updateHeight();
}

GridGeometry WeekGrid::gridGeometry() const
{
    return GridGeometry::forWidth(width(), m_model.prefs()->hourHeight());
}

QSize WeekGrid::sizeHint() const
{
    const GridGeometry geometry = gridGeometry();
    // The width asks for 100 per day column beside the gutter; the height is rounded up so that a
    // fractional day height does not lose its last line.
    return QSize(
        static_cast<int>(GridGeometry::gutterWidth + 7 * 100), static_cast<int>(std::ceil(geometry.dayHeight())));
}

void WeekGrid::updateHeight()
{
    // The height is set before dataChanged(), because the hover test there compares the pointer
    // with rect().
    setFixedHeight(static_cast<int>(std::ceil(gridGeometry().dayHeight())));
    dataChanged();
}

// Common answer to a change that can move, add or remove chips or bands. The repaint is merely
// scheduled, while the hover, the accessible elements and the popover's listeners are brought up
// to date at once, each from the new layout.
void WeekGrid::dataChanged()
{
    update();
    refreshHover(); // the chips moved under the pointer
    PaintedAccessible::elementsChanged(*this);
    Q_EMIT popoverAnchorChanged();
}

// Builds the chips from the derived week, or hands back the cached list while the inputs compared
// below are the same. A chip's `event` points into the derived week's index and owns nothing, so a
// caller must not keep a chip past a change of that index.
QList<TimedChip> WeekGrid::chips()
{
    const DerivedWeek& derived = m_model.derivedWeek();
    const GridGeometry geometry = gridGeometry();
    const int workStart = m_model.prefs()->workingHours().startMinutes;
    const auto& selected = m_model.selectedEventKey();
    ChipCache& cache = m_chipCache;
    if (cache.version == derived.version && cache.geometry == geometry && cache.drag == m_drag
        && cache.selected == selected && cache.workStart == workStart) {
        return cache.chips;
    }
    QList<TimedChip> chips;
    chips.reserve(derived.layout.timed.size());
    for (const auto& segment : derived.layout.timed) {
        const auto found = derived.index.constFind(segment.eventKey);
        if (found == derived.index.cend()) {
            // A segment whose event is not in the index gets no chip, so there may be fewer chips
            // than segments.
            continue;
        }
        TimedChip chip;
        chip.segment = segment;
        chip.event = &*found;
        // The drag is part of the placement: a dragged chip is laid out where the gesture has
        // taken it, while its event stays unchanged until the release.
        chip.placement = ChipPlacement::place(segment, geometry, m_drag, workStart);
        chip.canDrag = chipCanBeDragged(*found, m_model.calendarInfo(found->calendarId), segment);
        chip.end = ChipFacts::endInstant(*found, m_model.week().calendar);
        chip.selected = selected == segment.eventKey;
        chips.append(std::move(chip));
    }
    // A higher stacking rank comes later and so is drawn on top. The stable sort leaves chips of
    // equal rank in layout order, which keeps them from swapping places between two layouts.
    std::stable_sort(chips.begin(), chips.end(), [](const TimedChip& a, const TimedChip& b) {
        return a.placement.stacking(a.selected) < b.placement.stacking(b.selected);
    });
    cache = { derived.version, geometry, m_drag, selected, workStart, chips };
    return chips;
}

// Joins the frames of all the pieces with this key, since one event can have several segments. No
// key, or one without chips, gives an empty region.
QRegion WeekGrid::chipRegion(const std::optional<QString>& key)
{
    QRegion region;
    if (!key) {
        return region;
    }
    for (const auto& chip : chips()) {
        if (chip.segment.eventKey == *key) {
            // The outline and the handle lie inside the frame; a little more for antialiasing.
            region += chip.placement.frame.toAlignedRect().adjusted(-2, -2, 2, 2);
        }
    }
    return region;
}

// The model already holds the new selection when this runs, so the old one comes from
// m_shownSelection and must be used before it is overwritten. Placement does not depend on the
// selection, so the present layout gives the right frame for both.
void WeekGrid::selectionChanged()
{
    // Only the chips that lose and gain the selection change.
    QRegion dirty = chipRegion(m_shownSelection);
    m_shownSelection = m_model.selectedEventKey();
    dirty += chipRegion(m_shownSelection);
    update(dirty);
    WeekGridAccessible::selectionChanged(*this); // before the popover takes the keyboard focus
    Q_EMIT popoverAnchorChanged();
}

// Walks the drawing order backwards, so where chips overlap the one painted last is found first.
std::optional<TimedChip> WeekGrid::chipAt(QPointF point)
{
    const QList<TimedChip> all = chips();
    for (auto chip = all.crbegin(); chip != all.crend(); ++chip) {
        if (chip->placement.frame.contains(point)) {
            return *chip;
        }
    }
    return std::nullopt;
}

// If the selected event has several pieces, the first in drawing order carries the popover.
std::optional<QRectF> WeekGrid::popoverAnchor()
{
    if (m_drag || !m_model.selectedEventKey()) {
        return std::nullopt;
    }
    for (const auto& chip : chips()) {
        if (chip.selected) {
            return chip.placement.frame;
        }
    }
    return std::nullopt;
}

// Asked for anew on each call, unlike the chips; `now` goes in because a band can already have
// ended.
QList<FreeBand> WeekGrid::bands()
{
    if (!m_model.availabilityMode()) {
        return {};
    }
    return FreeBands::bands(
        m_model.weekFreeSlots(), m_model.derivedWeek().layout.timed, gridGeometry(), m_model.week(), m_model.now());
}

std::optional<FreeBand> WeekGrid::bandAt(QPointF point)
{
    for (const auto& band : bands()) {
        if (band.frame.contains(point)) {
            return band;
        }
    }
    return std::nullopt;
}

// Leaves early while the pointer stays on the same event, so ordinary moves cost no repaint. The
// old key's region has to be collected before the key is replaced, or its handle would stay on the
// screen.
void WeekGrid::setHovered(std::optional<QString> key)
{
    if (m_hovered != key) {
        QRegion dirty = chipRegion(m_hovered);
        m_hovered = std::move(key);
        dirty += chipRegion(m_hovered);
        update(dirty);
    }
}

// The handle test is the same as in mousePressEvent(), so the resize cursor appears just where a
// press would start a resize. Change the two together.
void WeekGrid::hoverAt(QPointF at)
{
    const auto chip = chipAt(at);
    setHovered(chip ? std::optional(chip->segment.eventKey) : std::nullopt);
    const bool onHandle
        = chip && chip->canDrag && chip->placement.hasHandleRoom() && chip->placement.handleStrip().contains(at);
    if (onHandle) {
        setCursor(Qt::SizeVerCursor);
    } else {
        unsetCursor();
    }
}

void WeekGrid::refreshHover()
{
    if (m_press) {
        return; // a press keeps its chip until it ends
    }
    const QPoint global = QCursor::pos();
    const QPoint local = mapFromGlobal(global);
    // Being inside the rectangle is not enough: another widget or window may cover the grid there,
    // and widgetAt() then names that one. A grid not yet shown, as during construction, ends with
    // no hover.
    if (isVisible() && rect().contains(local) && QApplication::widgetAt(global) == this) {
        hoverAt(local);
    } else {
        setHovered(std::nullopt);
        unsetCursor();
    }
}

// The selection is dropped first, so that no event's popover stays anchored beside the new draft.
// A missing `end` is passed on as it is to makeDraft().
void WeekGrid::startDraft(Instant start, std::optional<Instant> end)
{
    m_model.setSelectedEventKey(std::nullopt);
    const EventDraft draft = m_model.makeDraft(start, end, false);
    m_model.setDraft(draft);
    m_model.loadRooms(draft);
}

// Painting

void WeekGrid::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    const QRectF exposed = event->rect();
    const GridGeometry geometry = gridGeometry();
    const QPalette& colours = palette();
    painter.fillRect(exposed, colours.color(QPalette::Window));
    GridBackground::paint(painter, exposed, size(), geometry, m_model.prefs()->workingHours(), colours);

    for (const auto& band : bands()) {
        if (band.frame.adjusted(-1, -1, 1, 1).intersects(exposed)) {
            paintBand(painter, band, geometry);
        }
    }
    SliverCanvas slivers(painter);
    EventChipBody::Shared shared
        = EventChipBody::shared(m_model, painter.device(), &m_chipTexts, &m_chipPictures, &slivers);
    for (const auto& chip : chips()) {
        // The drag shadow reaches a little beyond the frame.
        if (chip.placement.frame.adjusted(-8, -8, 8, 10).intersects(exposed)) {
            paintChip(painter, chip, shared);
        }
    }
    // What the chips left with the canvas must reach the painter before the new event's preview
    // and the time line, which belong on top. paintChip() flushes for the same reason before it
    // paints a shadow or handle directly.
    slivers.flush();
    if (m_create) {
        paintGhost(painter, *m_create, geometry);
    }
    if (const auto now = NowLine::place(m_model.now(), m_model.weekStart(), m_model.week())) {
        now->paint(painter, geometry, colours);
    }
}

void WeekGrid::paintChip(QPainter& painter, const TimedChip& chip, EventChipBody::Shared& shared)
{
    const QRectF frame = chip.placement.frame;
    if (chip.placement.dragged) {
        if (shared.slivers) {
            shared.slivers->flush();
        }
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        // A soft shadow below the lifted chip: rings of falling opacity around a frame moved 2 down.
        for (int ring = 6; ring >= 1; --ring) {
            // Each ring has the same faint alpha, 10 of 255; the fall comes from overlap. Close to
            // the frame all six lie on one another, 6 out only the largest is left. With the shift
            // of 2 the shadow reaches 8 below the frame, within the margin paintEvent() tests;
            // larger rings need a larger margin there.
            painter.setBrush(QColor(0, 0, 0, 10));
            painter.drawRoundedRect(frame.translated(0, 2).adjusted(-ring, -ring, ring, ring), 5 + ring, 5 + ring);
        }
        painter.restore();
    }
    EventChipBody::Input input;
    input.lent = chip.event;
    // The times come from the placement, not from the event, because the placement was laid out
    // with the drag.
    input.startMinutes = chip.placement.startMinutes;
    input.endMinutes = chip.placement.endMinutes;
    input.dayIndex = chip.placement.day;
    input.dimmed = m_model.availabilityMode();
    input.highlighted = chip.selected || chip.placement.dragged;
    input.repeatTitleAt = chip.placement.repeatTitleAt;
    input.end = chip.end;
    EventChipBody::paint(painter, frame, input, m_model, palette(), shared);

    // m_hovered is an event's key, so each draggable piece of that event with enough room shows
    // its handle. The hover stands still during a press, which keeps the handle visible through a
    // resize.
    if (chip.canDrag && m_hovered == chip.segment.eventKey && chip.placement.hasHandleRoom()) {
        if (shared.slivers) {
            shared.slivers->flush();
        }
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(255, 255, 255, 178));
        const QRectF capsule = chip.placement.handleCapsule();
        painter.drawRoundedRect(capsule, capsule.height() / 2, capsule.height() / 2);
        painter.restore();
    }
}

void WeekGrid::paintBand(QPainter& painter, const FreeBand& band, const GridGeometry& geometry)
{
    const QPalette& colours = palette();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(band.frame, 5, 5);
    painter.fillPath(shape, scaledAlpha(Theme::freeFillColor().resolve(colours), band.ended ? 0.35 : 1));
    QPen outline(scaledAlpha(Theme::freeStrokeColor().resolve(colours), band.ended ? 0.3 : 1), 1);
    outline.setCapStyle(Qt::FlatCap);
    outline.setJoinStyle(Qt::MiterJoin);
    // Dashes are counted in pen widths, here 1: 4 drawn, 3 left out. The flat cap matters, as a
    // square one would lengthen both ends of a dash and eat into the gap.
    outline.setDashPattern({ 4, 3 });
    painter.setPen(outline);
    painter.setBrush(Qt::NoBrush);
    // Half the pen's width inwards, so the line lies wholly inside the frame; the radius shrinks
    // with it from 5 to 4.5. A band no more than 1 high leaves no valid rectangle and gets its
    // fill alone.
    const QRectF inside = band.frame.adjusted(0.5, 0.5, -0.5, -0.5);
    if (inside.isValid()) {
        painter.drawRoundedRect(inside, 4.5, 4.5);
    }

    if (band.labelEndMinute) {
        const QFont font = gridFont(9.5, QFont::Bold);
        const QString text = timeRangeLabel(band.interval.start, band.interval.end, m_model.week().calendar);
        const QFontMetricsF metrics(font);
        const QRectF capsule = band.labelRect(QSizeF(metrics.horizontalAdvance(text), metrics.height()), geometry);
        painter.setPen(Qt::NoPen);
        painter.setBrush(colours.color(QPalette::Highlight));
        painter.drawRoundedRect(capsule, capsule.height() / 2, capsule.height() / 2);
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(capsule, Qt::AlignCenter, text);
    }
    painter.restore();
}

// The label's times go through the week's calendar from the day and minutes of the gesture, while
// the frame comes from the geometry. A span that would be 7 high is drawn 12 high, so a barely
// started drag can still be seen.
void WeekGrid::paintGhost(QPainter& painter, const CreateDrag& create, const GridGeometry& geometry)
{
    const Instant dayDate = m_model.week().addDays(m_model.weekStart(), create.day);
    const Instant start = m_model.week().date(dayDate, create.startMinute);
    const Instant end = m_model.week().date(dayDate, create.endMinute);
    const QRectF frame(geometry.columnX(create.day) + GridGeometry::columnInset, geometry.y(create.startMinute),
        geometry.colWidth - 2 * GridGeometry::columnInset,
        std::max(12.0, geometry.y(create.endMinute) - geometry.y(create.startMinute)));
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(scaledAlpha(palette().color(QPalette::Highlight), 0.85));
    painter.drawRoundedRect(frame, 6, 6);
    // Keeps a label that is too wide or too tall inside the preview; restore() lifts the clip
    // again.
    painter.setClipRect(frame);
    painter.setFont(gridFont(11, QFont::DemiBold));
    painter.setPen(Qt::white);
    painter.drawText(frame.adjusted(5, 5, -5, -5), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
        timeRangeLabel(start, end, m_model.week().calendar));
    painter.restore();
}

// Pointer

void WeekGrid::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    const QPointF at = event->position();
    Press press;
    press.at = at;
    // Chips are tested before bands, so a chip lying over a free band takes the press.
    if (const auto chip = chipAt(at)) {
        press.key = chip->segment.eventKey;
        // The day of the pressed piece, from which a move counts its columns when the event has
        // more than one.
        press.dayIndex = chip->segment.dayIndex;
        press.canDrag = chip->canDrag;
        const bool onHandle
            = chip->canDrag && chip->placement.hasHandleRoom() && chip->placement.handleStrip().contains(at);
        press.target = onHandle ? Press::Target::handle : Press::Target::chip;
    } else {
        press.target = Press::Target::empty;
        // A press on a live band may still turn out to be a click, so no preview is shown yet. An
        // ended band counts as empty grid, where the preview starts at once.
        if (const auto band = bandAt(at); band && !band->ended) {
            press.band = band->interval;
        } else {
            m_create = CreateLayer::dragChanged(at, at, gridGeometry());
            update();
        }
    }
    m_press = press;
    event->accept();
}

void WeekGrid::mouseMoveEvent(QMouseEvent* event)
{
    const QPointF at = event->position();
    if (!m_press) {
        hoverAt(at);
        return;
    }
    Press& press = *m_press;
    const QPointF translation = at - press.at;
    const GridGeometry geometry = gridGeometry();
    switch (press.target) {
    case Press::Target::chip:
    case Press::Target::handle: {
        // A chip that cannot be dragged keeps its press, so the release still selects it.
        if (!press.canDrag) {
            break;
        }
        const bool resize = press.target == Press::Target::handle;
        // The distance is the straight line from the press: 3 across and 4 down make 5. Once
        // passed, `dragging` stays set, so bringing the chip back to its start ends a drag and is
        // not taken for a click.
        if (!press.dragging
            && std::hypot(translation.x(), translation.y())
                >= (resize ? ChipDrag::resizeThreshold : ChipDrag::moveThreshold)) {
            press.dragging = true;
        }
        if (press.dragging) {
            // Worked out from the whole travel since the press rather than from the last step, so
            // small errors cannot add up. A move that yields the same state costs no repaint.
            const DragState state = resize ? ChipDrag::resized(press.key, translation.y(), geometry)
                                           : ChipDrag::moved(press.key, translation, press.dayIndex, geometry);
            if (m_drag != state) {
                const bool began = !m_drag;
                m_drag = state;
                update();
                if (began) {
                    Q_EMIT popoverAnchorChanged();
                }
            }
        }
        break;
    }
    case Press::Target::empty: {
        std::optional<CreateDrag> create;
        // Only vertical travel ends a click on a band. At 6 down the preview appears; back at 3
        // down `create` is empty again and the preview goes. The release applies the same limit.
        if (!press.band || std::abs(translation.y()) > clickSlop) {
            create = CreateLayer::dragChanged(press.at, at, geometry);
        }
        if (create != m_create) {
            m_create = create;
            update();
        }
        break;
    }
    }
    event->accept();
}

void WeekGrid::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_press) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    const Press press = *m_press;
    // Cleared before the model is called, since refreshHover() does nothing while a press is held,
    // and a change made below can lead back to it through dataChanged().
    m_press.reset();
    const double dy = event->position().y() - press.at.y();
    switch (press.target) {
    case Press::Target::chip:
    case Press::Target::handle:
        if (!press.dragging) {
            m_model.setSelectedEventKey(press.key);
            break;
        }
        // Looked up again by key, as the event may have gone during the drag. Then, or when the
        // gesture gives no result, nothing is moved and the drag is simply dropped.
        if (const auto found = m_model.eventForKey(press.key)) {
            const auto result = press.target == Press::Target::handle
                ? ChipDrag::resizeResult(*found, m_drag, m_model.week())
                : ChipDrag::moveResult(*found, m_drag, m_model.week());
            if (result) {
                m_model.moveEvent(*found, result->start, result->end);
            }
        }
        // Both result functions read m_drag, so it is reset after them; with it gone,
        // popoverAnchor() can give a frame again.
        m_drag.reset();
        update();
        Q_EMIT popoverAnchorChanged();
        break;
    case Press::Target::empty: {
        // The draft is worked out with the present `now`, not that of the press; if none comes
        // back, nothing opens.
        if (press.band && std::abs(dy) <= clickSlop) {
            const auto draft = FreeBands::clickDraft(
                *press.band, m_model.now(), m_model.week(), m_model.prefs()->defaultEventMinutes());
            if (draft) {
                startDraft(draft->start, draft->end);
            }
        } else if (const auto create = CreateLayer::dragChanged(press.at, event->position(), gridGeometry())) {
            // Built from the release point rather than from m_create, so travel since the last
            // move event is counted.
            const auto times = CreateLayer::draftTimes(*create, dy, m_model.weekStart(), m_model.week());
            startDraft(times.start, times.end);
        }
        m_create.reset();
        update();
        break;
    }
    }
    // The chip the drag began on may lie far from where it ended, or be gone with its week.
    hoverAt(event->position());
    event->accept();
}

void WeekGrid::contextMenuEvent(QContextMenuEvent* event)
{
    // The window system's menu key names no point: the selected chip's menu, as Shift+F10 opens it.
    if (event->reason() == QContextMenuEvent::Keyboard) {
        event->setAccepted(requestSelectedChipMenu());
        return;
    }
    const auto chip = chipAt(event->pos());
    if (!chip) {
        // An ignored event goes on to the parent widget, which may have a menu of its own.
        event->ignore();
        return;
    }
    Q_EMIT contextMenuRequested(*chip->event, event->globalPos(), false);
    // The menu takes the pointer's moves while it is open; it may be left anywhere, read where once the menu is gone
    // (queued: the grid may be on its way out then).
    if (QWidget* menu = QApplication::activePopupWidget()) {
        // The hover is refreshed when the menu is destroyed, not when it is hidden, so this relies
        // on the menu being deleted after use. With no popup open by now, the hover is read at
        // once.
        connect(menu, &QObject::destroyed, this, &WeekGrid::refreshHover, Qt::QueuedConnection);
    } else {
        refreshHover();
    }
    event->accept();
}

// At the middle of the part of the selected chip in view.
bool WeekGrid::requestSelectedChipMenu()
{
    for (const auto& chip : chips()) {
        if (chip.selected) {
            // The visible region is cut by the scroll area. A chip from 300 to 500 in a view
            // ending at 400 gets its menu at 350; one scrolled wholly out of view falls back to
            // the middle of its full frame.
            QRectF shown = chip.placement.frame & QRectF(visibleRegion().boundingRect());
            if (shown.isEmpty()) {
                shown = chip.placement.frame;
            }
            Q_EMIT contextMenuRequested(*chip.event, mapToGlobal(shown.center().toPoint()), true);
            return true;
        }
    }
    return false;
}

void WeekGrid::enterEvent(QEnterEvent* event)
{
    hoverAt(event->position());
    QWidget::enterEvent(event);
}

void WeekGrid::leaveEvent(QEvent* event)
{
    setHovered(std::nullopt);
    unsetCursor();
    QWidget::leaveEvent(event);
}

bool WeekGrid::event(QEvent* event)
{
    if (event->type() != QEvent::ToolTip) {
        return QWidget::event(event);
    }
    auto* help = static_cast<QHelpEvent*>(event);
    const QPointF at = help->pos();
    // A chip hides the band below it from the tooltip as it does from a press.
    if (!chipAt(at)) {
        if (const auto band = bandAt(at)) {
            const QString range = timeRangeLabel(band->interval.start, band->interval.end, m_model.week().calendar);
            QToolTip::showText(
                help->globalPos(), QStringLiteral("全員の空き: %1（クリックで予定を作成）").arg(range), this);
            return true;
        }
    }
    // Takes away a band's tip once the pointer has left it; ignoring the event lets the parent
    // widget offer its own.
    QToolTip::hideText();
    event->ignore();
    return true;
}

// Keys

void WeekGrid::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Down:
    case Qt::Key_Up:
        m_model.stepSelection(event->key() == Qt::Key_Down);
        // Accepted whether or not the selection could step, so the arrows do not also scroll an
        // enclosing area.
        event->accept();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        const auto& key = m_model.selectedEventKey();
        const auto found = key ? m_model.eventForKey(*key) : std::nullopt;
        // A busy block or an event in a calendar without write access is not opened; the key then
        // goes on as if unhandled.
        if (found && !found->isBusyBlock && m_model.calendarInfo(found->calendarId).isWritable()) {
            m_model.openEvent(*found);
            event->accept();
            return;
        }
        break;
    }
    case Qt::Key_Escape:
        // Used up only when there is a selection to clear: a first Escape deselects, a second
        // reaches the window.
        if (m_model.selectedEventKey()) {
            m_model.setSelectedEventKey(std::nullopt);
            event->accept();
            return;
        }
        break;
    case Qt::Key_Menu:
    case Qt::Key_F10:
        // The modifiers must equal Shift exactly, so Ctrl+Shift+F10 does not count. With no
        // selected chip among those shown, the key is passed on.
        if ((event->key() == Qt::Key_Menu || event->modifiers() == Qt::ShiftModifier) && requestSelectedChipMenu()) {
            event->accept();
            return;
        }
        break;
    default:
        break;
    }
    QWidget::keyPressEvent(event); // ignored: on to the window
}

} // namespace nivlet
