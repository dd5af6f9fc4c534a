#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

class QVBoxLayout;

namespace nivlet {

class AppModel;
class DayHeader;

// The strip above the week grid: a row of the seven days' headers lined up with the grid's day columns, and under
// it the all-day row, which the window hands in and which takes the same columns.
class WeekHeaderBar : public QWidget {
    Q_OBJECT

public:
    static constexpr int dayRowHeight = 54;

    explicit WeekHeaderBar(AppModel& model, QWidget* parent = nullptr);

    // Places the all-day row under the days, taking it over; a later row replaces the earlier one.
    void setAllDayRow(QWidget* row);
    QWidget* allDayRow() const { return m_allDayRow; }
    // Takes the day columns from the grid below, whose left edge is this bar's: the grid's own geometry for its
    // width, whatever its scroll bar takes. Without a grid the bar's own width counts.
    void lineUpWith(QWidget* grid);
    const QList<DayHeader*>& dayHeaders() const { return m_days; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refreshDays();
    void placeDays();
    int gridWidth() const;

    QPointer<AppModel> m_model;
    QVBoxLayout* m_layout = nullptr;
    QList<DayHeader*> m_days;
    QPointer<QWidget> m_allDayRow;
    QPointer<QWidget> m_grid;
};

} // namespace nivlet
