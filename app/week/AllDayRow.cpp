/*
 * Paints the all-day row of the week and turns mouse and keyboard input into selection, drafts and
 * menu requests. Chips are not stored: visibleChips derives them from the model's week layout
 * whenever painting, hit testing or key handling needs them, so these agree on what is where.
 * Model signals lead to refresh, which sets height and focus policy and asks for a repaint.
 * Selecting a chip only changes the model; the popover request follows from the model's selection
 * signal. The widget itself keeps the expanded flag, the grid width and the chip the keys are on.
 */
#include "app/week/AllDayRow.h"

#include "app/state/AppModel.h"
#include "app/ui/Appearance.h"
#include "app/ui/FocusRing.h"
#include "app/ui/SymbolIcon.h"
#include "app/ui/ThemeColor.h"
#include "app/week/AllDayRowAccessible.h"
#include "app/week/AllDayRowLayout.h"
#include "app/week/ChipText.h"
#include "app/week/PixelGrid.h"
#include "core/model/base/Localized.h"

#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace nivlet {

namespace {

constexpr double chipCornerRadius = 4;
constexpr double chipPadding = 6;
constexpr double chipSpacing = 3;
constexpr int chevronSize = 8;

QFont labelFont()
{
    QFont font = interfaceFont();
    font.setPixelSize(10);
    return font;
}

QFont moreFont()
{
    QFont font = interfaceFont();
    font.setPixelSize(11);
    return font;
}

QColor secondaryText(const QPalette& palette)
{
    QColor color = palette.color(QPalette::WindowText);
    color.setAlphaF(0.55F);
    return color;
}

// Draws fill, chevrons, title and border in that order, clipped to the chip. The painter's state
// is saved and restored, so opacity, clip and pen do not leak into the next chip.
void paintChip(QPainter& painter, const QRectF& rect, const AllDayChipLook& look)
{
    // Also refuses a NaN width.
    if (!(rect.width() > 0)) {
        return;
    }
    painter.save();
    painter.setOpacity(look.opacity);
    painter.setClipRect(rect, Qt::IntersectClip);
    painter.setPen(Qt::NoPen);
    painter.setBrush(look.fill);
    painter.drawRoundedRect(rect, chipCornerRadius, chipCornerRadius);

    // `left` and `right` close in on the space that remains for the title. A chip from 0 to 100
    // leaves 6 to 94; with both chevrons it is 6 + 8 + 3 = 17 to 94 - 8 - 3 = 83, so 66 for the
    // title.
    double left = rect.left() + chipPadding;
    double right = rect.right() - chipPadding;
    // The symbol is requested at the device's pixel ratio so that it stays sharp on a scaled
    // screen.
    const qreal ratio = painter.device()->devicePixelRatioF();
    const double chevronTop = rect.top() + (rect.height() - chevronSize) / 2;
    if (look.chevronBefore) {
        painter.drawPixmap(
            QPointF(left, chevronTop), symbolPixmap(QStringLiteral("chevron.left"), look.text, chevronSize, ratio));
        left += chevronSize + chipSpacing;
    }
    if (look.chevronAfter) {
        right -= chevronSize;
        painter.drawPixmap(
            QPointF(right, chevronTop), symbolPixmap(QStringLiteral("chevron.right"), look.text, chevronSize, ratio));
        right -= chipSpacing;
    }
    QFont font = ChipText::font(true);
    font.setStrikeOut(look.style.strikethrough);
    painter.setPen(look.text);
    // Centres a single line step in the chip's height.
    ChipText::drawLines(painter, look.title, font, QPointF(left, rect.top() + (rect.height() - ChipText::lineStep) / 2),
        right - left, 1);

    QPen border(look.border, 0.5);
    painter.setPen(border);
    painter.setBrush(Qt::NoBrush);
    // A pen straddles its path, so the rectangle moves in by half the pen width, 0.25, and the
    // corner radius shrinks with it. Otherwise the clip would cut off the outer half of the
    // border.
    const double half = border.widthF() / 2;
    painter.drawRoundedRect(rect.adjusted(half, half, -half, -half), chipCornerRadius - half, chipCornerRadius - half);
    painter.restore();
}

} // namespace

