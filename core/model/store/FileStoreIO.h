#pragma once

#include <QByteArray>
#include <QString>

#include <chrono>
#include <optional>

// The file operations under the JSON file stores: a bounded read of one regular file, a write through a temporary
// file that replaces the target in one step, optionally keeping the previous file as a backup, and an overwrite in
// place for files that are not stores. A link at the path is followed, as other programs do.
namespace nivlet::FileStoreIO {

// Files larger than this are not read: no file of the program comes near it, and reading an arbitrary
// huge file into memory could end the program.
inline constexpr qint64 maximumFileSize = qint64 { 64 } * 1024 * 1024;

// The whole file, or nothing when no file exists at the path (a dangling symbolic link included).
// Throws FileStoreError when something exists but is not a regular file, is larger than `sizeLimit`, or cannot be
// read.
std::optional<QByteArray> read(const QString& path, qint64 sizeLimit = maximumFileSize);

// The absolute path that a write of the store at `path` replaces: the end of the chain of symbolic links at the
// path when that is a regular file or nothing yet, so the link stays and its target changes. Anything else at the
// end (a folder, a FIFO, a device), links in a loop, or a path that is no link give the path itself.
QString resolvedPath(const QString& path);

// Creates the folder and its missing parents with mode 0700; an existing folder keeps its mode. Throws
// FileStoreError.
void makeFolder(const QString& folder);

// Under the store's lock (StoreLock), with the missing folders created (mode 0700): writes a temporary file of its
// own, resolved path + "." + six random characters + ".tmp" (mode 0600), flushes it to disk and renames it over the
// resolved path. With keepBackup the previous file stays as resolved path + ".bak": a hard link to it, or a copy
// flushed to disk where the file system cannot link it, staged under a temporary name of its own and renamed over
// the old backup once the new file has taken the path. Temporary files that earlier writes of this store left
// behind are removed first. Throws FileStoreError; the stored file is never left partly written, and a failed save
// leaves the stored file and its backup as they were.
void write(const QString& path, const QByteArray& bytes, bool keepBackup);

// Writes the bytes over the regular file at the path in place, creating it when missing. Anything that is not a
// regular file (a folder, a FIFO, a device) is refused without being waited on or changed. Throws FileStoreError.
void overwrite(const QString& path, const QByteArray& bytes);

// Removes the temporary and lock files that writes of the stores whose file names begin with `prefix` left in
// `folder` when their process ended mid-write, once they are older than `age`: no write in progress takes that long.
// Failures are ignored.
void removeLeftovers(const QString& folder, const QString& prefix, std::chrono::seconds age);

} // namespace nivlet::FileStoreIO
