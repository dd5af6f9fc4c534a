/*
 * Claims a place through SingleInstance inside a temporary runtime folder, then checks the result
 * from outside: the modes of the files on disk, the answers a client gets over the Unix socket,
 * and the number of showRequested signals. A claim comes before a request, because it is the claim
 * that puts a listening socket at the path. Several tests first set up what a claim has to cope
 * with, such as a leftover socket, a copy that is stopping or a folder open to others.
 */
#include "app/shell/SingleInstance.h"

#include "tests/app/shell/RunningCopyRequest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <optional>

namespace nivlet {
namespace {

using namespace Qt::Literals::StringLiterals;

// The kind of file and permission bits at the path, not following a link.
mode_t statusOf(const QString& path)
{
    // A path that cannot be read gives 0, which is no file type, so a missing file fails the
    // S_ISSOCK checks.
    struct stat status {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_mode : 0;
}

// Each test gets its own temporary folder, so no socket or folder mode carries over from one test
// to the next.
class SingleInstanceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(QDir().mkdir(runtime()));
        // Sets the mode outright instead of leaving it to the umask: with a folder that others may
        // enter, claim() returns unguarded and the tests that expect running would fail.
        ASSERT_EQ(::chmod(QFile::encodeName(runtime()).constData(), 0700), 0);
    }

    QString runtime() const { return m_dir.filePath(u"run"_s); }
    QString socketPath() const { return SingleInstance::socketPath(runtime(), u"main"_s); }

private:
    QTemporaryDir m_dir;
};

TEST_F(SingleInstanceTest, TheRunningCopyListensPrivatelyAndAnswersOnlyTheOneRequest)
{
    SingleInstance instance(u"main"_s, runtime());
    ASSERT_EQ(instance.claim(), SingleInstance::Claim::running);
    // Nothing here made this folder, so the claim did. The comparison covers the file type and all
    // permission bits, so 0750 or a link would fail.
    EXPECT_EQ(statusOf(runtime() + u"/Nivlet"_s), S_IFDIR | 0700);
    EXPECT_TRUE(S_ISSOCK(statusOf(socketPath())));
    // A missing file's 0 would pass this check too; the socket check above rules that out.
    EXPECT_EQ(statusOf(socketPath()) & 077, 0u);
    QSignalSpy shown(&instance, &SingleInstance::showRequested);

    // The last case repeats the first, to show that the copy still answers after refusing four
    // requests.
    const std::pair<QByteArray, QByteArray> cases[] = {
        { "show\n", "ok\n" },
        { "SHOW\n", "" },
        { "show\nshow\n", "" }, // nothing after the request
        { "open /etc/passwd\n", "" },
        { "show me\n", "" },
        { "show\n", "ok\n" },
    };
    int requests = 0;
    for (const auto& [request, answer] : cases) {
        EXPECT_EQ(test::askRunningCopy(socketPath(), request), answer) << request.toStdString();
        // Only an answered request may raise the signal, so the expected count stays at 1 through
        // the refused cases and ends at 2.
        requests += answer.isEmpty() ? 0 : 1;
        EXPECT_EQ(shown.count(), requests) << request.toStdString();
    }
}

TEST_F(SingleInstanceTest, ASocketLeftByACrashedCopyIsTakenOver)
{
    // A socket that nothing listens on, as a copy that was killed leaves it.
    ASSERT_TRUE(QDir().mkdir(runtime() + u"/Nivlet"_s));
    ASSERT_EQ(::chmod(QFile::encodeName(runtime() + u"/Nivlet"_s).constData(), 0700), 0);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    const QByteArray path = QFile::encodeName(socketPath());
    // Copying one byte less than the array holds keeps the final zero from the initialisation, so
    // the path stays terminated.
    std::strncpy(address.sun_path, path.constData(), sizeof address.sun_path - 1);
    // Binding creates the socket file, and closing the descriptor does not remove it. As listen()
    // is never called, a connection to it is refused.
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(fd);
    ASSERT_TRUE(S_ISSOCK(statusOf(socketPath())));

    SingleInstance instance(u"main"_s, runtime());
    ASSERT_EQ(instance.claim(), SingleInstance::Claim::running);
    QSignalSpy shown(&instance, &SingleInstance::showRequested);
    EXPECT_EQ(test::askRunningCopy(socketPath(), "show\n"), "ok\n");
    EXPECT_EQ(shown.count(), 1);
}

TEST_F(SingleInstanceTest, KindsOfRunKeepApartAndAnEndedCopyRemovesItsSocket)
{
    {
        // Both copies are alive at once, and both end with this block, before the paths are
        // checked.
        SingleInstance main(u"main"_s, runtime());
        SingleInstance demo(u"demo"_s, runtime());
        EXPECT_EQ(main.claim(), SingleInstance::Claim::running);
        EXPECT_EQ(demo.claim(), SingleInstance::Claim::running);
    }
    EXPECT_FALSE(QFile::exists(socketPath()));
    EXPECT_FALSE(QFile::exists(SingleInstance::socketPath(runtime(), u"demo"_s)));
}

TEST_F(SingleInstanceTest, AStartThatACopyOnItsWayOutHangsUpOnTakesThePlace)
{
    // The copy's event loop has ended: the start's connection waits unanswered in its queue.
    SingleInstance quitting(u"main"_s, runtime());
    ASSERT_EQ(quitting.claim(), SingleInstance::Claim::running);
    // Stays empty if the thread never finishes its claim, which then fails the comparison. The
    // thread writes it, so it is read only after wait() has succeeded.
    std::optional<SingleInstance::Claim> later;
    std::unique_ptr<QThread> start(QThread::create([&] {
        SingleInstance instance(u"main"_s, runtime());
        later = instance.claim();
    }));
    start->start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return test::someoneWaitsIn(runtime() + u"/Nivlet"_s); }, 10000));

    // Stopping takes the folder's lock, which the waiting start does not hold; the start then takes the place.
    quitting.stopListening();
    ASSERT_TRUE(start->wait(10000));
    EXPECT_EQ(later, SingleInstance::Claim::running);
}

