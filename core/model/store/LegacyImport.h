#pragma once

#include "core/model/records/CalGroup.h"

#include <QList>
#include <QString>

#include <optional>

// The one-time import of the groups kept by the program's predecessor.
namespace nivlet::LegacyImport {

// The predecessor's groups file: Pellary/groups.json in the user's data folder ($XDG_DATA_HOME).
QString pellaryGroupsURL();

// The groups of that file, or nothing when it is missing, unreadable or does not decode. Never throws.
std::optional<QList<CalGroup>> loadPellaryGroups(const QString& from);

} // namespace nivlet::LegacyImport
