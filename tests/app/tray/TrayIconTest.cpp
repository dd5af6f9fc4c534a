#include "app/tray/TrayIcon.h"

#include "tests/app/shell/ShellTestSupport.h"
#include "tests/support/XSession.h"

#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QSystemTrayIcon>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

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

// Thirty groups, one named with a hundred characters, on a 1440 by 900 screen with the tray at its top: the popover
// keeps its width, fits on the screen with its footer in view, and its quit button takes a click.
TEST(TrayIconOnX11, PopoverKeepsItsWidthAndFitsOnTheScreen)
{
    test::XSession session(QSize(1440, 900));
    if (!session.isRunning()) {
        GTEST_SKIP() << "no Xvfb to run an X server";
    }
    ASSERT_TRUE(session.startTrayHost()) << "trayer is missing: tools/install-packages installs it";
    QTemporaryDir home;
    QProcess probe;
    probe.setProcessEnvironment(session.environment(home.path()));
    probe.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    probe.start(QCoreApplication::applicationDirPath() + u"/nivlet_tray_probe"_qs,
        { u"--wait-for-host"_qs, u"--groups"_qs, u"30"_qs });
    QStringList lines;
    // The first line the probe has written that starts so; empty when it ended without one.
    const auto line = [&](const QString& start) {
        const auto found = [&] {
            const auto at
                = std::find_if(lines.cbegin(), lines.cend(), [&](const QString& l) { return l.startsWith(start); });
            return at == lines.cend() ? QString() : *at;
        };
        static_cast<void>(QTest::qWaitFor(
            [&] {
                probe.waitForReadyRead(100);
                while (probe.canReadLine()) {
                    lines.append(QString::fromUtf8(probe.readLine()).trimmed());
                }
                return !found().isEmpty() || probe.state() == QProcess::NotRunning;
            },
            60000));
        return found();
    };
    ASSERT_EQ(line(u"icon="_qs), u"icon=1 embedded=1 popup=1");
    QHash<QString, QRect> rects;
    static const QRegularExpression field(u"(\\w+)=(-?\\d+),(-?\\d+),(\\d+),(\\d+)"_qs);
    for (const QRegularExpressionMatch& match : field.globalMatch(line(u"area="_qs))) {
        rects.insert(match.captured(1),
            QRect(match.captured(2).toInt(), match.captured(3).toInt(), match.captured(4).toInt(),
                match.captured(5).toInt()));
    }
    EXPECT_EQ(rects.size(), 7) << rects.keys().join(u' ').toStdString();
    const QRect area = rects.value(u"area"_qs);
    const QRect popup = rects.value(u"popup"_qs);
    EXPECT_EQ(popup.width(), MenuBarView::popoverWidth);
    EXPECT_TRUE(area.contains(popup)) << popup.height() << " high in " << area.height();
    EXPECT_FALSE(popup.intersects(rects.value(u"tray"_qs))) << "the popover covers its icon";
    for (const char* name : { "quit", "open", "hint", "groups" }) {
        EXPECT_TRUE(popup.contains(rects.value(QString::fromLatin1(name)))) << name;
    }
    EXPECT_GE(rects.value(u"groups"_qs).height(), 40); // a few groups at a time, the rest a scroll away

    ASSERT_TRUE(session.click(rects.value(u"quit"_qs).center()));
    EXPECT_EQ(line(u"quit="_qs), u"quit=1");
    probe.waitForFinished(10000);
}

} // namespace
} // namespace nivlet
