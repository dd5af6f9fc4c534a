#pragma once

#include "core/model/records/CalEvent.h"

#include <QFrame>
#include <QPoint>
#include <QRect>
#include <QSize>

namespace nivlet {

class AppModel;
class EventDetailView;

// The event's detail in a popup beside its chip. It lives while its event is selected: a change of selection closes
// it, a dismissal clears the selection when it still names this event, and a new copy of the event in the week is
// shown as it arrives.
class EventPopover : public QFrame {
    Q_OBJECT

public:
    // Where the popover opens: beside the chip's trailing side (timed chips) or below it (all-day chips).
    enum class Edge { trailing, bottom };

    // Opens a popover for the event beside `anchorGlobal`; it deletes itself when closed.
    static EventPopover* present(
        AppModel& model, const CalEvent& event, QRect anchorGlobal, QWidget* parent, Edge edge = Edge::trailing);

    // The popover's top-left corner: beside (or below) the anchor, on the other side when there is no room, and
    // kept inside the available area.
    static QPoint placement(QSize size, QRect anchor, QRect available, Edge edge);

    EventPopover(AppModel& model, const CalEvent& event, QWidget* parent = nullptr);

    EventDetailView* detail() const { return m_detail; }
    const QString& eventKey() const { return m_key; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void followWeek();

    AppModel& m_model;
    QString m_key;
    EventDetailView* m_detail;
};

} // namespace nivlet
