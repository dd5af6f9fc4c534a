#pragma once

#include "core/model/records/CalEvent.h"
#include "core/model/records/CalendarFailure.h"

#include <QList>
#include <QString>

#include <optional>

namespace nivlet {

// What reading one calendar for an interval gave: its events, or the error of a failed read.
struct CalendarEventsResult {
    QString calendarId;
    std::optional<QList<CalEvent>> events; // absent when the read failed
    std::optional<CalendarFailure> error; // present when the read failed
    bool busyOnly = false; // only busy blocks are visible
};

} // namespace nivlet
