#include "app/shell/SingleInstance.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QLocalSocket>
#include <QLoggingCategory>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QTimer>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <optional>
#include <thread>

namespace nivlet {

namespace {

Q_LOGGING_CATEGORY(instanceLog, "nivlet.instance")

using namespace std::chrono_literals;

// The whole exchange: a later start sends the request, the running copy answers and closes.
const QByteArray showRequest = QByteArrayLiteral("show\n");
const QByteArray shownAnswer = QByteArrayLiteral("ok\n");
// A running copy answers from its event loop; one that has not within this time is taken to hang.
constexpr auto answerTimeout = 10s;
// A connection that has not sent its request by then is dropped.
constexpr auto requestTimeout = 5s;
// Between two looks at a place whose copy is busy or on its way out.
constexpr auto retryPause = 20ms;

QString folderOf(const QString& runtimeFolder)
{
    return runtimeFolder + QStringLiteral("/Nivlet");
}

// A folder of this user's that no one else may enter or list, itself and not a link to one.
bool isPrivateFolder(const QString& path)
{
    struct stat status {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 && S_ISDIR(status.st_mode)
        && status.st_uid == ::geteuid() && (status.st_mode & 077) == 0;
}

// Holds the folder's lock while a start looks for the running copy and takes its place, and while the running copy
// gives it up, so that two starts never both take the place, nor does an ending copy remove its successor's socket.
// Nothing is waited for under it: a start lets go of it before it waits for an answer, so a copy that quits never
// waits on a later start. The kernel drops the lock with the process, so a crash leaves nothing behind that counts.
class FolderLock {
public:
    explicit FolderLock(const QString& folder)
        : m_fd(::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC))
    {
        while (m_fd >= 0 && ::flock(m_fd, LOCK_EX) != 0 && errno == EINTR) { }
    }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    ~FolderLock()
    {
        if (m_fd >= 0) {
            ::close(m_fd); // releases the lock
        }
    }

private:
    int m_fd = -1;
};

bool isSameUser(int descriptor)
{
    struct ucred peer {};
    socklen_t length = sizeof peer;
    return ::getsockopt(descriptor, SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0 && peer.uid == ::geteuid();
}

// The socket's address, absent for a path too long for one.
std::optional<sockaddr_un> addressOf(const QByteArray& path)
{
    sockaddr_un address {};
    if (path.size() >= qsizetype(sizeof address.sun_path)) {
        return std::nullopt;
    }
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), path.size());
    return address;
}

struct Reach {
    enum Kind {
        nobody, // nothing listens there: a socket left by a crash, or none
        connected, // a copy took the connection (in its queue at least)
        busy, // a copy listens but its queue is full
    } kind
        = nobody;
    int descriptor = -1; // the connection, for `connected`
};

// Connects to the copy listening at `path`, without waiting for it.
Reach reachRunningCopy(const QByteArray& path)
{
    const std::optional<sockaddr_un> address = addressOf(path);
    const int descriptor = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (!address || descriptor < 0) {
        if (descriptor >= 0) {
            ::close(descriptor);
        }
        return {};
    }
    int result = 0;
    do {
        result = ::connect(descriptor, reinterpret_cast<const sockaddr*>(&*address), sizeof *address);
    } while (result != 0 && errno == EINTR);
    if (result == 0) {
        return { Reach::connected, descriptor };
    }
    const int error = errno;
    ::close(descriptor);
    return { error == EAGAIN ? Reach::busy : Reach::nobody, -1 };
}

enum class Answer {
    shown,
    hungUp, // the connection ended unanswered: the copy is on its way out
    none, // nothing came in time, or something else than the answer
};

// Asks the copy at the other end of the connection to show its main window, and waits for its answer.
Answer ask(int descriptor, const QDeadlineTimer& deadline)
{
    QLocalSocket socket;
    if (!socket.setSocketDescriptor(descriptor, QLocalSocket::ConnectedState)) {
        ::close(descriptor);
        return Answer::hungUp;
    }
    socket.write(showRequest);
    QByteArray answer;
    while (answer.size() < shownAnswer.size()) {
        if (!socket.waitForReadyRead(static_cast<int>(std::max<qint64>(1, deadline.remainingTime())))) {
            return socket.error() == QLocalSocket::SocketTimeoutError ? Answer::none : Answer::hungUp;
        }
        answer += socket.read(shownAnswer.size() - answer.size());
    }
    return answer == shownAnswer ? Answer::shown : Answer::none;
}

} // namespace

SingleInstance::SingleInstance(QString name, QString runtimeFolder, QObject* parent)
    : QObject(parent)
    , m_name(std::move(name))
    , m_runtimeFolder(std::move(runtimeFolder))
{
}

SingleInstance::~SingleInstance()
{
    stopListening();
}

QString SingleInstance::defaultRuntimeFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
}

QString SingleInstance::socketPath(const QString& runtimeFolder, const QString& name)
{
    return folderOf(runtimeFolder) + u'/' + name;
}

