#pragma once

#include "app/ui/CustomAccessible.h"
#include "core/model/time/Instant.h"

#include <QPointer>
#include <QWidget>

namespace nivlet {

class AppModel;

// One day's column head: weekday name and day number, today's mark and the weekend tint. A double-click starts an
// all-day event on the day.
class DayHeader : public QWidget, public CustomAccessible {
    Q_OBJECT

public:
    DayHeader(AppModel& model, Instant day, int index, QWidget* parent = nullptr);

    Instant day() const { return m_day; }
    int index() const { return m_index; }
    void setDay(Instant day);
    bool isToday() const;

    // One element, named with its full date.
    QAccessible::Role accessibleRole() const override { return QAccessible::ColumnHeader; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void refreshAccessibleName();

    QPointer<AppModel> m_model;
    Instant m_day;
    int m_index;
};

} // namespace nivlet
