#pragma once

#include "core/model/json/JSONValue.h"
#include "core/model/records/CalEvent.h"

#include <QList>
#include <QSet>
#include <QString>

#include <optional>

namespace nivlet::AttendeePlan {

// The "attendees" member of a create or an update: the editor's guests and meeting room merged with what the
// existing event already has (earlier answers, resources that are no known room, the user's own entry).
// Absent when an existing event's guests and room are unchanged, so the body leaves attendees alone.
std::optional<QList<JSONValue>> toSend(const std::optional<CalEvent>& existing, const QList<QString>& guests,
    const std::optional<QString>& roomId, const QSet<QString>& knownRoomIds);

} // namespace nivlet::AttendeePlan
