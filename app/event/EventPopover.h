#pragma once

#include "core/model/records/CalEvent.h"

#include <QFrame>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSize>

class QWindow;

namespace nivlet {

class AppModel;
class EventDetailView;

// The event's detail in a window of its own beside its chip, titled by the event. It lives while its event is
// selected: a change of selection closes it, unless the new event's chip asks for it (the arrow keys step on, the
// popover following); a dismissal clears the selection when it still names this event, and a new copy of the event
// in the week is shown as it arrives.
//
// It takes the keyboard without grabbing it: a tool window of the main window, whose menu commands keep working
// while it has the focus. Like a popup it closes on Escape, on a click anywhere else and when another window takes
// the focus.
class EventPopover : public QFrame {
    Q_OBJECT

public:
    // Where the popover opens: beside the chip's trailing side (timed chips) or below it (all-day chips).
    enum class Edge { trailing, bottom };

    // Opens a popover for the event beside `anchorGlobal`; it deletes itself when closed. The popover already open
    // over the opener's window moves on to the event instead, keeping the keys: a new window would get them from the
    // window manager only after the old one had handed them back to the main window, which the new one would take
    // for another window taking the focus. Escape hands the keys back to `opener`.
    static EventPopover* present(
        AppModel& model, const CalEvent& event, QRect anchorGlobal, QWidget* opener, Edge edge = Edge::trailing);

    // The popover's top-left corner: beside (or below) the anchor, on the other side when there is no room, and
    // kept inside the available area.
    static QPoint placement(QSize size, QRect anchor, QRect available, Edge edge);

    EventPopover(AppModel& model, const CalEvent& event, QWidget* parent = nullptr);
    ~EventPopover() override;

    EventDetailView* detail() const { return m_detail; }
    const QString& eventKey() const { return m_key; }
    QRect anchor() const { return m_anchor; }
    // The chip moved (scrolled, zoomed, the week laid out anew): the popover goes with it.
    void follow(QRect anchorGlobal);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Shows the event, at its chip, as if opened for it.
    void turnTo(const CalEvent& event, QRect anchorGlobal, QWidget* opener, Edge edge);
    void setDetail(const CalEvent& event);
    void followWeek();
    void focusMoved(QWindow* window);
    void openContextMenu();

    AppModel& m_model;
    QString m_key;
    EventDetailView* m_detail = nullptr;
    QRect m_anchor;
    Edge m_edge = Edge::trailing;
    QPointer<QWidget> m_opener;
    bool m_hadFocus = false;
};

} // namespace nivlet