SingleInstance::Claim SingleInstance::claim()
{
    const QString folder = folderOf(m_runtimeFolder);
    // Only the user may reach the socket: a runtime folder that others can enter is no place for it.
    bool isPrivate = !m_runtimeFolder.isEmpty() && isPrivateFolder(m_runtimeFolder);
    if (isPrivate) {
        const QByteArray encodedFolder = QFile::encodeName(folder);
        if (::mkdir(encodedFolder.constData(), 0700) == 0) {
            ::chmod(encodedFolder.constData(), 0700); // whatever the umask took away
        }
        isPrivate = isPrivateFolder(folder);
    }
    if (!isPrivate) {
        qCWarning(instanceLog,
            "No private runtime folder at \"%s\" for the socket that keeps this program to one copy; "
            "this copy runs on its own.",
            qUtf8Printable(m_runtimeFolder));
        return Claim::unguarded;
    }
    const QString path = socketPath(m_runtimeFolder, m_name);
    const QByteArray encodedPath = QFile::encodeName(path);
    // A copy that quits hangs up on the starts it has not answered and lets go of the place: such a start comes
    // again and finds it free.
    const QDeadlineTimer deadline(answerTimeout);
    for (;;) {
        Reach reach;
        {
            const FolderLock lock(folder);
            reach = reachRunningCopy(encodedPath);
            if (reach.kind == Reach::nobody) {
                return listen(path) ? Claim::running : Claim::unguarded;
            }
        }
        if (reach.kind == Reach::connected) {
            const Answer answer = ask(reach.descriptor, deadline);
            if (answer != Answer::hungUp) {
                return answer == Answer::shown ? Claim::shown : Claim::unanswered;
            }
        }
        if (deadline.hasExpired()) {
            return Claim::unanswered;
        }
        std::this_thread::sleep_for(retryPause);
    }
}

bool SingleInstance::listen(const QString& path)
{
    const QByteArray encoded = QFile::encodeName(path);
    const std::optional<sockaddr_un> address = addressOf(encoded);
    // What lies at the path answers nobody: a socket left by a crash.
    ::unlink(encoded.constData());
    const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    struct stat status {};
    if (!address || listener < 0 || ::bind(listener, reinterpret_cast<const sockaddr*>(&*address), sizeof *address) != 0
        || ::chmod(encoded.constData(), 0600) != 0 || ::listen(listener, SOMAXCONN) != 0
        || ::lstat(encoded.constData(), &status) != 0) {
        qCWarning(instanceLog, "Cannot listen at %s (%s); this copy runs on its own.", qUtf8Printable(path),
            address ? std::strerror(errno) : "the path is too long");
        if (listener >= 0) {
            ::close(listener);
        }
        return false;
    }
    m_listener = listener;
    m_device = status.st_dev;
    m_inode = status.st_ino;
    m_notifier = new QSocketNotifier(listener, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &SingleInstance::acceptConnections);
    // Once the event loop has ended, nothing would answer.
    if (QCoreApplication* application = QCoreApplication::instance()) {
        connect(application, &QCoreApplication::aboutToQuit, this, &SingleInstance::stopListening);
    }
    return true;
}

void SingleInstance::stopListening()
{
    if (m_listener < 0) {
        return;
    }
    const QString path = socketPath(m_runtimeFolder, m_name);
    const FolderLock lock(folderOf(m_runtimeFolder));
    delete m_notifier;
    m_notifier = nullptr;
    // The starts in the queue and those taken but not answered see their connection end, and come again.
    ::close(m_listener);
    m_listener = -1;
    for (QLocalSocket* client : findChildren<QLocalSocket*>()) {
        client->abort();
    }
    // Only this copy's own socket: one in its place was made by a copy that found the path empty.
    const QByteArray encoded = QFile::encodeName(path);
    struct stat status {};
    if (::lstat(encoded.constData(), &status) == 0 && status.st_dev == m_device && status.st_ino == m_inode) {
        ::unlink(encoded.constData());
    }
}

void SingleInstance::acceptConnections()
{
    for (;;) {
        const int descriptor = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (descriptor < 0) {
            if (errno == EINTR) {
                continue;
            }
            return;
        }
        if (!isSameUser(descriptor)) {
            ::close(descriptor);
            continue;
        }
        auto* client = new QLocalSocket(this);
        if (!client->setSocketDescriptor(descriptor, QLocalSocket::ConnectedState)) {
            ::close(descriptor);
            delete client;
            continue;
        }
        connect(client, &QLocalSocket::disconnected, client, &QObject::deleteLater);
        QTimer::singleShot(requestTimeout, client, [client] { client->abort(); });
        connect(client, &QLocalSocket::readyRead, this, [this, client] { readRequest(client); });
    }
}

void SingleInstance::readRequest(QLocalSocket* client)
{
    if (client->bytesAvailable() < showRequest.size()) {
        return;
    }
    // The one request, exactly; anything else ends the connection unanswered.
    if (client->read(showRequest.size()) != showRequest || client->bytesAvailable() > 0) {
        client->abort();
        return;
    }
    client->write(shownAnswer);
    client->disconnectFromServer(); // after the answer has gone out
    Q_EMIT showRequested();
}

} // namespace nivlet
