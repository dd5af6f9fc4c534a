// Starts the real program, under the X server that the test run provides or off-screen: its main window appears,
// and a second start hands over to the copy that runs.
#include "app/shell/SingleInstance.h"
#include "tests/app/shell/RunningCopyRequest.h"
#include "tests/support/OwnFolders.h"
#include "tests/support/XSession.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

namespace {

using namespace Qt::Literals::StringLiterals;

const QStringList demoNow { u"--demo"_s, u"--now"_s, u"2026-12-16T09:00:00+09:00"_s };
const QStringList ownNow { u"--now"_s, u"2026-12-16T09:00:00+09:00"_s };

using nivlet::test::ownFolders;

QProcessEnvironment onDisplay(const QString& display, const QString& home)
{
    QProcessEnvironment environment = ownFolders(home);
    environment.insert(u"DISPLAY"_s, display);
    environment.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s);
    // The X and font libraries keep caches for the life of the process; they are no leak of ours.
    environment.insert(u"ASAN_OPTIONS"_s, environment.value(u"ASAN_OPTIONS"_s) + u":detect_leaks=0"_s);
    return environment;
}

QProcessEnvironment offScreen(const QString& home)
{
    QProcessEnvironment environment = ownFolders(home);
    environment.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    environment.remove(u"DISPLAY"_s);
    return environment;
}

// A copy of the program that is ended when the test is done with it.
class Copy {
public:
    Copy(const QProcessEnvironment& environment, const QStringList& arguments)
    {
        m_process.setProcessEnvironment(environment);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QString::fromUtf8(NIVLET_EXECUTABLE), arguments);
        m_process.waitForStarted(10000);
    }
    Copy(const Copy&) = delete;
    Copy& operator=(const Copy&) = delete;
    ~Copy()
    {
        m_process.terminate();
        if (!m_process.waitForFinished(10000)) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }

    QProcess& process() { return m_process; }
    bool isRunning() const { return m_process.state() == QProcess::Running; }
    QString pid() const { return QString::number(m_process.processId()); }

    // Runs a copy to its end; its exit code, or -1 when it did not end by itself within the time.
    static int run(const QProcessEnvironment& environment, const QStringList& arguments)
    {
        Copy copy(environment, arguments);
        if (!copy.m_process.waitForFinished(90000) || copy.m_process.exitStatus() != QProcess::NormalExit) {
            return -1;
        }
        return copy.m_process.exitCode();
    }

private:
    QProcess m_process;
};

