#include "core/model/store/StoreLock.h"

#include "core/model/store/FileStoreError.h"
#include "core/model/store/FileStoreIO.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace nivlet {

namespace {

struct Holding {
    int fd = -1;
    int holders = 0;
};

// The lock files this thread holds. A second flock of the same file in one process through a descriptor of its own
// would wait for the first forever.
QHash<QByteArray, Holding>& heldHere()
{
    thread_local QHash<QByteArray, Holding> held;
    return held;
}

bool sameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// A descriptor that holds the lock on the file now at `path`, or -1.
int lockFile(const QByteArray& path)
{
    for (;;) {
        const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0600);
        if (fd < 0) {
            return -1;
        }
        int locked = -1;
        do {
            locked = ::flock(fd, LOCK_EX);
        } while (locked != 0 && errno == EINTR);
        struct stat held {};
        struct stat named {};
        if (locked != 0 || ::fstat(fd, &held) != 0) {
            ::close(fd);
            return -1;
        }
        // The holder before removed the file when it let go: the lock is then on a file nobody else will find.
        if (::lstat(path.constData(), &named) == 0 && sameFile(held, named)) {
            return fd;
        }
        ::close(fd);
    }
}

} // namespace

StoreLock::StoreLock(const QString& storePath)
    : m_path(QFile::encodeName(FileStoreIO::resolvedPath(storePath) + QStringLiteral(".lock")))
{
    auto& held = heldHere();
    if (const auto found = held.find(m_path); found != held.end()) {
        ++found->holders;
        m_held = true;
        return;
    }
    // The store's own folder, as a save makes it; never the folder of a link's target, which a save does not make
    // either.
    try {
        FileStoreIO::makeFolder(QFileInfo(QFileInfo(storePath).absoluteFilePath()).path());
    } catch (const FileStoreError&) {
        return; // the write that follows meets the same obstacle and reports it
    }
    const int fd = lockFile(m_path);
    if (fd >= 0) {
        held.insert(m_path, { fd, 1 });
        m_held = true;
    }
}

StoreLock::~StoreLock()
{
    if (!m_held) {
        return;
    }
    auto& held = heldHere();
    const auto found = held.find(m_path);
    if (found == held.end() || --found->holders > 0) {
        return;
    }
    const int fd = found->fd;
    held.erase(found);
    // Removed while still held: a writer waiting on this file finds it gone once it has the lock, and tries again.
    ::unlink(m_path.constData());
    ::flock(fd, LOCK_UN);
    ::close(fd);
}

} // namespace nivlet
