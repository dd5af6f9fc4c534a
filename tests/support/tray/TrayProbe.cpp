// Puts the tray icon on the X display of $DISPLAY and reports what became of it, one line on standard output:
// "icon=0" where no tray host runs, else "icon=1 embedded=<0|1> popup=<0|1>". With --wait-for-host it first waits
// up to five seconds for a tray host to appear.
//
// With --groups N the user is signed in and has N groups, the first with a name of 100 characters; the open popup
// is then reported on a second line, as rectangles on the screen "x,y,w,h": "area=<the screen's available area>
// popup=<…> quit=<the quit button> open=<"Nivlet を開く"> hint=<the hot-key hint> groups=<the visible part of the
// groups> tray=<the icon>", and the probe waits up to a minute for the quit button to be pressed, reporting
// "quit=<0|1>".
#include "app/state/AppModel.h"
#include "app/state/Preferences.h"
#include "app/state/UserDefaults.h"
#include "app/tray/TrayIcon.h"

#include <QApplication>
#include <QScreen>
#include <QScrollArea>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

#include <cstdio>

namespace {

QString onScreen(const QWidget* widget)
{
    if (!widget) {
        return QStringLiteral("none");
    }
    const QRect rect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
    return QStringLiteral("%1,%2,%3,%4").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height());
}

QString onScreen(const QRect& rect)
{
    return QStringLiteral("%1,%2,%3,%4").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height());
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    const bool waitForHost = arguments.contains(QStringLiteral("--wait-for-host"));
    const qsizetype groupsAt = arguments.indexOf(QStringLiteral("--groups"));
    const int groupCount = groupsAt > 0 ? arguments.value(groupsAt + 1).toInt() : 0;
    if (waitForHost) {
        // Without a host the probe goes on and reports no icon.
        static_cast<void>(QTest::qWaitFor([] { return QSystemTrayIcon::isSystemTrayAvailable(); }, 5000));
    }
    QTemporaryDir dir;
    nivlet::Preferences prefs(nivlet::UserDefaults::standard(dir.path() + QStringLiteral("/config")));
    nivlet::AppModelParts parts;
    parts.dataFolder = dir.path() + QStringLiteral("/data");
    nivlet::AppModel model(&prefs, std::nullopt, true, QTimeZone("Asia/Tokyo"), std::move(parts));
    if (groupCount > 0) {
        QList<nivlet::CalGroup> groups;
        for (int i = 0; i < groupCount; ++i) {
            const QString name = i == 0 ? QString(100, u'長') : QStringLiteral("グループ%1").arg(i + 1);
            groups.append({ QStringLiteral("g%1").arg(i), name, {} });
        }
        model.setGroups(groups);
        model.setPhase(nivlet::AppModel::Phase::ready);
    }
    bool quit = false;
    nivlet::TrayIcon tray(model, { {}, [&quit] { quit = true; } });
    if (!tray.isInTray()) {
        std::printf("icon=0\n");
        return 0;
    }
    // The host embeds the icon's window; only then has it a place on the screen.
    const bool embedded = QTest::qWaitFor([&] { return tray.icon()->geometry().isValid(); }, 5000);
    QCoreApplication::processEvents(); // the state's changes rebuild the popup on the next turn
    tray.togglePopup();
    nivlet::MenuBarView* popup = tray.popup();
    const bool shown = QTest::qWaitFor([&] { return popup->isVisible(); }, 2000);
    std::printf("icon=1 embedded=%d popup=%d\n", int(embedded), int(shown));
    if (groupCount == 0) {
        return 0;
    }
    std::fflush(stdout);
    const auto* groups = popup->findChild<QScrollArea*>(QStringLiteral("groups"));
    const QString line = QStringLiteral("area=%1 popup=%2 quit=%3 open=%4 hint=%5 groups=%6 tray=%7\n")
                             .arg(onScreen(popup->screen()->availableGeometry()), onScreen(popup),
                                 onScreen(popup->findChild<QWidget*>(QStringLiteral("quit"))),
                                 onScreen(popup->findChild<QWidget*>(QStringLiteral("openNivlet"))),
                                 onScreen(popup->findChild<QWidget*>(QStringLiteral("hotKeyHint"))),
                                 onScreen(groups ? groups->viewport() : nullptr), onScreen(tray.icon()->geometry()));
    std::fputs(line.toUtf8().constData(), stdout);
    std::fflush(stdout);
    std::printf("quit=%d\n", int(QTest::qWaitFor([&] { return quit; }, 60000)));
    return 0;
}
