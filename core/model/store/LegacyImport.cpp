#include "core/model/store/LegacyImport.h"

#include "core/model/store/GroupsFile.h"
#include "core/model/store/JSONFileStore.h"

#include <QStandardPaths>

namespace nivlet::LegacyImport {

QString pellaryGroupsURL()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
        + QStringLiteral("/Pellary/groups.json");
}

std::optional<QList<CalGroup>> loadPellaryGroups(const QString& from)
{
    try {
        // The file holds no dates, so the shared coder settings read it as the predecessor wrote it.
        if (auto file = JSONFileStore<GroupsFile>(from, false).load()) {
            return std::move(file->groups);
        }
    } catch (...) { // a damaged old file is simply not imported
    }
    return std::nullopt;
}

} // namespace nivlet::LegacyImport
