#include "app/week/WeekHeaderBar.h"

#include "app/state/AppModel.h"
#include "app/week/DayHeader.h"
#include "app/week/WeekColumns.h"

#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace nivlet {

WeekHeaderBar::WeekHeaderBar(AppModel& model, QWidget* parent)
    : QWidget(parent)
    , m_model(&model)
{
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Window);
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_layout->addSpacing(dayRowHeight);

    const QList<Instant> days = model.week().days(model.weekStart());
    for (int i = 0; i < WeekColumns::dayCount; ++i) {
        m_days.append(new DayHeader(model, days.value(i), i, this));
    }
    connect(&model, &AppModel::weekStartChanged, this, &WeekHeaderBar::refreshDays);
    connect(&model, &AppModel::weekChanged, this, &WeekHeaderBar::refreshDays);
    placeDays();
}

void WeekHeaderBar::setAllDayRow(QWidget* row)
{
    if (m_allDayRow) {
        m_layout->removeWidget(m_allDayRow);
        m_allDayRow->deleteLater();
    }
    m_allDayRow = row;
    if (row) {
        m_layout->addWidget(row);
        row->show(); // at once, so that the header's height counts it before the next event loop turn
    }
}

void WeekHeaderBar::setTrailingInset(int pixels)
{
    m_trailingInset = std::max(pixels, 0);
    placeDays();
}

void WeekHeaderBar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeDays();
}

void WeekHeaderBar::refreshDays()
{
    if (!m_model) {
        return;
    }
    const QList<Instant> days = m_model->week().days(m_model->weekStart());
    for (int i = 0; i < m_days.size(); ++i) {
        m_days[i]->setDay(days.value(i));
    }
}

void WeekHeaderBar::placeDays()
{
    const double columnWidth = WeekColumns::gridColumnWidth(width() - m_trailingInset);
    for (int i = 0; i < m_days.size(); ++i) {
        const int left = static_cast<int>(std::lround(WeekColumns::columnLeft(i, columnWidth)));
        const int right = static_cast<int>(std::lround(WeekColumns::columnLeft(i + 1, columnWidth)));
        m_days[i]->setGeometry(left, 0, right - left, dayRowHeight);
    }
}

} // namespace nivlet
