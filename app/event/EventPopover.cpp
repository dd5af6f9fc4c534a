#include "app/event/EventPopover.h"

#include "app/event/EventDetailView.h"
#include "app/state/AppModel.h"
#include "app/ui/SheetEdge.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>

namespace nivlet {

namespace {

constexpr int gap = 6; // between the chip and the popover

} // namespace

EventPopover* EventPopover::present(
    AppModel& model, const CalEvent& event, QRect anchorGlobal, QWidget* parent, Edge edge)
{
    auto* popover = new EventPopover(model, event, parent);
    popover->adjustSize();
    QScreen* screen = QGuiApplication::screenAt(anchorGlobal.center());
    if (!screen) {
        screen = parent && parent->screen() ? parent->screen() : QGuiApplication::primaryScreen();
    }
    const QRect available = screen ? screen->availableGeometry() : QRect(0, 0, 1 << 14, 1 << 14);
    popover->move(placement(popover->size(), anchorGlobal, available, edge));
    popover->show();
    popover->setFocus();
    return popover;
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
    : QFrame(parent, Qt::Popup)
    , m_model(model)
    , m_key(event.key())
    , m_detail(new EventDetailView(model, event, this))
{
    setAttribute(Qt::WA_DeleteOnClose);
    setFocusPolicy(Qt::StrongFocus);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(SheetEdge::width, SheetEdge::width, SheetEdge::width, SheetEdge::width);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(m_detail);
    connect(m_detail, &EventDetailView::finished, this, &QWidget::close);
    connect(&model, &AppModel::selectedEventKeyChanged, this, [this] {
        if (m_model.selectedEventKey() != m_key) {
            close();
        }
    });
    connect(&model, &AppModel::eventsByCalendarChanged, this, &EventPopover::followWeek);
    // A popover without its parent window can outlive the state; it goes with it, before anything reads it again.
    connect(&model, &QObject::destroyed, this, [this] { delete this; });
}

void EventPopover::followWeek()
{
    if (const auto fresh = m_model.eventForKey(m_key)) {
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
        m_detail->editEvent();
        return;
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
        if (command) {
            m_detail->removeEvent();
            return;
        }
        break;
    case Qt::Key_Escape:
        close();
        return;
    default:
        break;
    }
    QFrame::keyPressEvent(event);
}

void EventPopover::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    QPainter painter(this);
    SheetEdge::paint(painter, rect(), palette());
}

void EventPopover::closeEvent(QCloseEvent* event)
{
    if (m_model.selectedEventKey() == m_key) {
        m_model.setSelectedEventKey(std::nullopt);
    }
    QFrame::closeEvent(event);
}

} // namespace nivlet
