// Small helpers for tests that work on real files in a temporary folder.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace nivlet::test {

inline void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()) {
        qFatal("cannot write the fixture %s", qPrintable(path));
    }
}

// The file's bytes, or a marker when it cannot be read, so a comparison shows what went missing.
inline QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// The permission bits of what the path names (not following a link), or -1 when nothing is there.
inline int modeOf(const QString& path)
{
    struct stat status {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 ? static_cast<int>(status.st_mode & 07777) : -1;
}

inline void setModified(const QString& path, qint64 secondsSince1970)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite)
        || !file.setFileTime(
            QDateTime::fromSecsSinceEpoch(secondsSince1970, Qt::UTC), QFileDevice::FileModificationTime)) {
        qFatal("cannot set the modification time of %s", qPrintable(path));
    }
}

// Makes a folder refuse new entries for as long as it lives. Permissions do not stop root, so for root it
// sets the file system's immutable flag instead; `isReadOnly()` is false where neither works.
class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(const QString& path)
        : m_path(QFile::encodeName(path))
    {
        if (::geteuid() != 0) {
            m_readOnly = ::chmod(m_path.constData(), 0500) == 0;
            return;
        }
        m_fd = ::open(m_path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        int flags = 0;
        if (m_fd >= 0 && ::ioctl(m_fd, FS_IOC_GETFLAGS, &flags) == 0) {
            flags |= FS_IMMUTABLE_FL;
            m_readOnly = ::ioctl(m_fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
    }
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;
    ~ReadOnlyFolder()
    {
        if (m_fd >= 0) {
            int flags = 0;
            if (m_readOnly && ::ioctl(m_fd, FS_IOC_GETFLAGS, &flags) == 0) {
                flags &= ~FS_IMMUTABLE_FL;
                ::ioctl(m_fd, FS_IOC_SETFLAGS, &flags);
            }
            ::close(m_fd);
        } else {
            ::chmod(m_path.constData(), 0700);
        }
    }

    bool isReadOnly() const { return m_readOnly; }

private:
    QByteArray m_path;
    int m_fd = -1;
    bool m_readOnly = false;
};

// Sets the file system's immutable flag on a file for as long as it lives: the file can be read, but neither
// changed, linked, renamed over nor removed. Only root can set it; `isSet()` is false where it did not work.
class ImmutableFile {
public:
    explicit ImmutableFile(const QString& path)
        : m_fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC))
    {
        int flags = 0;
        if (m_fd >= 0 && ::ioctl(m_fd, FS_IOC_GETFLAGS, &flags) == 0) {
            flags |= FS_IMMUTABLE_FL;
            m_set = ::ioctl(m_fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
    }
    ImmutableFile(const ImmutableFile&) = delete;
    ImmutableFile& operator=(const ImmutableFile&) = delete;
    ~ImmutableFile()
    {
        int flags = 0;
        if (m_set && ::ioctl(m_fd, FS_IOC_GETFLAGS, &flags) == 0) {
            flags &= ~FS_IMMUTABLE_FL;
            ::ioctl(m_fd, FS_IOC_SETFLAGS, &flags);
        }
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }

    bool isSet() const { return m_set; }

private:
    int m_fd = -1;
    bool m_set = false;
};

// A small file system made in an image file and loop-mounted on a folder for as long as this lives; unmounted
// by the destructor, so a failing test leaves no mount behind. Needs root, the mkfs program and the kernel's
// support for the file system; `isMounted()` is false and `problem()` says why where any of them is missing.
class LoopMount {
public:
    // `mkfs` is the program that formats the image (found in the system folders), `options` the mount's.
    LoopMount(const QString& image, const QString& mountPoint, const QString& mkfs, const QStringList& mkfsArguments,
        const QString& type, const QString& options)
        : m_mountPoint(mountPoint)
    {
        if (::geteuid() != 0) {
            m_problem = QStringLiteral("mounting needs root");
            return;
        }
        const QString program = QStandardPaths::findExecutable(
            mkfs, { QStringLiteral("/usr/sbin"), QStringLiteral("/sbin"), QStringLiteral("/usr/bin") });
        if (program.isEmpty()) {
            m_problem = mkfs + QStringLiteral(" is not installed");
            return;
        }
        QFile file(image);
        if (!file.open(QIODevice::WriteOnly) || !file.resize(qint64(8) * 1024 * 1024)) {
            m_problem = QStringLiteral("cannot make the image file");
            return;
        }
        file.close();
        if (!run(program, mkfsArguments + QStringList { image })) {
            return;
        }
        if (!QDir().mkpath(mountPoint)) {
            m_problem = QStringLiteral("cannot make the mount point");
            return;
        }
        m_mounted = run(QStringLiteral("mount"),
            { QStringLiteral("-t"), type, QStringLiteral("-o"), QStringLiteral("loop,") + options, image, mountPoint });
    }
    LoopMount(const LoopMount&) = delete;
    LoopMount& operator=(const LoopMount&) = delete;
    ~LoopMount()
    {
        // The loop device goes with the mount. A lazy unmount still detaches a mount that something holds open.
        if (m_mounted && ::umount(QFile::encodeName(m_mountPoint).constData()) != 0) {
            ::umount2(QFile::encodeName(m_mountPoint).constData(), MNT_DETACH);
        }
    }

    bool isMounted() const { return m_mounted; }
    const QString& problem() const { return m_problem; }

private:
    bool run(const QString& program, const QStringList& arguments)
    {
        QProcess process;
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(program, arguments);
        if (process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0) {
            return true;
        }
        m_problem = program + QStringLiteral(" failed: ") + QString::fromLocal8Bit(process.readAll()).trimmed();
        return false;
    }

    QString m_mountPoint;
    QString m_problem;
    bool m_mounted = false;
};

} // namespace nivlet::test
