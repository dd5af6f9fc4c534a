#pragma once

#include "core/model/records/CalEvent.h"
#include "core/model/time/Instant.h"

#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

namespace nivlet {

// The editable copy of a new or existing event.
struct EventDraft {
    QUuid id; // a new one per draft; the editor is keyed by it
    std::optional<CalEvent> existing; // absent for a new event
    QString calendarId;
    QString summary;
    Instant start;
    Instant end; // for an all-day draft the start of the day after the last day
    bool allDay = false;
    std::optional<QString> colorId; // absent: the calendar's colour
    QString location;
    QString description;
    QList<QString> guests;
    std::optional<QString> roomId;
    bool sendInvites = false;

    bool isNew() const { return !existing.has_value(); }

    friend bool operator==(const EventDraft&, const EventDraft&) = default;
};

} // namespace nivlet
