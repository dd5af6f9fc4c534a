// Starts the real program under the X server that the test run provides and watches its main window appear.
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace Qt::Literals::StringLiterals;

QProcessEnvironment onDisplay(const QString& display, const QString& home)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"DISPLAY"_s, display);
    environment.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s);
    environment.insert(u"XDG_CONFIG_HOME"_s, home + u"/config"_s);
    environment.insert(u"XDG_DATA_HOME"_s, home + u"/data"_s);
    return environment;
}

// Runs xdotool to its end and gives what it printed.
QString xdotool(const QProcessEnvironment& environment, const QStringList& arguments, int timeoutMs)
{
    QProcess tool;
    tool.setProcessEnvironment(environment);
    tool.start(u"xdotool"_s, arguments);
    if (!tool.waitForFinished(timeoutMs)) {
        tool.kill();
        tool.waitForFinished();
        return {};
    }
    return QString::fromUtf8(tool.readAllStandardOutput()).trimmed();
}

TEST(Executable, DemoRunMapsItsMainWindow)
{
    const QString display = qEnvironmentVariable("TEST_X11_DISPLAY");
    if (display.isEmpty()) {
        GTEST_SKIP() << "no X server: TEST_X11_DISPLAY is set by tools/test";
    }
    QTemporaryDir home;
    const QProcessEnvironment environment = onDisplay(display, home.path());
    QProcess program;
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(QString::fromUtf8(NIVLET_EXECUTABLE), { u"--demo"_s, u"--now"_s, u"2026-12-16T09:00:00+09:00"_s });
    ASSERT_TRUE(program.waitForStarted(10000));

    const QString pid = QString::number(program.processId());
    const QString window
        = xdotool(environment, { u"search"_s, u"--sync"_s, u"--onlyvisible"_s, u"--pid"_s, pid }, 90000)
              .split(u'\n')
              .value(0);
    EXPECT_FALSE(window.isEmpty()) << "no window of the program was mapped";
    if (!window.isEmpty()) {
        EXPECT_EQ(xdotool(environment, { u"getwindowname"_s, window }, 10000), u"Nivlet");
    }
    EXPECT_EQ(program.state(), QProcess::Running);

    program.terminate();
    if (!program.waitForFinished(10000)) {
        program.kill();
        program.waitForFinished();
    }
}

} // namespace
