#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

class QVBoxLayout;

namespace nivlet {

class AppModel;
class DayHeader;

// The strip above the week grid: a row of the seven days' headers lined up with the grid's day columns, and under
// it the all-day row, which the window hands in.
class WeekHeaderBar : public QWidget {
    Q_OBJECT

public:
    static constexpr int dayRowHeight = 54;

    explicit WeekHeaderBar(AppModel& model, QWidget* parent = nullptr);

    // Places the all-day row under the days, taking it over; a later row replaces the earlier one.
    void setAllDayRow(QWidget* row);
    QWidget* allDayRow() const { return m_allDayRow; }
    // Room kept free on the right, so that the columns line up with a grid whose scroll bar takes that much width.
    void setTrailingInset(int pixels);
    const QList<DayHeader*>& dayHeaders() const { return m_days; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void refreshDays();
    void placeDays();

    QPointer<AppModel> m_model;
    QVBoxLayout* m_layout = nullptr;
    QList<DayHeader*> m_days;
    QPointer<QWidget> m_allDayRow;
    int m_trailingInset = 0;
};

} // namespace nivlet
