// Small helpers for tests that work on real files in a temporary folder.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QString>

#include <sys/stat.h>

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
    struct stat status { };
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 ? static_cast<int>(status.st_mode & 07777) : -1;
}

inline void setModified(const QString& path, qint64 secondsSince1970)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite)
        || !file.setFileTime(QDateTime::fromSecsSinceEpoch(secondsSince1970, Qt::UTC), QFileDevice::FileModificationTime)) {
        qFatal("cannot set the modification time of %s", qPrintable(path));
    }
}

} // namespace nivlet::test