AllDayRow::AllDayRow(AppModel& model, QWidget* parent)
    : QWidget(parent)
    , m_model(&model)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    installAllDayRowAccessibility();
    // These can change which chips there are, the lanes they need or how they look, so they take
    // the full refresh. A change of selection, connected separately below, leaves the height
    // alone.
    for (auto changed : { &AppModel::eventsByCalendarChanged, &AppModel::weekStartChanged, &AppModel::weekChanged,
             &AppModel::calendarsChanged, &AppModel::checkedIdsChanged, &AppModel::activeGroupIdsChanged,
             &AppModel::groupsChanged, &AppModel::busyOnlyIdsChanged, &AppModel::nowChanged,
             &AppModel::availabilityModeChanged }) {
        connect(&model, changed, this, &AllDayRow::refresh);
    }
    connect(&model, &AppModel::selectedEventKeyChanged, this, [this] {
        update();
        announceSelection();
    });
    // Sets the height and the focus policy before the first signal arrives.
    refresh();
}

void AllDayRow::setExpanded(bool on)
{
    if (m_expanded == on) {
        return;
    }
    m_expanded = on;
    // Runs before the signal, so a listener already finds the new height.
    refresh();
    Q_EMIT expandedChanged(on);
}

int AllDayRow::laneCount() const
{
    return m_model ? m_model->derivedWeek().layout.allDayLaneCount : 0;
}

int AllDayRow::wantedHeight() const
{
    // Shared by the size hints and by refresh, so the layout and the fixed height cannot disagree.
    return qRound(AllDayRowLayout::rowHeight(AllDayRowLayout::visibleLanes(laneCount(), m_expanded)));
}

QSize AllDayRow::sizeHint() const
{
    return { 56 + 7 * 100, wantedHeight() };
}

QSize AllDayRow::minimumSizeHint() const
{
    return { 0, wantedHeight() };
}

// Lets the row use a width other than its own for its columns. A repaint is enough, because chip
// rectangles are worked out from the column width on each use.
void AllDayRow::setGridWidth(int width)
{
    if (m_gridWidth == width) {
        return;
    }
    m_gridWidth = width;
    update();
}

double AllDayRow::columnWidth() const
{
    return AllDayRowLayout::columnWidth(m_gridWidth.value_or(width()));
}

void AllDayRow::refresh()
{
    // Comes first because the number of lanes may have changed along with the chips.
    setFixedHeight(wantedHeight());
    // A Tab stop only while there is a chip to reach; clicks select chips without taking the focus.
    const bool reachable = !visibleChips().isEmpty();
    setFocusPolicy(reachable ? Qt::TabFocus : Qt::NoFocus);
    // Changing the policy does not take the focus away from a widget that has it, so it is passed
    // on here.
    if (!reachable && hasFocus()) {
        focusNextChild();
    }
    update();
    PaintedAccessible::elementsChanged(*this);
}

QList<AllDayRow::Chip> AllDayRow::visibleChips() const
{
    QList<Chip> chips;
    if (!m_model) {
        return chips;
    }
    const WeekLayoutResult& layout = m_model->derivedWeek().layout;
    const int lanes = AllDayRowLayout::visibleLanes(layout.allDayLaneCount, m_expanded);
    const double column = columnWidth();
    for (const AllDaySegment& segment : layout.allDay) {
        // Leaves out segments without a valid lane and those in lanes hidden while the row is
        // collapsed.
        if (segment.lane < 0 || segment.lane >= lanes) {
            continue;
        }
        // A segment whose event the model cannot find gives no chip.
        if (std::optional<CalEvent> event = m_model->eventForKey(segment.eventKey)) {
            chips.append({ segment, std::move(*event), AllDayRowLayout::chipRect(segment, column) });
        }
    }
    return chips;
}

