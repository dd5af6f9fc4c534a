#pragma once

#include "core/model/CalGroup.h"

#include <QList>
#include <QString>

// Which calendars are shown, which a group selection checks, and who is invited to a new event by default.
// Ids and addresses are compared ignoring letter case; the first written form of each is kept, in order.
namespace nivlet::Visibility {

// The checked ids, then the members of the active groups (group ids compared exactly), each once.
QList<QString> visibleCalendarIds(
    const QList<QString>& checked, const QList<CalGroup>& groups, const QList<QString>& activeGroupIds);
// The members of the active groups, each once.
QList<QString> checkedForGroups(const QList<CalGroup>& groups, const QList<QString>& activeGroupIds);

} // namespace nivlet::Visibility
