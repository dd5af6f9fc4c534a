#include "app/tray/TrayIcon.h"

#include "tests/app/shell/ShellTestSupport.h"

#include <QProcess>
#include <QSystemTrayIcon>

#include <gtest/gtest.h>

namespace nivlet {
namespace {

using TrayIconTest = test::ShellTest;

TEST_F(TrayIconTest, NoTrayNoIconAndNothingElseChanges)
{
    ASSERT_FALSE(QSystemTrayIcon::isSystemTrayAvailable()); // offscreen
    const auto model = startedDemo();
    TrayIcon tray(*model, {});
    EXPECT_FALSE(tray.hasIcon());
    EXPECT_FALSE(tray.popup());
    tray.togglePopup();
    EXPECT_FALSE(model->openMainWindowAction());
}

// The tray program on the test display, with the environment it needs there.
QString runProbe(const QString& display, const QStringList& arguments)
{
    QProcess probe;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"DISPLAY"_qs, display);
    environment.insert(u"QT_QPA_PLATFORM"_qs, u"xcb"_qs);
    environment.remove(u"WAYLAND_DISPLAY"_qs);
    // The X and font libraries keep caches for the life of the process; they are no leak of ours.
    environment.insert(u"ASAN_OPTIONS"_qs, environment.value(u"ASAN_OPTIONS"_qs) + u":detect_leaks=0"_qs);
    probe.setProcessEnvironment(environment);
    probe.start(QCoreApplication::applicationDirPath() + u"/nivlet_tray_probe"_qs, arguments);
    if (!probe.waitForFinished(30000)) {
        probe.kill();
        probe.waitForFinished();
        return u"timeout"_qs;
    }
    EXPECT_EQ(probe.exitCode(), 0) << probe.readAllStandardError().toStdString();
    return QString::fromUtf8(probe.readAllStandardOutput()).trimmed();
}

TEST(TrayIconOnX11, IconOnlyWhileATrayHostRuns)
{
    const QString display = qEnvironmentVariable("TEST_X11_DISPLAY");
    if (display.isEmpty()) {
        GTEST_SKIP() << "TEST_X11_DISPLAY names no X display";
    }
    EXPECT_EQ(runProbe(display, {}), u"icon=0");

    QProcess host;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"DISPLAY"_qs, display);
    host.setProcessEnvironment(environment);
    host.start(u"trayer"_qs, { u"--edge"_qs, u"top"_qs, u"--align"_qs, u"right"_qs, u"--height"_qs, u"24"_qs });
    ASSERT_TRUE(host.waitForStarted(5000)) << "trayer is missing: tools/install-packages installs it";
    EXPECT_EQ(runProbe(display, { u"--wait-for-host"_qs }), u"icon=1 embedded=1 popup=1");
    host.terminate();
    if (!host.waitForFinished(5000)) {
        host.kill();
        host.waitForFinished();
    }
}

} // namespace
} // namespace nivlet
