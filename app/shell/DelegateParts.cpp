#include "app/shell/DelegateParts.h"

#include "app/hotkey/GlobalHotKey.h"
#include "app/settings/SettingsView.h"
#include "app/shell/TaskbarEntry.h"
#include "app/state/AppModel.h"
#include "app/tray/TrayIcon.h"
#include "app/ui/ScreenFit.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <memory>
#include <utility>

namespace nivlet::DelegateParts {

HotKeyRegistration makeHotKey(const std::function<void()>& action, QObject* owner, const QString& platform)
{
    static const QList<QString> offScreen { QStringLiteral("offscreen"), QStringLiteral("minimal"),
        QStringLiteral("minimalegl") };
    if (offScreen.contains(platform)) {
        return {};
    }
    auto* hotKey = new GlobalHotKey(owner);
    QObject::connect(hotKey, &GlobalHotKey::pressed, owner, action);
    QPointer<GlobalHotKey> held(hotKey);
    return [held](HotKeyChoice choice) { return held && held->registerHotKey(choice); };
}

namespace {

// Places a window about to open in the middle of the available area of the screen the user works on, wholly inside
// it: its frame is taken to be as wide as that of the window in front, drawn by the same window manager.
void placeOnScreen(QWidget* window)
{
    const QWidget* front = QApplication::activeWindow();
    const QScreen* screen = front ? front->screen() : QGuiApplication::screenAt(QCursor::pos());
    if (!screen) {
        screen = QGuiApplication::primaryScreen();
    }
    if (!screen) {
        return;
    }
    const QRect area = screen->availableGeometry();
    const QMargins frame = front && front->windowHandle() ? front->windowHandle()->frameMargins() : QMargins();
    window->ensurePolished();
    window->adjustSize();
    const QSize outer = window->size().grownBy(frame);
    // Before the window exists on screen, its position is that of its frame. One too large keeps its top left.
    window->move(std::max(area.left(), area.left() + (area.width() - outer.width()) / 2),
        std::max(area.top(), area.top() + (area.height() - outer.height()) / 2));
}

} // namespace

void showSettingsWindow(AppModel& model)
{
    // One settings window, brought forward when it is open already; where the user left it.
    static QPointer<SettingsView> window;
    if (!window) {
        window = new SettingsView(model);
        window->setAttribute(Qt::WA_DeleteOnClose);
        ScreenFit::keepOnScreen(window);
        placeOnScreen(window);
    }
    if (window->isMinimized()) {
        window->showNormal();
    } else {
        window->show();
    }
    window->raise();
    window->activateWindow();
}

void makeTray(AppModel& model, const std::function<void()>& openMainWindow, const std::function<void(bool)>& inTray,
    QObject* owner)
{
    auto* tray = new TrayIcon(model, { .openMainWindow = openMainWindow, .quit = {} }, owner);
    inTray(tray->isInTray());
    if (!tray->hasIcon()) {
        delete tray;
        return;
    }
    QObject::connect(tray, &TrayIcon::inTrayChanged, owner, inTray);
}

void applyTaskbarPolicy(QWidget* mainWindow, bool showInTaskbar)
{
    if (mainWindow && TaskbarEntry::isShown(mainWindow) != showInTaskbar) {
        TaskbarEntry::setShown(mainWindow, showInTaskbar);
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
