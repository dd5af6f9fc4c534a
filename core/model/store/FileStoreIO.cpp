#include "core/model/store/FileStoreIO.h"

#include "core/model/store/FileStoreError.h"
#include "core/model/store/StoreLock.h"

#include <QFile>
#include <QFileInfo>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <utility>

namespace nivlet::FileStoreIO {

namespace {

// Closes the descriptor when the scope ends, whichever way it ends.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd)
        : m_fd(fd)
    {
    }
    FileDescriptor(FileDescriptor&& other) noexcept
        : m_fd(std::exchange(other.m_fd, -1))
    {
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    FileDescriptor& operator=(FileDescriptor&&) = delete;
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

void makeFolders(const QByteArray& folder, const QString& reportedPath)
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
    makeFolders(folder.left(slash), reportedPath);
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

constexpr int randomLength = 6;
const QByteArray temporarySuffix = QByteArrayLiteral(".tmp");

// Writes the bytes to a new file of its own beside `file` (mode 0600), flushed to disk, and gives its name. Any
// failure here is the generic write error: the caller learns that the file could not be written, not why.
QByteArray writeTemporary(const QByteArray& file, const QByteArray& bytes, const QString& reportedPath)
{
    QByteArray temporary = file + '.' + QByteArray(randomLength, 'X') + temporarySuffix;
    // A new name that nothing else had (O_EXCL), so a leftover, a planted link or another writer's file is never
    // written into.
    FileDescriptor descriptor(::mkostemps(temporary.data(), static_cast<int>(temporarySuffix.size()), O_CLOEXEC));
    if (!descriptor.isOpen()) {
        throw FileStoreError::writeFailed(reportedPath, errno);
    }
    // The umask may have narrowed the mode; the file must end up exactly owner read and write.
    const bool written = ::fchmod(descriptor.get(), 0600) == 0 && writeAll(descriptor.get(), bytes)
        && ::fsync(descriptor.get()) == 0 && descriptor.close();
    if (!written) {
        const int cause = errno;
        descriptor.close();
        ::unlink(temporary.constData());
        throw FileStoreError::writeFailed(reportedPath, cause);
    }
    return temporary;
}

// The name under which the backup waits for its turn: the temporary file's random part after ".bak", so it is as
// much the write's own as the temporary file is.
QByteArray stagingName(const QByteArray& file, const QByteArray& temporary)
{
    const QByteArray random = temporary.mid(file.size() + 1, randomLength);
    return file + QByteArrayLiteral(".bak.") + random + temporarySuffix;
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

// Opens the regular file at the path, following links, with `flags` added to a read or write open. Anything else
// is refused as not a regular file without being waited on: O_NONBLOCK keeps a FIFO from holding the open until
// its other end comes (a FIFO without a reader fails the open at once with ENXIO).
FileDescriptor openRegular(const QByteArray& file, int flags, const QString& reportedPath)
{
    FileDescriptor descriptor(::open(file.constData(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666));
    if (!descriptor.isOpen()) {
        const int error = errno;
        if (error == EISDIR || error == ENXIO) {
            throw FileStoreError::notRegularFile(reportedPath, error == EISDIR);
        }
        throw FileStoreError(reportedPath, error);
    }
    struct stat status {};
    if (::fstat(descriptor.get(), &status) != 0) {
        throw FileStoreError(reportedPath, errno);
    }
    if (!S_ISREG(status.st_mode)) {
        throw FileStoreError::notRegularFile(reportedPath, S_ISDIR(status.st_mode));
    }
    return descriptor;
}

// Removes the entries of the folder, links as themselves, whose names `picked` chooses and, with `before`, that were
// last changed before then; folders stay. Failures are ignored.
void removeEntries(const QByteArray& folder, const std::function<bool(const QByteArray&)>& picked,
    std::optional<std::time_t> before = std::nullopt)
{
    DIR* directory = ::opendir(folder.isEmpty() ? "/" : folder.constData());
    if (!directory) {
        return;
    }
    while (const dirent* entry = ::readdir(directory)) {
        const QByteArray name(entry->d_name);
        if (name == "." || name == ".." || !picked(name)) {
            continue;
        }
        const QByteArray path = folder + '/' + name;
        struct stat status {};
        if (::lstat(path.constData(), &status) == 0 && !S_ISDIR(status.st_mode)
            && (!before || status.st_mtime < *before)) {
            ::unlink(path.constData());
        }
    }
    ::closedir(directory);
}

} // namespace

QString resolvedPath(const QString& path)
{
    const QByteArray given = QFile::encodeName(QFileInfo(path).absoluteFilePath());
    QByteArray current = given;
    // As many links as the system itself follows in one path.
    for (int hop = 0; hop < 40; ++hop) {
        struct stat status {};
        if (::lstat(current.constData(), &status) != 0) {
            return QFile::decodeName(current); // nothing yet: a save creates it, beside the link's target
        }
        if (S_ISREG(status.st_mode)) {
            return QFile::decodeName(current);
        }
        if (!S_ISLNK(status.st_mode)) {
            return QFile::decodeName(given); // not a store: the name itself is written over, as without a link
        }
        QByteArray target(PATH_MAX, Qt::Uninitialized);
        const ssize_t length = ::readlink(current.constData(), target.data(), static_cast<size_t>(target.size()));
        if (length < 0 || length >= target.size()) {
            return QFile::decodeName(given);
        }
        target.truncate(length);
        current = target.startsWith('/') ? target : current.left(current.lastIndexOf('/') + 1) + target;
    }
    return QFile::decodeName(given); // links in a loop lead to no store either
}

void makeFolder(const QString& folder)
{
    const QByteArray name = QFile::encodeName(QFileInfo(folder).absoluteFilePath());
    makeFolders(name.isEmpty() ? QByteArray("/") : name, folder);
}

std::optional<QByteArray> read(const QString& path, qint64 sizeLimit)
{
    const QByteArray file = QFile::encodeName(path);
    struct stat status {};
    if (::stat(file.constData(), &status) != 0) {
        if (errno == ENOENT || errno == ENOTDIR) {
            return std::nullopt;
        }
        throw FileStoreError(path, errno);
    }
    FileDescriptor descriptor = openRegular(file, O_RDONLY, path);
    if (::fstat(descriptor.get(), &status) != 0) {
        throw FileStoreError(path, errno);
    }
    if (status.st_size > sizeLimit) {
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
        if (bytes.size() + count > sizeLimit) { // the file grew while being read
            throw FileStoreError(path, EFBIG);
        }
        bytes.append(buffer, count);
    }
}

void write(const QString& path, const QByteArray& bytes, bool keepBackup)
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    const QByteArray given = QFile::encodeName(absolute);
    makeFolders(given.left(std::max<qsizetype>(given.lastIndexOf('/'), 1)), path);
    const QString resolved = resolvedPath(absolute);
    const QByteArray file = QFile::encodeName(resolved);
    const QByteArray folder = file.left(file.lastIndexOf('/'));
    const QByteArray backup = file + ".bak";

    const StoreLock lock(absolute);
    if (lock.isHeld()) {
        // Every writer holds the lock while its temporary files exist: the ones found now are leftovers of writes
        // that were ended midway.
        const QByteArray start = file.mid(folder.size() + 1) + '.';
        removeEntries(folder,
            [&](const QByteArray& entry) { return entry.startsWith(start) && entry.endsWith(temporarySuffix); });
    }
    const QByteArray temporary = writeTemporary(file, bytes, path);

    struct stat status {};
    const bool backUp = keepBackup && ::stat(file.constData(), &status) == 0;
    const QByteArray staging = stagingName(file, temporary);
    if (backUp) {
        // Refuse before anything is replaced: a failed save must leave the file and the backup as they were.
        if (S_ISDIR(status.st_mode) || isDirectoryItself(backup)) {
            ::unlink(temporary.constData());
            throw FileStoreError(path, EISDIR);
        }
        try {
            stageBackup(file, staging, path);
        } catch (const FileStoreError&) {
            ::unlink(temporary.constData());
            throw;
        }
    }
    if (::rename(temporary.constData(), file.constData()) != 0) {
        const int error = errno;
        ::unlink(temporary.constData());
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
    syncFolder(folder.isEmpty() ? QByteArray("/") : folder);
}

void overwrite(const QString& path, const QByteArray& bytes)
{
    FileDescriptor descriptor = openRegular(QFile::encodeName(path), O_WRONLY | O_CREAT, path);
    // Only now that it is known to be a regular file does the old content go. The close's own failure can be the
    // first sign of a lost write.
    if (::ftruncate(descriptor.get(), 0) != 0 || !writeAll(descriptor.get(), bytes) || !descriptor.close()) {
        throw FileStoreError(path, errno);
    }
}

void removeLeftovers(const QString& folder, const QString& prefix, std::chrono::seconds age)
{
    const QByteArray start = QFile::encodeName(prefix);
    removeEntries(
        QFile::encodeName(folder),
        [&](const QByteArray& entry) {
            return entry.startsWith(start) && (entry.endsWith(temporarySuffix) || entry.endsWith(".lock"));
        },
        std::time(nullptr) - static_cast<std::time_t>(age.count()));
}

} // namespace nivlet::FileStoreIO