TEST_F(SingleInstanceTest, AnEndingCopyLeavesTheSocketOfAnotherInItsPlace)
{
    // Held by pointer so that it can be ended while the second copy is still running.
    auto first = std::make_unique<SingleInstance>(u"main"_s, runtime());
    ASSERT_EQ(first->claim(), SingleInstance::Claim::running);
    // Its socket is removed behind its back, and a later start finds the place empty.
    ASSERT_TRUE(QFile::remove(socketPath()));
    SingleInstance second(u"main"_s, runtime());
    ASSERT_EQ(second.claim(), SingleInstance::Claim::running);
    QSignalSpy shown(&second, &SingleInstance::showRequested);

    // The path now names the second copy's socket, so removing whatever lies there would cut that
    // copy off.
    first.reset();
    EXPECT_EQ(test::askRunningCopy(socketPath()), "ok\n");
    EXPECT_EQ(shown.count(), 1);
}

TEST_F(SingleInstanceTest, WithoutAPrivateRuntimeFolderTheCopyRunsUnguarded)
{
    struct Case {
        const char* what;
        QString runtime;
        std::function<void()> prepare;
    };
    const QString open = runtime() + u"/open"_s;
    const QString linked = runtime() + u"/linked"_s;
    const QString sharedInside = runtime() + u"/shared-inside"_s;
    // Each case has one reason to be refused: the link, for example, leads to a folder that is
    // itself 0700.
    const Case cases[] = {
        { "no runtime folder named", QString(), [] {} },
        { "a missing folder", runtime() + u"/missing"_s, [] {} },
        { "a folder others may enter", open,
            [&] {
                QDir().mkdir(open);
                ::chmod(QFile::encodeName(open).constData(), 0755);
            } },
        { "a link to a private folder", linked, [&] { QFile::link(runtime(), linked); } },
        { "a program folder others may enter", sharedInside,
            [&] {
                QDir().mkpath(sharedInside + u"/Nivlet"_s);
                ::chmod(QFile::encodeName(sharedInside).constData(), 0700);
                ::chmod(QFile::encodeName(sharedInside + u"/Nivlet"_s).constData(), 0777);
            } },
    };
    for (const auto& c : cases) {
        // Runs just before its own claim, since building the table only stores the paths and
        // functions.
        c.prepare();
        SingleInstance instance(u"main"_s, c.runtime);
        EXPECT_EQ(instance.claim(), SingleInstance::Claim::unguarded) << c.what;
    }
    // A missing runtime folder is not created by the claim.
    EXPECT_FALSE(QFile::exists(runtime() + u"/missing"_s));
}

TEST_F(SingleInstanceTest, AnotherUserIsNotAnswered)
{
    if (::geteuid() != 0) {
        GTEST_SKIP() << "only root can act as another user";
    }
    SingleInstance instance(u"main"_s, runtime());
    ASSERT_EQ(instance.claim(), SingleInstance::Claim::running);
    QSignalSpy shown(&instance, &SingleInstance::showRequested);
    // Opened up after the claim, so that the other user reaches the socket at all.
    for (const QString& path : { QFileInfo(runtime()).path(), runtime(), runtime() + u"/Nivlet"_s, socketPath() }) {
        // Connecting needs search permission on every folder along the path and write permission
        // on the socket itself.
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0777), 0);
    }

    // Encoded before the fork, because the child must not allocate memory.
    const QByteArray path = QFile::encodeName(socketPath());
    const pid_t child = ::fork();
    if (child == 0) {
        // Only system calls here: the child of a threaded process.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) {
            ::_exit(3);
        }
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.constData(), sizeof address.sun_path - 1);
        if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            ::_exit(4);
        }
        // Not answered, however that shows: the copy may hang up before the request is written, as it reads, or
        // after it. Only an answer fails.
        if (::send(fd, "show\n", 5, MSG_NOSIGNAL) != 5) {
            ::_exit(0);
        }
        // An end of file or a read error counts as unanswered and exits with 0; a single byte
        // received exits with 1.
        char answer[8];
        ::_exit(::read(fd, answer, sizeof answer) > 0 ? 1 : 0);
    }
    ASSERT_GT(child, 0);
    int status = 0;
    // Polls without blocking, so that this thread's events are still handled while the child
    // connects.
    ASSERT_TRUE(QTest::qWaitFor([&] { return ::waitpid(child, &status, WNOHANG) == child; }, 10000));
    ASSERT_TRUE(WIFEXITED(status));
    // 1 means the child was answered, 3 that it could not change user, and 4 that it could not
    // connect, so a setup failure does not pass as a refusal.
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(shown.count(), 0);
}

} // namespace
} // namespace nivlet