std::optional<AllDayRow::Chip> AllDayRow::chipAt(const QPointF& point) const
{
    const QList<Chip> chips = visibleChips();
    // The last drawn lies on top.
    for (auto chip = chips.crbegin(); chip != chips.crend(); ++chip) {
        if (chip->rect.contains(point)) {
            return *chip;
        }
    }
    return std::nullopt;
}

std::optional<QRect> AllDayRow::chipRect(const QString& eventKey) const
{
    for (const Chip& chip : visibleChips()) {
        if (chip.segment.eventKey == eventKey) {
            // Rounds outwards to whole pixels, so the result covers the entire chip.
            return chip.rect.toAlignedRect();
        }
    }
    return std::nullopt;
}

QRectF AllDayRow::labelRect() const
{
    return { 0, 0, AllDayRowLayout::labelWidth, static_cast<double>(height()) };
}

// Returns an empty rectangle when the button is not shown. That contains no point, so mouse
// handling and painting need no separate test for visibility.
QRectF AllDayRow::moreButtonRect() const
{
    if (!m_model || !AllDayRowLayout::showsMoreButton(laneCount(), m_expanded)) {
        return {};
    }
    const QString text = AllDayRowLayout::moreLabel(AllDayRowLayout::hiddenCount(m_model->derivedWeek().layout.allDay));
    const QFontMetricsF metrics(moreFont());
    const QPointF origin = AllDayRowLayout::moreButtonOrigin(height());
    return { origin, QSizeF(metrics.horizontalAdvance(text), 14) };
}

// The end is the start of the following day: index 2 runs from two to three days after the week's
// start. Days are added through the calendar rather than as a number of seconds.
void AllDayRow::createAllDayDraft(int dayIndex)
{
    if (!m_model) {
        return;
    }
    AppModel& model = *m_model;
    const WeekCalendar& week = model.week();
    const Instant day = week.addDays(model.weekStart(), dayIndex);
    const Instant end = week.addDays(day, 1);
    // Clears the selection before the draft is set.
    model.setSelectedEventKey(std::nullopt);
    model.setDraft(model.makeDraft(day, end, true));
    // Read back from the model, since rooms are loaded only if a draft is in place.
    if (model.draft()) {
        model.loadRooms(*model.draft());
    }
}

// Does not open the popover itself; that comes through announceSelection once the model reports
// the change.
void AllDayRow::selectChip(const Chip& chip)
{
    if (m_model) {
        m_model->setSelectedEventKey(chip.event.key());
    }
}

// Picks the chip the keys act on: the one last moved to, else the selected one, else the first. A
// remembered key whose chip is no longer visible matches nothing and falls through to the next
// choice. The result is empty only when there are no chips.
std::optional<AllDayRow::Chip> AllDayRow::currentChip() const
{
    const QList<Chip> chips = visibleChips();
    for (const std::optional<QString>& key : { m_current, m_model ? m_model->selectedEventKey() : std::nullopt }) {
        for (const Chip& chip : chips) {
            if (key == chip.segment.eventKey) {
                return chip;
            }
        }
    }
    return chips.isEmpty() ? std::nullopt : std::optional(chips.first());
}

// Moves the keyboard position without touching the model's selection, so arrow keys open no
// popover.
void AllDayRow::setCurrent(const Chip& chip)
{
    m_current = chip.segment.eventKey;
    update();
    AllDayRowAccessible::currentChanged(*this);
}

void AllDayRow::requestCurrentChipMenu()
{
    // The final argument is true here and false for a menu opened with the pointer, so a receiver
    // can tell the two apart.
    if (const std::optional<Chip> chip = currentChip()) {
        Q_EMIT contextMenuRequested(chip->event, mapToGlobal(chip->rect.center().toPoint()), true);
    }
}

void AllDayRow::popoverDismissed(const QString& eventKey)
{
    // The selection may have moved to another event by the time the popover closes; then it must
    // stay.
    if (m_model && m_model->selectedEventKey() == eventKey) {
        m_model->setSelectedEventKey(std::nullopt);
    }
}

