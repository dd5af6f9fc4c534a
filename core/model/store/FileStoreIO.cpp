#include "core/model/store/FileStoreIO.h"

#include "core/model/store/FileStoreError.h"

#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>

namespace nivlet::FileStoreIO {

namespace {

// Closes the descriptor when the scope ends, whichever way it ends.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd)
        : m_fd(fd)
    {
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() { close(); }

    int get() const { return m_fd; }
    bool isOpen() const { return m_fd >= 0; }
    // Reports the close's own failure: for a written file it can be the first sign of a lost write.
    bool close()
    {
        if (m_fd < 0) {
            return true;
        }
        const bool closed = ::close(m_fd) == 0;
        m_fd = -1;
        return closed;
    }

private:
    int m_fd = -1;
};

bool isDirectory(const QByteArray& path)
{
    struct stat status {};
    return ::stat(path.constData(), &status) == 0 && S_ISDIR(status.st_mode);
}

// Creates the folder and its missing parents with mode 0700; an existing folder keeps its mode.
void makeFolder(const QByteArray& folder, const QString& reportedPath)
{
    if (::mkdir(folder.constData(), 0700) == 0) {
        ::chmod(folder.constData(), 0700); // the umask must not take the owner's own rights away
        return;
    }
    const int error = errno;
    if (error == EEXIST) {
        if (isDirectory(folder)) {
            return;
        }
        throw FileStoreError(reportedPath, ENOTDIR);
    }
    if (error != ENOENT) {
        throw FileStoreError(reportedPath, error);
    }
    const qsizetype slash = folder.lastIndexOf('/');
    if (slash <= 0) {
        throw FileStoreError(reportedPath, error);
    }
    makeFolder(folder.left(slash), reportedPath);
    if (::mkdir(folder.constData(), 0700) != 0 && !(errno == EEXIST && isDirectory(folder))) {
        throw FileStoreError(reportedPath, errno);
    }
    ::chmod(folder.constData(), 0700);
}

bool writeAll(int fd, const QByteArray& bytes)
{
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, static_cast<size_t>(left));
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        data += written;
        left -= written;
    }
    return true;
}

// Any failure here is the generic write error: the caller learns that the file could not be written, not why.
void writeTemporary(const QByteArray& temporary, const QByteArray& bytes, const QString& reportedPath)
{
    // O_EXCL and O_NOFOLLOW: whatever survived the removal before (a folder, a planted link) is never written into.
    FileDescriptor file(::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!file.isOpen()) {
        throw FileStoreError::writeFailed(reportedPath, errno);
    }
    // The umask may have narrowed the mode; the file must end up exactly owner read and write.
    const bool written
        = ::fchmod(file.get(), 0600) == 0 && writeAll(file.get(), bytes) && ::fsync(file.get()) == 0 && file.close();
    if (!written) {
        const int cause = errno;
        file.close();
        ::unlink(temporary.constData());
        throw FileStoreError::writeFailed(reportedPath, cause);
    }
}

// Whether link() failed because the file system or the file cannot be hard-linked, rather than because of the
// names involved: these are the failures a copy can stand in for.
bool cannotHardLink(int error)
{
    return error == EPERM || error == EXDEV || error == EMLINK || error == ENOTSUP || error == EOPNOTSUPP;
}

bool copyAll(int from, int to)
{
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t count = ::read(from, buffer, sizeof buffer);
        if (count < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        if (count == 0) {
            return true;
        }
        if (!writeAll(to, QByteArray::fromRawData(buffer, count))) {
            return false;
        }
    }
}

