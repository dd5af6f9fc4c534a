#include "app/shell/DelegateParts.h"

#include "app/hotkey/GlobalHotKey.h"
#include "app/settings/SettingsView.h"
#include "app/state/AppModel.h"
#include "app/tray/TrayIcon.h"

#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <memory>
#include <utility>

namespace nivlet::DelegateParts {

HotKeyRegistration makeHotKey(const std::function<void()>& action, QObject* owner)
{
    auto* hotKey = new GlobalHotKey(owner);
    if (!hotKey->isAvailable()) {
        delete hotKey;
        return {};
    }
    QObject::connect(hotKey, &GlobalHotKey::pressed, owner, action);
    QPointer<GlobalHotKey> held(hotKey);
    return [held](HotKeyChoice choice) { return held && held->registerHotKey(choice); };
}

void showSettingsWindow(AppModel& model)
{
    // One settings window, brought forward when it is open already.
    static QPointer<SettingsView> window;
    if (!window) {
        window = new SettingsView(model);
        window->setAttribute(Qt::WA_DeleteOnClose);
    }
    window->show();
    window->raise();
    window->activateWindow();
}

bool makeTray(AppModel& model, const std::function<void()>& openMainWindow, QObject* owner)
{
    auto* tray = new TrayIcon(model, { .openMainWindow = openMainWindow, .quit = {} }, owner);
    if (!tray->hasIcon()) {
        delete tray;
        return false;
    }
    return true;
}

void applyTaskbarPolicy(QWidget* mainWindow, bool showInTaskbar)
{
    if (!mainWindow) {
        return;
    }
    // X11 window managers read the skip-taskbar hint from the tool flag; change it only on a real change, as
    // setting window flags hides the window.
    const bool skipping = mainWindow->windowFlags().testFlag(Qt::Tool);
    if (skipping == !showInTaskbar) {
        return;
    }
    const bool visible = mainWindow->isVisible();
    mainWindow->setWindowFlag(Qt::Tool, !showInTaskbar);
    if (visible) {
        mainWindow->show();
    }
}

namespace {

// Watches a window for its first paint; the paint event comes inside the repaint that also flushes the frame to
// the screen, so a zero timer started there fires after the flush.
class FirstPaintWatch : public QObject {
public:
    FirstPaintWatch(QWidget* window, std::function<void()> start)
        : QObject(window)
        , m_start(std::move(start))
    {
        window->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && watched == parent()) {
            QTimer::singleShot(0, this, [this] {
                m_start();
                deleteLater();
            });
            parent()->removeEventFilter(this);
        }
        return false;
    }

private:
    std::function<void()> m_start;
};

} // namespace

void afterFirstPaint(QWidget* window, QObject* context, std::function<void()> action, std::chrono::milliseconds latest)
{
    // Whichever comes first, the first paint or the time limit, runs the action; the other finds it gone.
    auto pending = std::make_shared<std::function<void()>>(std::move(action));
    const QPointer<QObject> guard(context);
    auto start = [pending, guard] {
        if (!*pending) {
            return;
        }
        const auto run = std::exchange(*pending, {});
        if (guard) {
            run();
        }
    };
    if (window) {
        new FirstPaintWatch(window, start);
    }
    QTimer::singleShot(latest, context, start);
}

} // namespace nivlet::DelegateParts
