#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace nivlet::SnapshotFile {

// Writes the bytes to the path, creating the file or overwriting an existing one in place. A link at the path is
// refused rather than followed, so a link planted in a shared folder cannot redirect the write; anything else that
// is not a regular file (a FIFO, a device, a folder) is refused too, without waiting on it. Gives the error's
// description when the file cannot be opened or written, nothing on success.
std::optional<QString> write(const QString& path, const QByteArray& bytes);

} // namespace nivlet::SnapshotFile
