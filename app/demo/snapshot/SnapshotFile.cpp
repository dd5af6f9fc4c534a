#include "app/demo/snapshot/SnapshotFile.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace nivlet::SnapshotFile {

namespace {

QString describe(int error)
{
    return QString::fromLocal8Bit(std::strerror(error)); // NOLINT(concurrency-mt-unsafe): main thread only
}

QString notRegular()
{
    return QStringLiteral("not a regular file");
}

// Writes everything to an open regular file, from its start: the error's description, or nothing.
std::optional<QString> writeAll(int fd, const QByteArray& bytes)
{
    struct stat status {};
    if (::fstat(fd, &status) != 0) {
        return describe(errno);
    }
    if (!S_ISREG(status.st_mode)) {
        return notRegular();
    }
    // Only now that it is known to be a regular file does the old content go.
    if (::ftruncate(fd, 0) != 0) {
        return describe(errno);
    }
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, static_cast<size_t>(left));
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return describe(errno);
        }
        data += written;
        left -= written;
    }
    return std::nullopt;
}

} // namespace

std::optional<QString> write(const QString& path, const QByteArray& bytes)
{
    if (path.isEmpty()) {
        return describe(ENOENT);
    }
    const QByteArray name = QFile::encodeName(path);
    // O_NONBLOCK: a FIFO at the path must not hold the open until someone reads it; without a reader the open
    // fails at once (ENXIO), with one the file is refused as not regular.
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-vararg)
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0) {
        return errno == ENXIO ? notRegular() : describe(errno);
    }
    auto failure = writeAll(fd, bytes);
    if (::close(fd) != 0 && !failure) {
        failure = describe(errno);
    }
    return failure;
}

} // namespace nivlet::SnapshotFile
