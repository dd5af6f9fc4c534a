#pragma once

#include "core/model/json/JSONValue.h"
#include "core/model/records/Attendee.h"
#include "core/model/records/CalEvent.h"
#include "core/model/records/GTime.h"

#include <QString>

// The one reader of the calendar API's event form, for the Google client and the demo service alike. It is lax:
// a member that is missing or of another kind takes a fixed default, and members it does not name are ignored.
namespace nivlet::APIEvent {

// The title of an event whose "summary" is missing or empty.
QString defaultTitle();

// One event object as a CalEvent of the given calendar. An event without an "id" gets a new UUID, upper case.
CalEvent event(const JSONValue& from, const QString& calendarId);
// A time object ("start", "end"): its "date", "dateTime" and "timeZone" texts; nothing set when it is no object.
GTime time(const JSONValue* from);
// One element of "attendees"; an element that is no object gives an empty address and no flags.
Attendee attendee(const JSONValue& from);

} // namespace nivlet::APIEvent
