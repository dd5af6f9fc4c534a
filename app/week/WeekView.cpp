#include "app/week/WeekView.h"

#include "app/state/AppModel.h"
#include "app/week/GridGeometry.h"
#include "app/week/WeekGrid.h"

#include <QResizeEvent>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace nivlet {

namespace {

constexpr double revealMargin = 12; // kept between a revealed chip and the view's edge, as above an hour's anchor

} // namespace

WeekView::WeekView(AppModel& model, QWidget* parent)
    : QScrollArea(parent)
    , m_model(model)
    , m_grid(new WeekGrid(model))
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff); // narrow windows cut the columns off on the right
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setWidgetResizable(true);
    setBackgroundRole(QPalette::Window);
    setWidget(m_grid);
    setFocusProxy(m_grid);
    connect(m_grid, &WeekGrid::popoverAnchorChanged, this, &WeekView::followSelection);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &WeekView::selectedChipMoved);
}

void WeekView::followSelection()
{
    const std::optional<QString>& selected = m_model.selectedEventKey();
    if (selected != m_revealed) {
        m_revealed = selected;
        if (const auto chip = m_grid->popoverAnchor()) {
            reveal(*chip);
        }
    }
    Q_EMIT selectedChipMoved();
}

// The least scroll that shows the whole chip, or its top when it is taller than the view.
void WeekView::reveal(const QRectF& chip)
{
    QScrollBar* bar = verticalScrollBar();
    const int top = static_cast<int>(std::floor(chip.top() - revealMargin));
    const int bottom = static_cast<int>(std::ceil(chip.bottom() + revealMargin));
    const int height = viewport()->height();
    int value = bar->value();
    if (top < value) {
        value = top;
    } else if (bottom > value + height) {
        value = std::min(top, bottom - height);
    }
    bar->setValue(value);
}

std::optional<QRect> WeekView::selectedChipOnScreen()
{
    const auto chip = m_grid->popoverAnchor();
    if (!chip) {
        return std::nullopt;
    }
    const QRect visible = viewport()->rect();
    QRect shown(m_grid->mapTo(viewport(), chip->toAlignedRect().topLeft()), chip->toAlignedRect().size());
    if (shown.intersects(visible)) {
        shown &= visible;
    } else {
        const int edge = shown.top() > visible.bottom() ? visible.bottom() : visible.top();
        shown = QRect(shown.left(), edge, shown.width(), 1);
    }
    return QRect(viewport()->mapToGlobal(shown.topLeft()), shown.size());
}

// QScrollArea would scroll the widget that has the focus after Tab into view: for the grid, which is a whole day
// tall, that moves the hours the user was looking at.
bool WeekView::focusNextPrevChild(bool next)
{
    return QWidget::focusNextPrevChild(next); // NOLINT(bugprone-parent-virtual-call)
}

// The scroll area watches its widget's resizes itself; this adds keeping the middle in place around that, and the
// selected chip's popover going with the chip.
bool WeekView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_grid || event->type() != QEvent::Resize) {
        return QScrollArea::eventFilter(watched, event);
    }
    const auto* resize = static_cast<QResizeEvent*>(event);
    const int before = resize->oldSize().height();
    const int after = resize->size().height();
    QScrollBar* bar = verticalScrollBar();
    const double middle = viewport()->height() / 2.0;
    const double share = (bar->value() + middle) / std::max(before, 1);
    const bool handled = QScrollArea::eventFilter(watched, event); // the scroll range follows the new height
    if (before > 0 && before != after) {
        bar->setValue(static_cast<int>(std::lround(share * after - middle)));
    }
    Q_EMIT selectedChipMoved();
    return handled;
}

int WeekView::gridWidth() const
{
    return viewport()->width();
}

void WeekView::showEvent(QShowEvent* event)
{
    QScrollArea::showEvent(event);
    m_grid->setFocus(Qt::OtherFocusReason);
    if (m_didScroll) {
        return;
    }
    m_didScroll = true;
    scrollToFirstHour();
}

void WeekView::scrollToFirstHour()
{
    const WeekCalendar& week = m_model.week();
    const int nowHour = static_cast<int>(week.minutesFromMidnight(m_model.now()) / 60);
    const int hour = GridGeometry::firstScrollHour(nowHour, m_model.prefs()->workingHours().startMinutes);
    const double anchor = m_grid->gridGeometry().hourAnchorY(hour);
    verticalScrollBar()->setValue(static_cast<int>(std::lround(anchor)));
}

} // namespace nivlet