// Makes `copy` a new file (mode 0600) with the bytes of `file`, flushed to disk; a symbolic link is copied as a
// link to the same target, never followed. Answers the errno value of the failure, or 0.
int copyForBackup(const QByteArray& file, const QByteArray& copy)
{
    struct stat status {};
    if (::lstat(file.constData(), &status) != 0) {
        return errno;
    }
    if (S_ISLNK(status.st_mode)) {
        // Some file systems report no size for a link: PATH_MAX holds any target the system accepts.
        QByteArray target(std::max<qsizetype>(status.st_size + 1, PATH_MAX), Qt::Uninitialized);
        const ssize_t length = ::readlink(file.constData(), target.data(), static_cast<size_t>(target.size()));
        if (length < 0) {
            return errno;
        }
        if (length >= target.size()) { // the link changed while being read
            return EAGAIN;
        }
        target.truncate(length);
        return ::symlink(target.constData(), copy.constData()) == 0 ? 0 : errno;
    }
    // O_NONBLOCK: a FIFO at the path must not hang the save; anything but a regular file is refused below.
    FileDescriptor source(::open(file.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!source.isOpen()) {
        return errno;
    }
    if (::fstat(source.get(), &status) != 0) {
        return errno;
    }
    if (!S_ISREG(status.st_mode)) {
        return EINVAL;
    }
    FileDescriptor target(::open(copy.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!target.isOpen()) {
        return errno;
    }
    if (::fchmod(target.get(), 0600) == 0 && copyAll(source.get(), target.get()) && ::fsync(target.get()) == 0
        && target.close()) {
        return 0;
    }
    const int error = errno != 0 ? errno : EIO;
    target.close();
    ::unlink(copy.constData());
    return error;
}

// Makes a second name for the current file, for the backup that is put in place once the file has been replaced:
// until then the old backup stays, so a save that fails never costs the older generation.
void stageBackup(const QByteArray& file, const QByteArray& staging, const QString& reportedPath)
{
    ::unlink(staging.constData()); // a leftover of an interrupted save; a failure shows in the next step
    // A hard link keeps the previous file under the staging name while the final rename swaps the name to the
    // new file, so the name never points at a partial file. A symbolic link is linked as itself: the file it
    // points to is neither copied nor written.
    if (::link(file.constData(), staging.constData()) != 0) {
        const int error = errno;
        if (!cannotHardLink(error)) {
            throw FileStoreError(reportedPath, error);
        }
        if (const int copyError = copyForBackup(file, staging)) {
            throw FileStoreError(reportedPath, copyError);
        }
    }
}

bool isDirectoryItself(const QByteArray& path)
{
    struct stat status {};
    return ::lstat(path.constData(), &status) == 0 && S_ISDIR(status.st_mode);
}

// Makes the renames durable; a folder that cannot be synced has still been written, so failures are ignored.
void syncFolder(const QByteArray& folder)
{
    FileDescriptor directory(::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (directory.isOpen()) {
        ::fsync(directory.get());
    }
}

} // namespace

std::optional<QByteArray> read(const QString& path)
{
    const QByteArray file = QFile::encodeName(path);
    struct stat status {};
    if (::stat(file.constData(), &status) != 0) {
        if (errno == ENOENT || errno == ENOTDIR) {
            return std::nullopt;
        }
        throw FileStoreError(path, errno);
    }
    // O_NONBLOCK: a FIFO planted at the path must not hang the open; it is refused below.
    FileDescriptor descriptor(::open(file.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!descriptor.isOpen()) {
        throw FileStoreError(path, errno);
    }
    if (::fstat(descriptor.get(), &status) != 0) {
        throw FileStoreError(path, errno);
    }
    if (!S_ISREG(status.st_mode)) {
        throw FileStoreError(path, S_ISDIR(status.st_mode) ? EISDIR : EINVAL);
    }
    if (status.st_size > maximumFileSize) {
        throw FileStoreError(path, EFBIG);
    }

    QByteArray bytes;
    bytes.reserve(static_cast<qsizetype>(status.st_size));
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t count = ::read(descriptor.get(), buffer, sizeof buffer);
        if (count < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw FileStoreError(path, errno);
        }
        if (count == 0) {
            return bytes;
        }
        if (bytes.size() + count > maximumFileSize) { // the file grew while being read
            throw FileStoreError(path, EFBIG);
        }
        bytes.append(buffer, count);
    }
}

void write(const QString& path, const QByteArray& bytes, bool keepBackup)
{
    const QByteArray file = QFile::encodeName(QFileInfo(path).absoluteFilePath());
    const QByteArray folder = file.left(file.lastIndexOf('/'));
    const QByteArray temporary = file + ".tmp";
    const QByteArray backup = file + ".bak";

    makeFolder(folder.isEmpty() ? QByteArray("/") : folder, path);
    ::unlink(temporary.constData()); // a leftover of an interrupted save; a failure shows in the next step
    writeTemporary(temporary, bytes, path);

    struct stat status {};
    const bool backUp = keepBackup && ::stat(file.constData(), &status) == 0;
    const QByteArray staging = backup + ".tmp";
    if (backUp) {
        // Refuse before anything is replaced: a failed save must leave the file and the backup as they were.
        if (S_ISDIR(status.st_mode) || isDirectoryItself(backup)) {
            throw FileStoreError(path, EISDIR);
        }
        stageBackup(file, staging, path);
    }
    if (::rename(temporary.constData(), file.constData()) != 0) {
        const int error = errno;
        if (backUp) {
            ::unlink(staging.constData());
        }
        throw FileStoreError(path, error);
    }
    if (backUp) {
        // The value is saved: a backup that cannot take its name leaves the older one, which is no reason to report
        // the save as failed. Renaming one name of a file over another of the same file succeeds and changes
        // nothing, so the staging name is removed either way.
        ::rename(staging.constData(), backup.constData());
        ::unlink(staging.constData());
    }
    syncFolder(folder);
}

} // namespace nivlet::FileStoreIO
