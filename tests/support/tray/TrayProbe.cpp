// Puts the tray icon on the X display of $DISPLAY and reports what became of it, one line on standard output:
// "icon=0" where no tray host runs, else "icon=1 embedded=<0|1> popup=<0|1>". With --wait-for-host it first waits
// up to five seconds for a tray host to appear.
#include "app/state/AppModel.h"
#include "app/state/Preferences.h"
#include "app/state/UserDefaults.h"
#include "app/tray/TrayIcon.h"

#include <QApplication>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const bool waitForHost = app.arguments().contains(QStringLiteral("--wait-for-host"));
    if (waitForHost) {
        // Without a host the probe goes on and reports no icon.
        static_cast<void>(QTest::qWaitFor([] { return QSystemTrayIcon::isSystemTrayAvailable(); }, 5000));
    }
    QTemporaryDir dir;
    nivlet::Preferences prefs(nivlet::UserDefaults::standard(dir.path() + QStringLiteral("/config")));
    nivlet::AppModelParts parts;
    parts.dataFolder = dir.path() + QStringLiteral("/data");
    nivlet::AppModel model(&prefs, std::nullopt, true, QTimeZone("Asia/Tokyo"), std::move(parts));
    nivlet::TrayIcon tray(model, {});
    if (!tray.isInTray()) {
        std::printf("icon=0\n");
        return 0;
    }
    // The host embeds the icon's window; only then has it a place on the screen.
    const bool embedded = QTest::qWaitFor([&] { return tray.icon()->geometry().isValid(); }, 5000);
    tray.togglePopup();
    const bool popup = QTest::qWaitFor([&] { return tray.popup()->isVisible(); }, 2000);
    std::printf("icon=1 embedded=%d popup=%d\n", int(embedded), int(popup));
    return 0;
}
