/*
 * Keeps seven day headers over the columns of a grid that is a separate widget, by computing the
 * same column geometry from that grid's width. The layout manages only the all-day row; the day
 * headers are placed by hand in the space reserved above it. A resize of the bar or the grid, a
 * new grid or a new row leads to placeDays, while a change of week only gives the existing headers
 * new dates.
 */
#include "app/week/WeekHeaderBar.h"

#include "app/state/AppModel.h"
#include "app/ui/ThemeColor.h"
#include "app/week/AllDayRow.h"
#include "app/week/DayHeader.h"
#include "app/week/GridGeometry.h"
#include "app/week/PixelGrid.h"

#include <QEvent>
#include <QPainter>
#include <QVBoxLayout>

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
    // Holds the strip free for the day headers, which are not in the layout; without it the
    // all-day row would cover them.
    m_layout->addSpacing(dayRowHeight);

    const QList<Instant> days = model.week().days(model.weekStart());
    for (int i = 0; i < 7; ++i) {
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
    placeDays();
}

void WeekHeaderBar::lineUpWith(QWidget* grid)
{
    // The old grid must stop reporting here, and the pointer is already null if it was destroyed.
    if (m_grid) {
        m_grid->removeEventFilter(this);
    }
    m_grid = grid;
    if (grid) {
        grid->installEventFilter(this);
    }
    placeDays();
}

bool WeekHeaderBar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_grid && event->type() == QEvent::Resize) {
        placeDays();
    }
    // Passed on, not consumed, so the grid still handles its own resize.
    return QWidget::eventFilter(watched, event);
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

int WeekHeaderBar::gridWidth() const
{
    return m_grid ? m_grid->width() : width();
}

void WeekHeaderBar::paintEvent(QPaintEvent*)
{
    // The weekend's tints behind the days' headers, their edges on the device pixels of the grid's day edges.
    QPainter painter(this);
    const PixelGrid pixels(painter);
    const GridGeometry geometry = GridGeometry::forWidth(gridWidth(), GridGeometry::defaultHourHeight);
    const QPalette& colours = palette();
    // Columns count from 0, so 5 and 6 are the last two of the week.
    painter.fillRect(
        pixels.area(geometry.columnX(5), 0, geometry.columnX(6), dayRowHeight), Theme::saturdayTint().resolve(colours));
    painter.fillRect(
        pixels.area(geometry.columnX(6), 0, geometry.columnX(7), dayRowHeight), Theme::sundayTint().resolve(colours));
}

void WeekHeaderBar::placeDays()
{
    const int gridWidth = this->gridWidth();
    const GridGeometry geometry = GridGeometry::forWidth(gridWidth, GridGeometry::defaultHourHeight);
    for (int i = 0; i < m_days.size(); ++i) {
        // Both edges are rounded, not the width, so neighbours share an edge: 100.4, 200.8 and
        // 301.2 become 100, 201 and 301, giving widths of 101 and 100 without a gap.
        const int left = static_cast<int>(std::lround(geometry.columnX(i)));
        const int right = static_cast<int>(std::lround(geometry.columnX(i + 1)));
        m_days[i]->setGeometry(left, 0, right - left, dayRowHeight);
    }
    // The cast gives null for no row or another kind of widget, which then just keeps the layout's
    // width.
    if (auto* row = qobject_cast<AllDayRow*>(m_allDayRow.data())) {
        row->setGridWidth(gridWidth);
    }
    update();
}

} // namespace nivlet
