/*
 * Keeps the main window hidden, and its root view held, until the model's phase and loading state
 * let check() call release(), which lifts the hold, shows the window and emits settled(). One
 * timer can show the window earlier, still held; another releases it whatever the model says.
 * m_settled and m_shown make each step happen once.
 */
#include "app/shell/FirstFrameGate.h"

#include "app/shell/MainWindow.h"
#include "app/shell/RootView.h"
#include "app/state/AppModel.h"

#include <QTimer>

namespace nivlet {

FirstFrameGate::FirstFrameGate(
    AppModel& model, MainWindow* window, std::function<void()> show, std::chrono::milliseconds patience)
    : QObject(window)
    , m_model(&model)
    , m_window(window)
    , m_show(std::move(show))
{
    m_window->rootView()->setHeld(true);
    connect(&model, &AppModel::phaseChanged, this, &FirstFrameGate::check);
    connect(&model, &AppModel::isLoadingChanged, this, &FirstFrameGate::check);
    QTimer::singleShot(patience, this, &FirstFrameGate::showWindow);
    QTimer::singleShot(longestHold, this, &FirstFrameGate::release);
}

void FirstFrameGate::launchApplied()
{
    m_applied = true;
    check();
}

void FirstFrameGate::check()
{
    if (m_settled || !m_applied || !m_model) {
        return;
    }
    if (m_model->phase() == AppModel::Phase::ready && m_model->isLoading()) {
        return;
    }
    release();
}

void FirstFrameGate::release()
{
    if (m_settled) {
        return;
    }
    m_settled = true;
    if (m_model) {
        disconnect(m_model, nullptr, this, nullptr);
    }
    // The main view is made while the window is still hidden (or in place of the indicator), with the week in it.
    m_window->rootView()->setHeld(false);
    showWindow();
    Q_EMIT settled();
}

void FirstFrameGate::showWindow()
{
    // After the patience timer has shown the window, release() ends here, so a window hidden since
    // then is not brought back.
    if (m_shown) {
        return;
    }
    m_shown = true;
    if (!m_window->isVisible() && m_show) {
        m_show();
    }
}

} // namespace nivlet
