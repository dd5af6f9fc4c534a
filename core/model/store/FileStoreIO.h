#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The file operations under the JSON file stores: a bounded read of one regular file, and a write through a
// temporary file that replaces the target in one step, optionally keeping the previous file as a backup.
namespace nivlet::FileStoreIO {

// Files larger than this are not read: no file of the program comes near it, and reading an arbitrary
// huge file into memory could end the program.
inline constexpr qint64 maximumFileSize = qint64 { 64 } * 1024 * 1024;

// The whole file, or nothing when no file exists at the path (a dangling symbolic link included).
// Throws FileStoreError when something exists but is not a regular file, is too large, or cannot be read.
std::optional<QByteArray> read(const QString& path);

// Creates the missing folders (mode 0700), writes path + ".tmp" (mode 0600) and flushes it to disk, then
// renames it over the path. With keepBackup the previous file stays as path + ".bak": a hard link to it, or a
// copy flushed to disk where the file system cannot link it, made as path + ".bak.tmp" and renamed over the old
// backup once the new file has taken the path. Throws FileStoreError; the stored file is never left partly
// written, and a failed save leaves the stored file and its backup as they were.
void write(const QString& path, const QByteArray& bytes, bool keepBackup);

} // namespace nivlet::FileStoreIO
