#include "app/week/WeekView.h"

#include "app/state/AppModel.h"
#include "app/week/GridGeometry.h"
#include "app/week/WeekGrid.h"

#include <QResizeEvent>
#include <QScrollBar>
#include <QTimer>

#include <cmath>

namespace nivlet {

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
}

// The scroll area watches its widget's resizes itself; this adds keeping the middle in place around that.
bool WeekView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_grid || event->type() != QEvent::Resize) {
        return QScrollArea::eventFilter(watched, event);
    }
    const auto* resize = static_cast<QResizeEvent*>(event);
    const int before = resize->oldSize().height();
    const int after = resize->size().height();
    if (before <= 0 || before == after) {
        return QScrollArea::eventFilter(watched, event);
    }
    QScrollBar* bar = verticalScrollBar();
    const double middle = viewport()->height() / 2.0;
    const double share = (bar->value() + middle) / before;
    const bool handled = QScrollArea::eventFilter(watched, event); // the scroll range follows the new height
    bar->setValue(static_cast<int>(std::lround(share * after - middle)));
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
    QTimer::singleShot(firstScrollDelayMilliseconds, this, &WeekView::scrollToFirstHour);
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
