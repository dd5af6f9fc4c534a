/*
 * Wraps the store's overwrite so that its exception comes back as text, with a fixed wording for a
 * target that is not a regular file.
 */
#include "app/demo/snapshot/SnapshotFile.h"

#include "core/model/store/FileStoreError.h"
#include "core/model/store/FileStoreIO.h"

namespace nivlet::SnapshotFile {

std::optional<QString> write(const QString& path, const QByteArray& bytes)
{
    try {
        FileStoreIO::overwrite(path, bytes);
        return std::nullopt;
    } catch (const FileStoreError& error) {
        return error.isNotRegularFile() ? QStringLiteral("not a regular file") : error.reason();
    }
}

} // namespace nivlet::SnapshotFile
