#pragma once

#include <QByteArray>
#include <QString>

namespace nivlet {

// An advisory lock (flock) that every writer of a store holds across reading, merging and replacing it, so that
// copies of the program in several processes take turns and none writes over what another has just saved. The lock
// file lies beside the file a write replaces (FileStoreIO::resolvedPath, so two paths that lead to one file through
// links meet at one lock) and is named after it with ".lock" appended. It exists only while the lock is held: the
// holder removes it before letting go, and a writer that was waiting on the removed file tries again on the new one.
// A thread that holds the lock of a store may take it again, as a save inside a read-merge-write does; the inner
// one changes nothing. Where no lock can be had (a folder that cannot be made or written, a file system without
// locks) the store is written without it, as a single writer would, and the write reports its own failure.
class StoreLock {
public:
    // Waits until the lock is held. Creates the store's missing folders (mode 0700), as a save would.
    explicit StoreLock(const QString& storePath);
    ~StoreLock();
    StoreLock(const StoreLock&) = delete;
    StoreLock& operator=(const StoreLock&) = delete;

    bool isHeld() const { return m_held; }

private:
    QByteArray m_path; // the lock file
    bool m_held = false;
};

} // namespace nivlet
