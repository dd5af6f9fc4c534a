#pragma once

#include "core/model/colors/EventColor.h"
#include "core/model/records/CalEvent.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

// The event colours and the calendar colours of the calendar API. Both tables are built once and shared.
namespace nivlet::Palette {

// The eleven event colours, ids "1" to "11" in order.
const QList<EventColor>& eventColors();
// The colour whose id equals the given one exactly ("01" is no id); nothing for a missing id.
std::optional<EventColor> eventColor(const std::optional<QString>& id);

// Calendar colours of the older palette, lower case, to the current colours that replaced them.
const QHash<QString, QString>& calendarModernMap();
// The current colour for a calendar colour in any letter case; any other text comes back as it was given.
QString modernCalendarColor(const QString& color);

// The event's own colour when it names a palette entry, else the calendar's colour in the current palette.
QString baseColor(const CalEvent& event, const QString& calendarColor);

} // namespace nivlet::Palette
