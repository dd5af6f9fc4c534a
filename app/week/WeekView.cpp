#include "app/week/WeekView.h"

#include "app/state/AppModel.h"
#include "app/week/GridGeometry.h"
#include "app/week/WeekGrid.h"

#include <QScrollBar>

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
