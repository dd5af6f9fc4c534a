#pragma once

#include "app/state/HotKeyChoice.h"
#include "core/model/records/CalEvent.h"
#include "core/model/time/Instant.h"
#include "core/model/time/WeekCalendar.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

namespace nivlet {

class AppModel;

// What the tray's popup lists: the rest of today in the user's own calendars, with colours and video links.
namespace TodayEvents {

// Starts today (in the week's calendar), has not ended, and the user has not declined it. False when either end
// does not read.
bool isUpcomingToday(const CalEvent& event, const WeekCalendar& week, Instant now);
// The shown week's timed events of the own calendars that are upcoming today, earliest first (a stable sort, an
// unreadable start first). The popup shows the first `shownCount` of them.
QList<CalEvent> list(AppModel& model);
inline constexpr int shownCount = 5;
// The event's palette colour, else its calendar's colour in the current palette; "#039be5" when neither reads.
QColor color(const AppModel& model, const CalEvent& event);
// The video-call link when it is https on the calendar service's own domains.
std::optional<QUrl> videoLink(const CalEvent& event);
// Whether the current week (of `now`, or of the fixed time) is the one shown.
bool showsCurrentWeek(const AppModel& model);
// Shows the week of the fixed time, or of the current time.
void showCurrentWeek(AppModel& model);
// The global hot key as a hint, empty when none is chosen.
QString hotKeyHint(HotKeyChoice choice);

} // namespace TodayEvents

} // namespace nivlet