// Asks for the popover at the selected event's chip. Nothing happens when that event has no
// visible chip here, for instance because its lane is collapsed.
void AllDayRow::announceSelection()
{
    if (!m_model || !m_model->selectedEventKey()) {
        return;
    }
    const QString& key = *m_model->selectedEventKey();
    for (const Chip& chip : visibleChips()) {
        if (chip.segment.eventKey == key) {
            Q_EMIT popoverRequested(chip.event, chip.rect.toAlignedRect());
            return;
        }
    }
}

void AllDayRow::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_model) {
        QWidget::mousePressEvent(event);
        return;
    }
    const QPointF point = event->position();
    // Targets are tried in a fixed order, with chips ahead of the button and the button ahead of
    // the label. A press on an empty day does nothing; a draft takes a double click.
    if (const std::optional<Chip> chip = chipAt(point)) {
        selectChip(*chip);
        return;
    }
    if (moreButtonRect().contains(point)) {
        setExpanded(true);
        return;
    }
    if (labelRect().contains(point) && AllDayRowLayout::labelToggles(laneCount())) {
        setExpanded(!m_expanded);
    }
}

// Qt delivers the second press of a double click here instead of to mousePressEvent, so chips have
// to be handled in both.
void AllDayRow::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_model) {
        QWidget::mouseDoubleClickEvent(event);
        return;
    }
    const QPointF point = event->position();
    // The second click on a chip is another click on it; the label and its button take single clicks only.
    if (const std::optional<Chip> chip = chipAt(point)) {
        selectChip(*chip);
        return;
    }
    if (const std::optional<int> day = AllDayRowLayout::dayAt(point.x(), columnWidth())) {
        createAllDayDraft(*day);
    }
}

void AllDayRow::contextMenuEvent(QContextMenuEvent* event)
{
    // The window system's menu key names no point: the menu of the chip the keys are on.
    if (event->reason() == QContextMenuEvent::Keyboard) {
        if (hasFocus() && currentChip()) {
            requestCurrentChipMenu();
            event->accept();
        } else {
            // An ignored event travels on to the parent widget.
            event->ignore();
        }
        return;
    }
    if (const std::optional<Chip> chip = chipAt(event->pos())) {
        Q_EMIT contextMenuRequested(chip->event, event->globalPos(), false);
        event->accept();
        return;
    }
    event->ignore();
}

void AllDayRow::keyPressEvent(QKeyEvent* event)
{
    // Keys on the numeric keypad carry this modifier; without the mask its arrows and Enter would
    // not count as plain.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const QList<Chip> chips = visibleChips();
    const std::optional<Chip> current = currentChip();
    // A current chip implies that the list is not empty, which the index arithmetic below relies
    // on.
    if (!m_model || !current || (modifiers != Qt::NoModifier && modifiers != Qt::ShiftModifier)) {
        QWidget::keyPressEvent(event);
        return;
    }
    // Finds the current chip's place in the list by its event key.
    qsizetype at = 0;
    while (at < chips.size() && chips.at(at).segment.eventKey != current->segment.eventKey) {
        ++at;
    }
    const bool plain = modifiers == Qt::NoModifier;
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Home:
    case Qt::Key_End:
        if (plain) {
            const qsizetype last = chips.size() - 1;
            // Stops at the ends instead of wrapping: with three chips, Right from index 2 gives
            // min(2, 3) = 2 and Left from 0 gives max(0, -1) = 0.
            const qsizetype to = event->key() == Qt::Key_Home ? 0
                : event->key() == Qt::Key_End                 ? last
                : event->key() == Qt::Key_Left                ? std::max<qsizetype>(0, at - 1)
                                                              : std::min(last, at + 1);
            setCurrent(chips.at(to));
            return;
        }
        break;
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (plain) {
            // As a click: the chip's event selected, and its popover (again, when it was selected already).
            if (m_model->selectedEventKey() == current->segment.eventKey) {
                // Called directly, because the selected key does not change and the popover must
                // not depend on a change signal.
                announceSelection();
            } else {
                selectChip(*current);
            }
            return;
        }
        break;
    case Qt::Key_Menu:
    case Qt::Key_F10:
        // The menu key works without modifiers, F10 only together with Shift.
        if (event->key() == Qt::Key_Menu ? plain : modifiers == Qt::ShiftModifier) {
            requestCurrentChipMenu();
            return;
        }
        break;
    default:
        break;
    }
    // Keys not used here, and handled keys with the wrong modifier, go to the base class.
    QWidget::keyPressEvent(event);
}

