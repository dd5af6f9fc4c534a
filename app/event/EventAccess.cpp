/*
 * Decides what may be done with an event from its own data and the write access of its calendar in
 * the model.
 */
#include "app/event/EventAccess.h"

#include "app/state/AppModel.h"

namespace nivlet::EventAccess {

bool isWritable(const AppModel& model, const QString& calendarId)
{
    return model.calendarInfo(calendarId).isWritable();
}

bool mayEdit(const AppModel& model, const CalEvent& event)
{
    // A busy block stays read-only even in a writable calendar.
    return !event.isBusyBlock && isWritable(model, event.calendarId);
}

bool isInvited(const CalEvent& event)
{
    const Attendee* self = event.selfAttendee();
    // Without an own attendee entry, or as organizer, there is no invitation, so mayAnswer is
    // false too.
    return self && !self->organizer;
}

bool mayAnswer(const AppModel& model, const CalEvent& event)
{
    return isInvited(event) && isWritable(model, event.calendarId);
}

} // namespace nivlet::EventAccess
