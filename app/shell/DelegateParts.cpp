#include "app/shell/DelegateParts.h"

#include "app/shell/GlobalHotKey.h"
#include "app/shell/SettingsView.h"
#include "app/shell/TrayIcon.h"
#include "app/state/AppModel.h"

#include <QPointer>
#include <QWidget>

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

} // namespace nivlet::DelegateParts