void AllDayRow::focusInEvent(QFocusEvent* event)
{
    // Back from a chip's popover, the keys are on that chip.
    if (m_model && m_model->selectedEventKey() && chipRect(*m_model->selectedEventKey())) {
        // Taken over only if the selected event has a visible chip; otherwise the earlier position
        // stays.
        m_current = m_model->selectedEventKey();
    }
    update();
    QWidget::focusInEvent(event);
    // After the row itself is told of the focus.
    QMetaObject::invokeMethod(this, [this] { AllDayRowAccessible::currentChanged(*this); }, Qt::QueuedConnection);
}

void AllDayRow::focusOutEvent(QFocusEvent* event)
{
    // Removes the focus ring, which is painted only while the row has the focus.
    update();
    QWidget::focusOutEvent(event);
}

void AllDayRow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    update();
}

// Paints from back to front: window colour, day cells, label, chips, focus ring, button, divider.
void AllDayRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QPalette& colors = palette();
    const double rowWidth = width();
    const double rowHeight = height();
    const double column = columnWidth();
    painter.fillRect(rect(), colors.color(QPalette::Window));

    // The day cells: weekend tints and a line on each cell's leading edge, on the grid's device pixels.
    const PixelGrid pixels(painter);
    const QColor line = Theme::gridLineColor().resolve(colors);
    for (int day = 0; day < 7; ++day) {
        // With columns 100 wide, day 5 starts 500 to the right of the gutter.
        const double x = AllDayRowLayout::gutter + day * column;
        if (day >= 5) {
            const ThemeColor& tint = day == 5 ? Theme::saturdayTint() : Theme::sundayTint();
            painter.fillRect(pixels.area(x, 0, x + column, rowHeight), tint.resolve(colors));
        }
        // Drawn after the tint, which begins at the same x and would otherwise cover the line.
        painter.fillRect(pixels.verticalLine(x, 0, rowHeight), line);
    }

    painter.setPen(secondaryText(colors));
    painter.setFont(labelFont());
    painter.drawText(labelRect(), Qt::AlignRight | Qt::AlignVCenter, localized("終日"));

    for (const Chip& chip : visibleChips()) {
        paintChip(painter, chip.rect, AllDayRowLayout::chipLook(*m_model, chip.event, chip.segment, colors));
    }
    // Painted after all the chips, so a neighbour cannot hide it. The rectangle and the corner
    // radius both grow by the ring's width, which keeps the ring around the chip and parallel to
    // its corners.
    if (const std::optional<Chip> chip = hasFocus() ? currentChip() : std::nullopt) {
        FocusRing::paint(painter,
            chip->rect.adjusted(-FocusRing::width, -FocusRing::width, FocusRing::width, FocusRing::width),
            chipCornerRadius + FocusRing::width, colors);
    }

    // A button that is not empty also means that there is a model, so the label can read from it.
    if (const QRectF button = moreButtonRect(); !button.isEmpty()) {
        painter.setPen(colors.color(QPalette::Link));
        painter.setFont(moreFont());
        painter.drawText(button, Qt::AlignLeft | Qt::AlignVCenter,
            AllDayRowLayout::moreLabel(AllDayRowLayout::hiddenCount(m_model->derivedWeek().layout.allDay)));
    }

    // The divider along the bottom, the width of the row.
    QColor divider = colors.color(QPalette::WindowText);
    divider.setAlphaF(0.15F);
    // Moved up by half a line's width from the bottom edge to keep the divider inside the row.
    painter.fillRect(pixels.horizontalLine(rowHeight - pixels.lineWidth() / 2, 0, rowWidth), divider);
}

} // namespace nivlet
