#pragma once

#include "core/model/records/CalEvent.h"

#include <QString>

namespace nivlet {

class AppModel;

// What the views may offer for one event: edits only on a writable calendar and never on a busy block, answers
// only to an invitation on a writable calendar.
namespace EventAccess {

// The calendar's role is exactly "owner" or "writer"; an id the calendar list does not hold is read-only.
bool isWritable(const AppModel& model, const QString& calendarId);
bool mayEdit(const AppModel& model, const CalEvent& event);
// The user is among the guests and is not the organizer.
bool isInvited(const CalEvent& event);
bool mayAnswer(const AppModel& model, const CalEvent& event);

} // namespace EventAccess

} // namespace nivlet
