/*
 * Looks up a calendar's summary and shortens it when it merely repeats the id; an empty or
 * different summary is returned unchanged.
 */
#include "app/ui/CalendarDisplayName.h"

#include "app/state/AppModel.h"

namespace nivlet {

QString calendarDisplayName(const AppModel& model, const QString& id)
{
    QString summary = model.calendarInfo(id).summary;
    const qsizetype at = id.indexOf(u'@');
    if (summary == id && at >= 0) {
        return id.left(at);
    }
    return summary;
}

} // namespace nivlet
