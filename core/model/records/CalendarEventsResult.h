#pragma once

#include "core/model/records/CalEvent.h"

#include <QList>
#include <QString>

#include <optional>

namespace nivlet {

// What reading one calendar for an interval gave: its events, or the error of a failed read.
struct CalendarEventsResult {
    QString calendarId;
    std::optional<QList<CalEvent>> events; // absent when the read failed
    std::optional<QString> error; // an error code ("invalid id", "noAccess", "auth") or text
    bool busyOnly = false; // only busy blocks are visible
};

} // namespace nivlet
