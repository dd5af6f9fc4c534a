#pragma once

#include <QObject>
#include <QPointer>

#include <chrono>
#include <functional>

namespace nivlet {

class AppModel;
class MainWindow;

// Holds the main window back at launch so that its first frame is the final one. The window stays hidden, and
// its root view on the progress indicator, until the state has settled: the launch task has applied the start-up
// options and no week is loading, or the phase is one that waits for nothing (the sign-in and setup screens). A
// window still waiting after `patience` is shown on the progress indicator and shows the loaded week in one step.
class FirstFrameGate : public QObject {
    Q_OBJECT

public:
    // Within the cold-start budget of a painted window; the demo settles well before.
    static constexpr std::chrono::milliseconds defaultPatience { 150 };
    // A week load that never ends must not keep the main view away for good.
    static constexpr std::chrono::milliseconds longestHold { 10000 };

    // `show` brings the window on screen; the gate lives as long as the window.
    FirstFrameGate(AppModel& model, MainWindow* window, std::function<void()> show,
        std::chrono::milliseconds patience = defaultPatience);

    bool isSettled() const { return m_settled; }
    // The launch task has applied the start-up options (or will apply none).
    void launchApplied();

Q_SIGNALS:
    void settled();

private:
    void check();
    void release();
    void showWindow();

    QPointer<AppModel> m_model;
    MainWindow* m_window;
    std::function<void()> m_show;
    bool m_applied = false;
    bool m_settled = false;
    bool m_shown = false;
};

} // namespace nivlet
