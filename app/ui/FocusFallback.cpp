#include "app/ui/FocusFallback.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

namespace nivlet {

FocusFallback::FocusFallback(QWidget* window, std::function<QWidget*()> home)
    : QObject(window)
    , m_window(window)
    , m_home(std::move(home))
{
    window->installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this, &FocusFallback::focusChanged);
}

bool FocusFallback::eventFilter(QObject* watched, QEvent* event)
{
    // Sent before the window gives the focus back to the control it remembers: one that went while the window was
    // in the background (behind a sheet) is gone or hidden.
    if (watched == m_window && event->type() == QEvent::WindowActivate) {
        if (const QWidget* remembered = m_window->focusWidget(); !remembered || !remembered->isVisible()) {
            goHome(Qt::ActiveWindowFocusReason);
        }
    }
    return QObject::eventFilter(watched, event);
}

void FocusFallback::focusChanged(QWidget* old, QWidget* now)
{
    if (!m_window || !old || old->window() != m_window) {
        return;
    }
    if (!now) {
        // The control was deleted while it had the focus. The window has none now; once the deletion is over, it
        // goes home, unless something else took it in the meantime.
        if (m_window->isActiveWindow()) {
            QMetaObject::invokeMethod(
                this,
                [this] {
                    if (m_window && m_window->isActiveWindow() && !QApplication::focusWidget()) {
                        goHome(Qt::OtherFocusReason);
                    }
                },
                Qt::QueuedConnection);
        }
        return;
    }
    // A control that was hidden passes the focus on to the next one in the Tab order.
    if (now->window() == m_window && !old->isVisible()) {
        goHome(Qt::OtherFocusReason);
    }
}

void FocusFallback::goHome(Qt::FocusReason reason)
{
    QWidget* home = m_window && m_home ? m_home() : nullptr;
    if (home && home->window() == m_window && home->isVisible() && home->isEnabled() && !home->hasFocus()) {
        home->setFocus(reason);
    }
}

} // namespace nivlet
