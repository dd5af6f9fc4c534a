#include "app/demo/snapshot/SnapshotFile.h"

#include <QFile>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace nivlet::SnapshotFile {

namespace {

QString describe(int error)
{
    return QString::fromLocal8Bit(std::strerror(error)); // NOLINT(concurrency-mt-unsafe): main thread only
}

} // namespace

std::optional<QString> write(const QString& path, const QByteArray& bytes)
{
    if (path.isEmpty()) {
        return describe(ENOENT);
    }
    const QByteArray name = QFile::encodeName(path);
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-vararg)
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) {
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
            const int error = errno;
            ::close(fd);
            return describe(error);
        }
        data += written;
        left -= written;
    }
    if (::close(fd) != 0) {
        return describe(errno);
    }
    return std::nullopt;
}

} // namespace nivlet::SnapshotFile
