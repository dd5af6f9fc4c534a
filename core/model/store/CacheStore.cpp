#include "core/model/store/CacheStore.h"

#include "core/model/store/FileStoreIO.h"
#include "core/model/store/JSONFileStore.h"
#include "core/model/store/StoreLock.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace nivlet {

namespace {

// The text after the last dot; a name that only starts with a dot has no extension.
QStringView extension(QStringView name)
{
    const auto dot = name.lastIndexOf(u'.');
    return dot > 0 ? name.sliced(dot + 1) : QStringView();
}

// A link goes as itself, never what it points to.
void removeEntry(const QFileInfo& entry)
{
    if (entry.isDir() && !entry.isSymLink()) {
        QDir(entry.filePath()).removeRecursively();
    } else {
        QFile::remove(entry.filePath());
    }
}

} // namespace

QString CacheStore::fileURL(Instant weekStart) const
{
    const auto seconds = static_cast<qint64>(std::trunc(weekStart.secondsSince1970));
    return m_directory + QStringLiteral("/week-%1.json").arg(seconds);
}

std::optional<WeekCache> CacheStore::load(Instant weekStart) const
{
    try {
        return JSONFileStore<WeekCache>(fileURL(weekStart), false).load();
    } catch (...) { // a damaged week file is a cache miss
        return std::nullopt;
    }
}

void CacheStore::save(const WeekCache& cache) const
{
    // The folder's lock, across the week's write and the tidying: another copy's tidying would otherwise take the
    // temporary file from under this write.
    const StoreLock lock(m_directory);
    try {
        JSONFileStore<WeekCache>(fileURL(cache.weekStart), false).save(cache);
    } catch (...) { // the week is simply fetched again next time
    }
    prune(keptWeekFiles);
}

void CacheStore::clear() const
{
    const QFileInfo folder(m_directory);
    if (!folder.exists() && !folder.isSymLink()) {
        return;
    }
    const StoreLock lock(m_directory);
    if (folder.isSymLink()) { // the link goes; whatever it points to is not ours to empty
        QFile::remove(m_directory);
        return;
    }
    QDir(m_directory).removeRecursively();
}

std::optional<QString> CacheStore::owner() const
{
    try {
        const auto bytes = FileStoreIO::read(m_directory + QStringLiteral("/owner"));
        return bytes ? std::optional(QString::fromUtf8(*bytes)) : std::nullopt;
    } catch (...) {
        return std::nullopt;
    }
}

void CacheStore::setOwner(const QString& account) const
{
    const StoreLock lock(m_directory);
    try {
        FileStoreIO::write(m_directory + QStringLiteral("/owner"), account.toUtf8(), false);
    } catch (...) { // without the record the next sign-in starts from an empty cache
    }
}

void CacheStore::prune(int keep) const
{
    const QFileInfoList entries
        = QDir(m_directory)
              .entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);

    struct WeekFile {
        QFileInfo entry;
        std::optional<qint64> modified; // milliseconds since 1970; none when it cannot be read
    };
    QList<WeekFile> weekFiles;
    for (const auto& entry : entries) {
        const QString name = entry.fileName();
        const QStringView kind = extension(name);
        // Backups and leftovers of interrupted saves. Every write here holds the folder's lock, as this tidying
        // does, so a lock file found now was left by a write that was ended midway.
        if (kind == u"bak" || kind == u"tmp" || kind == u"lock") {
            removeEntry(entry);
        } else if (name.startsWith(u"week-") && kind == u"json") {
            const QDateTime modified = entry.lastModified();
            weekFiles.append(
                { entry, modified.isValid() ? std::optional(modified.toMSecsSinceEpoch()) : std::nullopt });
        }
    }
    if (weekFiles.size() <= keep) {
        return;
    }
    // Newest first; an unreadable date is older than any real one, and ties keep the listing order.
    std::stable_sort(weekFiles.begin(), weekFiles.end(),
        [](const WeekFile& a, const WeekFile& b) { return a.modified > b.modified; });
    for (qsizetype i = keep; i < weekFiles.size(); ++i) {
        removeEntry(weekFiles[i].entry);
    }
}

} // namespace nivlet
