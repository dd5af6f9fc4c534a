/*
 * Holds the rules by which the event editor changes a draft: guests, times and room. The functions
 * work directly on the draft passed in and keep nothing between calls. For an all-day draft the
 * stored end is the day after the last one, and setEnd() and endPickerValue() convert between that
 * and the day the picker shows. autoPickRoom() and toggleRoom() share the caller's roomAutoPicked
 * flag, which tells an automatic choice from the user's own.
 */
#include "app/event/EventEditing.h"

#include "core/model/rules/PlausibleEmail.h"

#include <QTextBoundaryFinder>

#include <algorithm>

namespace nivlet::EventEditing {

namespace {

// A pasted CR LF is one grapheme, and a line break as much as a lone line feed.
bool isSeparator(QStringView grapheme)
{
    // A tab or a full-width space does not split the input; addGuests() only trims them from the
    // ends of a piece.
    return grapheme == u"," || grapheme == u" " || grapheme == u"\n" || grapheme == u"\r\n" || grapheme == u"\r"
        || grapheme == u"、";
}

bool isHorizontalSpace(QChar c)
{
    return c.isSpace() && c != u'\n' && c != u'\r' && c != u'\v' && c != u'\f' && c != QChar(0x2028)
        && c != QChar(0x2029) && c != QChar(0x85);
}

QString trimHorizontal(const QString& text)
{
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && isHorizontalSpace(text[from])) {
        ++from;
    }
    while (to > from && isHorizontalSpace(text[to - 1])) {
        --to;
    }
    return text.mid(from, to - from);
}

} // namespace

QList<QString> splitGuestInput(const QString& text)
{
    QList<QString> pieces;
    QString piece;
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    qsizetype from = 0;
    while (graphemes.toNextBoundary() >= 0) {
        const qsizetype to = graphemes.position();
        const QStringView grapheme = QStringView(text).sliced(from, to - from);
        if (isSeparator(grapheme)) {
            if (!piece.isEmpty()) {
                pieces.append(piece);
            }
            piece.clear();
        } else {
            piece += grapheme;
        }
        from = to;
    }
    // The last piece has no separator behind it and is added here.
    if (!piece.isEmpty()) {
        pieces.append(piece);
    }
    return pieces;
}

void addGuests(EventDraft& draft, const QString& input)
{
    for (const QString& piece : splitGuestInput(input)) {
        const QString address = trimHorizontal(piece);
        // Text that does not look like an address is dropped without notice, and the remaining
        // pieces are still added.
        if (!isPlausibleEmail(address)) {
            continue;
        }
        const QString lower = address.toLower();
        // The list is searched as it grows, so a repeat within one paste is caught too. Case is
        // ignored, and the spelling entered first stays.
        const bool known = std::any_of(draft.guests.cbegin(), draft.guests.cend(),
            [&lower](const QString& guest) { return guest.toLower() == lower; });
        if (!known) {
            draft.guests.append(address);
        }
    }
}

void removeGuest(EventDraft& draft, const QString& email)
{
    // The match is exact, including case, so the address must be passed as the draft stores it.
    draft.guests.removeAll(email);
}

void setStart(EventDraft& draft, Instant value, const WeekCalendar& week)
{
    const GregorianCalendar& calendar = week.calendar;
    if (draft.allDay) {
        // The event keeps its length in days: Monday to an exclusive Thursday is 3, so a new start
        // on Friday ends on the exclusive Monday. A zero or negative span becomes one day.
        qint64 days = calendar.daysBetween(calendar.startOfDay(draft.start), calendar.startOfDay(draft.end));
        if (days < 2) {
            days = 1;
        }
        draft.start = calendar.startOfDay(value);
        draft.end = calendar.addingDays(draft.start, days);
        return;
    }
    // The end moves with the start: 10:00 to 11:30 moved to 14:00 ends at 15:30. A span under 900
    // seconds, even a negative one, becomes 15 minutes.
    const double length = std::max(draft.end.secondsSince(draft.start), 900.0);
    draft.start = value;
    draft.end = value.addingSeconds(length);
}

void setEnd(EventDraft& draft, Instant value, const WeekCalendar& week)
{
    if (draft.allDay) {
        draft.end = week.calendar.addingDays(week.calendar.startOfDay(value), 1);
        return;
    }
    draft.end = value;
}

Instant endPickerValue(const EventDraft& draft, const WeekCalendar& week)
{
    return draft.allDay ? week.calendar.addingDays(draft.end, -1) : draft.end;
}

void setAllDay(EventDraft& draft, bool on, const WeekCalendar& week, int defaultEventMinutes)
{
    const GregorianCalendar& calendar = week.calendar;
    if (on) {
        const Instant first = calendar.startOfDay(draft.start);
        // One second back keeps an end at midnight from claiming the next day: 22:00 to 00:00
        // stays a single day. The maximum below guards against an end at or before the start.
        const Instant last = calendar.startOfDay(draft.end.addingSeconds(-1));
        draft.start = first;
        draft.end = calendar.addingDays(std::max(last, first), 1);
    } else {
        // The former clock times were not kept, so the start and the length are both set afresh.
        draft.start = week.date(draft.start, 600);
        draft.end = draft.start.addingSeconds(defaultEventMinutes * 60.0);
    }
    draft.allDay = on;
}

void autoPickRoom(EventDraft& draft, bool& roomAutoPicked, const RoomChoice& rooms)
{
    if (!rooms.autoSelectRoom || !draft.isNew() || rooms.roomsLoading) {
        return;
    }
    const auto isFree = [&rooms](const QString& id) {
        return std::any_of(
            rooms.free.cbegin(), rooms.free.cend(), [&id](const CalendarInfo& room) { return room.id == id; });
    };
    // Only a room picked here is ever given up, when it is no longer free or the event turns
    // all-day. The next step may then replace it in the same call: with A taken and B and C free,
    // B is chosen.
    if (roomAutoPicked && draft.roomId && (draft.allDay || !isFree(*draft.roomId))) {
        draft.roomId.reset();
        roomAutoPicked = false;
    }
    if (!draft.roomId && !draft.allDay && !rooms.free.isEmpty()) {
        draft.roomId = rooms.free.first().id;
        roomAutoPicked = true;
    }
}

void toggleRoom(EventDraft& draft, bool& roomAutoPicked, const QString& roomId, bool selected)
{
    // The flag is the state before the click, so choosing the selected room again clears it.
    // Either way the choice is now the user's.
    if (selected) {
        draft.roomId.reset();
    } else {
        draft.roomId = roomId;
    }
    roomAutoPicked = false;
}

} // namespace nivlet::EventEditing
