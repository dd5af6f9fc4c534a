#pragma once

#include "core/model/time/Interval.h"

#include <QAbstractButton>
#include <QPointer>

namespace nivlet {

class AppModel;

// One free time in the panel's list: its times, its length and a plus; a click opens a new event for it with
// everyone shown as guests.
class SlotButton : public QAbstractButton {
    Q_OBJECT

public:
    SlotButton(AppModel& model, Interval slot, QWidget* parent = nullptr);

    const Interval& slot() const { return m_slot; }
    bool isHovering() const { return m_hovering; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void startDraft();

    QPointer<AppModel> m_model;
    Interval m_slot;
    bool m_hovering = false;
};

} // namespace nivlet
