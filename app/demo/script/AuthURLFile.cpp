/*
 * Picks a place for a small text file and swaps in its contents through a temporary sibling. An
 * empty path, which defaultPath gives when it finds no folder, is reported by write as a missing
 * file before the disk is touched. The optional holds an error text, so an empty optional means
 * success.
 */
#include "app/demo/script/AuthURLFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace nivlet::AuthURLFile {

namespace {

const QString fileName = QStringLiteral("nivlet-auth-url.txt");

QString describe(int error)
{
    return QString::fromLocal8Bit(std::strerror(error)); // NOLINT(concurrency-mt-unsafe): main thread only
}

} // namespace

QString defaultPath()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QFileInfo(runtime).isDir()) {
        return QDir(runtime).filePath(fileName);
    }
    // Made 0700 and kept: the user reads the address from it after the run has started the sign-in.
    QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/nivlet-XXXXXX"));
    if (!folder.isValid()) {
        return {};
    }
    folder.setAutoRemove(false);
    return QDir(folder.path()).filePath(fileName);
}

std::optional<QString> write(const QString& path, const QByteArray& bytes)
{
    if (path.isEmpty()) {
        return describe(ENOENT);
    }
    const QFileInfo target(path);
    // For "/run/a.txt" this is "/run/.a.txt.XXXXXX"; mkostemp puts the real name into the buffer,
    // which rename and unlink then use.
    QByteArray pattern = QFile::encodeName(target.absolutePath() + QStringLiteral("/.") + target.fileName())
        + QByteArrayLiteral(".XXXXXX");
    // mkostemp creates the file exclusively, with mode 0600 and never through a link.
    const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) {
        return describe(errno);
    }
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    int error = 0;
    // A write may take fewer bytes than asked, so the loop moves on by what was taken. EINTR
    // leaves the error at 0 and the same bytes are tried again.
    while (left > 0 && error == 0) {
        const ssize_t written = ::write(fd, data, static_cast<size_t>(left));
        if (written < 0) {
            error = errno == EINTR ? 0 : errno;
            continue;
        }
        data += written;
        left -= written;
    }
    if (error == 0 && ::fchmod(fd, S_IRUSR | S_IWUSR) != 0) {
        error = errno;
    }
    // The file is closed even after an error, but the first error is the one kept.
    if (::close(fd) != 0 && error == 0) {
        error = errno;
    }
    if (error == 0 && ::rename(pattern.constData(), QFile::encodeName(target.absoluteFilePath()).constData()) != 0) {
        error = errno;
    }
    if (error != 0) {
        ::unlink(pattern.constData());
        return describe(error);
    }
    return std::nullopt;
}

} // namespace nivlet::AuthURLFile
