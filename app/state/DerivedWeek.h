#pragma once

#include "core/model/layout/WeekLayoutResult.h"
#include "core/model/records/CalEvent.h"

#include <QHash>
#include <QList>
#include <QString>

namespace nivlet {

// The shown week as the views draw it: its visible events (a shared meeting once), every loaded event by key, and
// the layout; valid for one data version.
struct DerivedWeek {
    qint64 version = 0;
    QList<CalEvent> events;
    QHash<QString, CalEvent> index;
    WeekLayoutResult layout;
};

} // namespace nivlet
