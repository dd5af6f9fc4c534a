#pragma once

#include <QString>

namespace nivlet {

class AppModel;

// The name a calendar or person id is shown under: the calendar's title, or, for a title that is the id itself
// and holds an "@", the part before the first "@" (a person whose calendar is titled by the bare address).
QString calendarDisplayName(const AppModel& model, const QString& id);

} // namespace nivlet