// Waits until the copy answers later starts at `path`: it has started up and runs its event loop, so that a start
// made now is answered at once however slowly the copy came up.
bool waitUntilAnswering(const QString& path, const Copy& copy)
{
    return QTest::qWaitFor([&] { return !copy.isRunning() || nivlet::test::askRunningCopy(path) == "ok\n"; }, 90000)
        && copy.isRunning();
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

// The program's visible windows on the display, once it has any. xdotool's search ends with an X error when a window
// it walks past is destroyed meanwhile, as the windows of other tests on the shared display are; it then searches
// again.
QStringList visibleWindows(const QProcessEnvironment& environment, const QString& pid)
{
    const QDeadlineTimer deadline(90000);
    QStringList found;
    while (found.isEmpty() && !deadline.hasExpired()) {
        found = xdotool(environment, { u"search"_s, u"--sync"_s, u"--onlyvisible"_s, u"--pid"_s, pid },
            static_cast<int>(deadline.remainingTime()))
                    .split(u'\n', Qt::SkipEmptyParts);
    }
    return found;
}

// The top-level windows of the display in their stacking order, the top one first, as xwininfo lists them.
QStringList stackingOrder(const QProcessEnvironment& environment)
{
    QProcess tool;
    tool.setProcessEnvironment(environment);
    tool.start(u"xwininfo"_s, { u"-root"_s, u"-children"_s });
    if (!tool.waitForFinished(10000)) {
        tool.kill();
        tool.waitForFinished();
        return {};
    }
    QStringList ids;
    for (const QString& line : QString::fromUtf8(tool.readAllStandardOutput()).split(u'\n')) {
        const QString trimmed = line.trimmed();
        if (trimmed.startsWith(u"0x"_s)) {
            ids.append(QString::number(trimmed.section(u' ', 0, 0).toULongLong(nullptr, 16)));
        }
    }
    return ids;
}

TEST(Executable, DemoRunMapsItsMainWindow)
{
    const QString display = qEnvironmentVariable("TEST_X11_DISPLAY");
    if (display.isEmpty()) {
        GTEST_SKIP() << "no X server: TEST_X11_DISPLAY is set by tools/test";
    }
    QTemporaryDir home;
    const QProcessEnvironment environment = onDisplay(display, home.path());
    Copy program(environment, demoNow);
    ASSERT_TRUE(program.isRunning());

    const QString window = visibleWindows(environment, program.pid()).value(0);
    EXPECT_FALSE(window.isEmpty()) << "no window of the program was mapped";
    if (!window.isEmpty()) {
        EXPECT_EQ(xdotool(environment, { u"getwindowname"_s, window }, 10000), u"Nivlet");
    }
    EXPECT_TRUE(program.isRunning());
}

TEST(Executable, ASecondStartHandsOverToTheRunningCopyAndEnds)
{
    QTemporaryDir home;
    const QProcessEnvironment environment = offScreen(home.path());
    const QString runtime = home.filePath(u"run"_s);
    const QString ownSocket = nivlet::SingleInstance::socketPath(runtime, u"main"_s);
    const QString demoSocket = nivlet::SingleInstance::socketPath(runtime, u"demo"_s);

    auto first = std::make_unique<Copy>(environment, ownNow);
    ASSERT_TRUE(waitUntilAnswering(ownSocket, *first));
    EXPECT_EQ(Copy::run(environment, ownNow), 0);
    EXPECT_TRUE(first->isRunning());

    // The demo is a kind of its own; snapshot runs keep to no single copy.
    Copy demo(environment, demoNow);
    ASSERT_TRUE(waitUntilAnswering(demoSocket, demo));
    EXPECT_EQ(Copy::run(environment, demoNow), 0);
    const QString picture = home.filePath(u"shot.png"_s);
    EXPECT_EQ(Copy::run(environment, demoNow + QStringList { u"--snapshot"_s, picture }), 0);
    EXPECT_TRUE(QFileInfo::exists(picture));
    EXPECT_TRUE(first->isRunning());
    EXPECT_TRUE(demo.isRunning());

    // A copy that was killed leaves its socket; the next start takes the place over.
    first->process().kill();
    first->process().waitForFinished();
    first.reset();
    ASSERT_TRUE(QFileInfo::exists(ownSocket));
    Copy next(environment, ownNow);
    EXPECT_TRUE(waitUntilAnswering(ownSocket, next));
    EXPECT_EQ(Copy::run(environment, ownNow), 0);
}

TEST(Executable, ASecondStartBringsTheRunningCopysWindowToTheFront)
{
    const QString display = qEnvironmentVariable("TEST_X11_DISPLAY");
    if (display.isEmpty()) {
        GTEST_SKIP() << "no X server: TEST_X11_DISPLAY is set by tools/test";
    }
    QTemporaryDir home;
    QTemporaryDir otherHome;
    const QProcessEnvironment environment = onDisplay(display, home.path());
    Copy first(environment, ownNow);
    const QString window = visibleWindows(environment, first.pid()).value(0);
    ASSERT_FALSE(window.isEmpty()) << "no window of the program was mapped";
    // A copy with folders of its own opens its window over the first one.
    Copy cover(onDisplay(display, otherHome.path()), ownNow);
    const QString covering = visibleWindows(environment, cover.pid()).value(0);
    ASSERT_FALSE(covering.isEmpty()) << "no window of the covering copy was mapped";
    const auto firstIsOnTop = [&] {
        const QStringList order = stackingOrder(environment);
        return order.contains(covering) && order.indexOf(window) >= 0
            && order.indexOf(window) < order.indexOf(covering);
    };
    ASSERT_FALSE(firstIsOnTop());

    EXPECT_EQ(Copy::run(environment, ownNow), 0);
    EXPECT_TRUE(QTest::qWaitFor(firstIsOnTop, 30000));
    EXPECT_TRUE(first.isRunning());
}

// Whether the process is stopped by a signal.
bool isStopped(qint64 pid)
{
    QFile status(u"/proc/%1/stat"_s.arg(pid));
    if (!status.open(QIODevice::ReadOnly)) {
        return false;
    }
    const QByteArray line = status.readAll();
    const qsizetype nameEnd = line.lastIndexOf(')');
    return nameEnd >= 0 && line.mid(nameEnd + 2, 1) == "T";
}

// The lock a running copy takes on the folder of its socket before it lets go of its place, held from outside: a
// copy that quits meanwhile waits for it inside its quit, still listening.
class FolderLockHold {
public:
    explicit FolderLockHold(const QString& folder)
        : m_fd(::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
    {
        if (m_fd >= 0 && ::flock(m_fd, LOCK_EX) != 0) {
            release();
        }
    }
    FolderLockHold(const FolderLockHold&) = delete;
    FolderLockHold& operator=(const FolderLockHold&) = delete;
    ~FolderLockHold() { release(); }

    bool isHeld() const { return m_fd >= 0; }
    void release()
    {
        if (m_fd >= 0) {
            ::close(m_fd);
            m_fd = -1;
        }
    }

private:
    int m_fd = -1;
};

// Whether the process waits for the lock on the folder: the kernel lists each waiter with "->" before its lock,
// and names the file by its device and inode.
bool waitsForLock(qint64 pid, const QString& folder)
{
    struct stat status {};
    if (::stat(QFile::encodeName(folder).constData(), &status) != 0) {
        return false;
    }
    QFile table(u"/proc/locks"_s);
    if (!table.open(QIODevice::ReadOnly)) {
        return false;
    }
    // A file of the kernel's has no size: read to its end, not by atEnd().
    const QList<QByteArray> lines = table.readAll().split('\n');
    return std::any_of(lines.begin(), lines.end(), [&](const QByteArray& line) {
        // "1: -> FLOCK  ADVISORY  WRITE 1234 00:2a:5678 0 EOF"
        const QList<QByteArray> fields = line.simplified().split(' ');
        return fields.size() >= 7 && fields[1] == "->" && fields[5] == QByteArray::number(pid)
            && fields[6].split(':').value(2) == QByteArray::number(status.st_ino);
    });
}

TEST(Executable, AStartWhileTheRunningCopyQuitsTakesItsPlace)
{
    nivlet::test::XSession session;
    if (!session.isRunning()) {
        GTEST_SKIP() << "no Xvfb to run an X server";
    }
    ASSERT_TRUE(session.startWindowManager()) << "openbox is missing: tools/install-packages installs it";
    QTemporaryDir home;
    const QProcessEnvironment environment = session.environment(home.path());
    const QString folder = home.filePath(u"run/Nivlet"_s);
    const QString socket = nivlet::SingleInstance::socketPath(home.filePath(u"run"_s), u"demo"_s);
    Copy first(environment, demoNow);
    const qint64 pid = first.process().processId();
    ASSERT_TRUE(waitUntilAnswering(socket, first));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const auto windows = session.windowsOf(pid);
            return std::any_of(windows.begin(), windows.end(),
                [&](const auto& window) { return window.viewable && window.id == session.activeWindow(); });
        },
        90000));

    // The copy is held inside its quit, before it lets go of its place: it waits for the folder's lock, and is
    // stopped there, so that the lock is free for a later start while the copy still listens.
    FolderLockHold lock(folder);
    ASSERT_TRUE(lock.isHeld());
    const auto goOn = qScopeGuard([pid] { ::kill(static_cast<pid_t>(pid), SIGCONT); });
    ASSERT_TRUE(session.key(u"ctrl+q"_s));
    ASSERT_TRUE(QTest::qWaitFor([&] { return waitsForLock(pid, folder); }, 90000)) << "the copy did not quit";
    ASSERT_EQ(::kill(static_cast<pid_t>(pid), SIGSTOP), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return isStopped(pid); }, 90000));
    lock.release();

    // A start reaches it now, and waits for an answer that never comes.
    Copy second(environment, demoNow);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !second.isRunning() || nivlet::test::someoneWaitsIn(folder); }, 90000));
    ASSERT_TRUE(second.isRunning()) << "the later start ended before it reached the quitting copy";

    // The quit goes on without waiting for the later start, which takes the place once it is free.
    ::kill(static_cast<pid_t>(pid), SIGCONT);
    ASSERT_TRUE(first.process().waitForFinished(90000));
    EXPECT_EQ(first.process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(first.process().exitCode(), 0);
    EXPECT_TRUE(waitUntilAnswering(socket, second)) << "the later start did not take the place";
}

} // namespace
