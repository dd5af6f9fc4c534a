#pragma once

#include "app/state/EventDraft.h"
#include "core/model/records/CalendarInfo.h"
#include "core/model/time/Instant.h"
#include "core/model/time/WeekCalendar.h"

#include <QList>
#include <QString>

namespace nivlet {

// The editor's changes to its copy of a draft, apart from the widgets. Every day and start of day is the week's
// calendar's.
namespace EventEditing {

// The pieces of a typed guest list, cut at ",", " ", line feeds and "、"; empty pieces dropped.
QList<QString> splitGuestInput(const QString& text);
// Appends each plausible address of the input (trimmed, its case kept) that is not already a guest ignoring case.
void addGuests(EventDraft& draft, const QString& input);
// Removes every guest exactly equal to the address.
void removeGuest(EventDraft& draft, const QString& email);

// The start picker's choice: the length stays (at least a day, or at least 15 minutes for a timed draft).
void setStart(EventDraft& draft, Instant value, const WeekCalendar& week);
// The end picker's choice: for an all-day draft the chosen day is the last day; a timed end is not checked here.
void setEnd(EventDraft& draft, Instant value, const WeekCalendar& week);
// The end picker's value: the last day of an all-day draft, else the end.
Instant endPickerValue(const EventDraft& draft, const WeekCalendar& week);
void setAllDay(EventDraft& draft, bool on, const WeekCalendar& week, int defaultEventMinutes);

// The automatic choice of a meeting room for a new timed draft: the first free room, dropped again when it
// stops being free or the draft becomes all-day. A room the user chose is never touched.
struct RoomChoice {
    bool autoSelectRoom = false;
    bool roomsLoading = false;
    QList<CalendarInfo> free;
};
void autoPickRoom(EventDraft& draft, bool& roomAutoPicked, const RoomChoice& rooms);
// A room chip's click: the selected room is cleared, another one chosen; either way the user has chosen.
void toggleRoom(EventDraft& draft, bool& roomAutoPicked, const QString& roomId, bool selected);

} // namespace EventEditing

} // namespace nivlet
