#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace nivlet::SnapshotFile {

// Writes the bytes to the path, creating the file or overwriting an existing one in place. A link at the path is
// followed, as the demo script's path is; whatever is not a regular file (a FIFO, a device, a folder) is refused as
// "not a regular file", without waiting on it. Gives the error's description when the file cannot be opened or
// written, nothing on success.
std::optional<QString> write(const QString& path, const QByteArray& bytes);

} // namespace nivlet::SnapshotFile
