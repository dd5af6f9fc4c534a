#include "app/event/EventPopover.h"

#include "app/event/EventContextMenu.h"
#include "app/event/EventDetail.h"
#include "app/event/EventDetailView.h"
#include "app/state/AppModel.h"
#include "app/ui/SheetEdge.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>

namespace nivlet {

namespace {

constexpr int gap = 6; // between the chip and the popover

// The popover open over the window of `opener`, if any.
EventPopover* openOver(const QWidget* opener)
{
    if (!opener) {
        return nullptr;
    }
    for (QWidget* window : QApplication::topLevelWidgets()) {
        auto* popover = qobject_cast<EventPopover*>(window);
        if (popover && popover->isVisible() && popover->parentWidget()
            && popover->parentWidget()->window() == opener->window()) {
            return popover;
        }
    }
    return nullptr;
}

QRect availableArea(QRect anchor, const QWidget* parent)
{
    QScreen* screen = QGuiApplication::screenAt(anchor.center());
    if (!screen) {
        screen = parent && parent->screen() ? parent->screen() : QGuiApplication::primaryScreen();
    }
    return screen ? screen->availableGeometry() : QRect(0, 0, 1 << 14, 1 << 14);
}

} // namespace

EventPopover* EventPopover::present(
    AppModel& model, const CalEvent& event, QRect anchorGlobal, QWidget* opener, Edge edge)
{
    if (EventPopover* open = openOver(opener)) {
        open->turnTo(event, anchorGlobal, opener, edge);
        return open;
    }
    auto* popover = new EventPopover(model, event, opener);
    popover->m_edge = edge;
    popover->adjustSize();
    popover->follow(anchorGlobal);
    popover->show();
    popover->activateWindow();
    popover->setFocus();
    return popover;
}

void EventPopover::turnTo(const CalEvent& event, QRect anchorGlobal, QWidget* opener, Edge edge)
{
    m_key = event.key();
    m_opener = opener;
    m_edge = edge;
    setWindowTitle(EventDetail::title(event));
    // The keys go to the popover itself, as when it opened, before the old content goes; where they are there
    // already, a client is told of them again, under the new title.
    if (hasFocus()) {
        QAccessibleEvent focus(this, QAccessible::Focus);
        QAccessible::updateAccessibility(&focus);
    } else {
        setFocus();
    }
    setDetail(event);
    adjustSize();
    follow(anchorGlobal);
}

void EventPopover::follow(QRect anchorGlobal)
{
    m_anchor = anchorGlobal;
    move(placement(size(), anchorGlobal, availableArea(anchorGlobal, parentWidget()), m_edge));
}

QPoint EventPopover::placement(QSize size, QRect anchor, QRect available, Edge edge)
{
    int x = 0;
    int y = 0;
    if (edge == Edge::trailing) {
        x = anchor.right() + 1 + gap;
        if (x + size.width() > available.right() + 1 && anchor.left() - gap - size.width() >= available.left()) {
            x = anchor.left() - gap - size.width();
        }
        y = anchor.y() + anchor.height() / 2 - size.height() / 2;
    } else {
        y = anchor.bottom() + 1 + gap;
        if (y + size.height() > available.bottom() + 1 && anchor.top() - gap - size.height() >= available.top()) {
            y = anchor.top() - gap - size.height();
        }
        x = anchor.x() + anchor.width() / 2 - size.width() / 2;
    }
    // Inside the available area; a popover larger than the area keeps its top-left corner visible.
    x = std::max(available.left(), std::min(x, available.right() + 1 - size.width()));
    y = std::max(available.top(), std::min(y, available.bottom() + 1 - size.height()));
    return { x, y };
}

EventPopover::EventPopover(AppModel& model, const CalEvent& event, QWidget* parent)
    : QFrame(parent, Qt::Tool | Qt::FramelessWindowHint)
    , m_model(model)
    , m_key(event.key())
    , m_opener(parent)
{
    setAttribute(Qt::WA_DeleteOnClose);
    // It holds the focus when it opens, for its keys; Tab goes round its buttons only.
    setFocusPolicy(Qt::ClickFocus);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(SheetEdge::width, SheetEdge::width, SheetEdge::width, SheetEdge::width);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    setDetail(event);
    connect(&model, &AppModel::selectedEventKeyChanged, this, [this] {
        if (m_model.selectedEventKey() != m_key) {
            close();
        }
    });
    connect(&model, &AppModel::eventsByCalendarChanged, this, &EventPopover::followWeek);
    // A popover without its parent window can outlive the state; it goes with it, before anything reads it again.
    connect(&model, &QObject::destroyed, this, [this] { delete this; });
    connect(qApp, &QGuiApplication::focusWindowChanged, this, &EventPopover::focusMoved);
}

EventPopover::~EventPopover()
{
    qApp->removeEventFilter(this);
}

void EventPopover::setDetail(const CalEvent& event)
{
    setWindowTitle(EventDetail::title(event));
    auto* detail = new EventDetailView(m_model, event, this);
    connect(detail, &EventDetailView::finished, this, &QWidget::close);
    if (m_detail) {
        delete layout()->replaceWidget(m_detail, detail);
        m_detail->hide();
        m_detail->deleteLater(); // a button of it may be the one whose click led here
    } else {
        layout()->addWidget(detail);
    }
    // Shown at once, not with the layout's next round, so that the popover takes its size before it is placed.
    detail->show();
    m_detail = detail;
}

void EventPopover::followWeek()
{
    if (const auto fresh = m_model.eventForKey(m_key)) {
        setWindowTitle(EventDetail::title(*fresh));
        m_detail->setEvent(*fresh);
    } else {
        close(); // the event has left the week
    }
}

void EventPopover::keyPressEvent(QKeyEvent* event)
{
    const bool command = event->modifiers().testFlag(Qt::ControlModifier);
    switch (event->key()) {
    case Qt::Key_Down:
    case Qt::Key_Up: {
        const bool forward = event->key() == Qt::Key_Down;
        m_model.stepSelection(forward);
        return;
    }
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // On a button the keys reached with Tab, Return presses it; elsewhere it is the popover's default, 編集.
        if (auto* button = qobject_cast<QAbstractButton*>(focusWidget())) {
            button->click();
        } else {
            m_detail->editEvent();
        }
        return;
    case Qt::Key_Menu:
        openContextMenu();
        return;
    case Qt::Key_F10:
        if (event->modifiers() == Qt::ShiftModifier) {
            openContextMenu();
            return;
        }
        break;
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
        if (command) {
            m_detail->removeEvent();
            return;
        }
        break;
    case Qt::Key_Escape:
        // The keys go back to where the popover came from, not to the control the main window would pick for
        // itself on its activation (a rebuild of the popover's content can leave it remembering another).
        if (QWidget* opener = m_opener; opener && opener->isVisible()) {
            opener->setFocus(Qt::PopupFocusReason);
            opener->activateWindow();
        }
        close();
        return;
    default:
        break;
    }
    QFrame::keyPressEvent(event);
}

void EventPopover::contextMenuEvent(QContextMenuEvent* event)
{
    // The window system's own menu key: the event's menu at its chip, as Shift+F10 opens it.
    if (event->reason() == QContextMenuEvent::Keyboard) {
        openContextMenu();
        event->accept();
        return;
    }
    QFrame::contextMenuEvent(event);
}

void EventPopover::openContextMenu()
{
    EventContextMenu::open(m_model, m_detail->event(), m_anchor.center(), this, true);
}

void EventPopover::showEvent(QShowEvent* event)
{
    QFrame::showEvent(event);
    qApp->installEventFilter(this);
}

// A press anywhere outside the popover and its menus dismisses it, as it would a popup; the press goes on to where
// it was aimed.
bool EventPopover::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) {
        if (const auto* widget = qobject_cast<QWidget*>(watched)) {
            const QWidget* target = widget->window();
            if (target != this && target->windowType() != Qt::Popup && isVisible()) {
                close();
            }
        }
    }
    return QFrame::eventFilter(watched, event);
}

// Once the popover had the focus, another window of the program (a sheet, the main window) or of another program
// that takes it closes the popover. Its own menus and pop-ups do not count, nor an activation still on its way
// when the popover opened.
void EventPopover::focusMoved(QWindow* window)
{
    if (window == windowHandle()) {
        m_hadFocus = true;
        return;
    }
    if (m_hadFocus && isVisible() && !(window && window->type() == Qt::Popup)) {
        close();
    }
}

void EventPopover::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    QPainter painter(this);
    SheetEdge::paint(painter, rect(), palette());
}

void EventPopover::closeEvent(QCloseEvent* event)
{
    qApp->removeEventFilter(this);
    if (m_model.selectedEventKey() == m_key) {
        m_model.setSelectedEventKey(std::nullopt);
    }
    QFrame::closeEvent(event);
}

} // namespace nivlet
