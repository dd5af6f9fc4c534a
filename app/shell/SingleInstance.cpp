#include "app/shell/SingleInstance.h"

#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLoggingCategory>
#include <QStandardPaths>
#include <QTimer>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <optional>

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
// The kernel drops the lock with the process, so a crash leaves nothing behind that counts.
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

bool isSameUser(qintptr descriptor)
{
    struct ucred peer {};
    socklen_t length = sizeof peer;
    return ::getsockopt(static_cast<int>(descriptor), SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0
        && peer.uid == ::geteuid();
}

// Asks the copy listening at `path` to show its main window. Absent when nothing listens there.
std::optional<SingleInstance::Claim> askRunningCopy(const QString& path)
{
    QLocalSocket socket;
    socket.connectToServer(path);
    const int timeout = static_cast<int>(std::chrono::milliseconds(answerTimeout).count());
    if (!socket.waitForConnected(timeout)) {
        // Nothing there, or a socket that a crashed copy left: the place is free. A listener too busy to take the
        // connection still holds it.
        if (socket.error() == QLocalSocket::SocketTimeoutError) {
            return SingleInstance::Claim::unanswered;
        }
        return std::nullopt;
    }
    socket.write(showRequest);
    QByteArray answer;
    while (answer.size() < shownAnswer.size() && socket.waitForReadyRead(timeout)) {
        answer += socket.read(shownAnswer.size() - answer.size());
    }
    return answer == shownAnswer ? SingleInstance::Claim::shown : SingleInstance::Claim::unanswered;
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
    if (m_server) {
        const FolderLock lock(folderOf(m_runtimeFolder));
        m_server->close(); // removes the socket
    }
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
    const FolderLock lock(folder);
    const QString path = socketPath(m_runtimeFolder, m_name);
    if (const auto asked = askRunningCopy(path)) {
        return *asked;
    }
    QLocalServer::removeServer(path);
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(path)) {
        qCWarning(instanceLog, "Cannot listen at %s (%s); this copy runs on its own.", qUtf8Printable(path),
            qUtf8Printable(m_server->errorString()));
        delete m_server;
        m_server = nullptr;
        return Claim::unguarded;
    }
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::acceptConnections);
    return Claim::running;
}

void SingleInstance::acceptConnections()
{
    while (QLocalSocket* client = m_server->nextPendingConnection()) {
        connect(client, &QLocalSocket::disconnected, client, &QObject::deleteLater);
        if (!isSameUser(client->socketDescriptor())) {
            client->abort();
            client->deleteLater();
            continue;
        }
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
