#pragma once

#include "core/model/records/CalGroup.h"

#include <QList>
#include <QString>

#include <optional>

// Which calendars are shown, which a group selection checks, and who is invited to a new event by default.
// Ids and addresses are compared ignoring letter case; the first written form of each is kept, in order.
namespace nivlet::Visibility {

// The checked ids, then the members of the active groups (group ids compared exactly), each once.
QList<QString> visibleCalendarIds(
    const QList<QString>& checked, const QList<CalGroup>& groups, const QList<QString>& activeGroupIds);
// The members of the active groups, each once.
QList<QString> checkedForGroups(const QList<CalGroup>& groups, const QList<QString>& activeGroupIds);
// The shown ids that are people's addresses and not among the excluded ones (compared trimmed of spaces and tabs and
// ignoring case; missing or blank entries exclude nothing), each once and trimmed.
QList<QString> defaultGuests(const QList<QString>& visibleIds, const QList<std::optional<QString>>& excluded);

} // namespace nivlet::Visibility
