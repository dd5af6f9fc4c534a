#pragma once

#include "core/model/store/WeekCache.h"
#include "core/model/time/Instant.h"

#include <QString>

#include <optional>

namespace nivlet {

// The week cache on disk: one file per week ("week-" + whole seconds since 1970 of the week start + ".json")
// in one folder, which keeps at most 12 week files after each save. No operation fails outwardly: a damaged
// file reads as a cache miss and a failed write is dropped. Writes hold the folder's StoreLock (the folder's path
// + ".lock"), so copies of the program in several processes take turns.
class CacheStore {
public:
    static constexpr int keptWeekFiles = 12;

    // Touches nothing on disk.
    explicit CacheStore(QString directory)
        : m_directory(std::move(directory))
    {
    }

    const QString& directory() const { return m_directory; }

    // The stored week, or nothing when it is missing or unreadable. The week start inside the file is not
    // compared with the one asked for.
    std::optional<WeekCache> load(Instant weekStart) const;
    // Writes the week's file, then keeps only the newest week files (by modification time).
    void save(const WeekCache& cache) const;
    // Removes the folder with everything in it.
    void clear() const;
    // The account whose weeks the cache holds, as last recorded; nothing when none was recorded or it is unreadable.
    std::optional<QString> owner() const;
    void setOwner(const QString& account) const;

    QString fileURL(Instant weekStart) const;

private:
    void prune(int keep) const;

    QString m_directory;
};

} // namespace nivlet
