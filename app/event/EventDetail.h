#pragma once

#include "core/model/records/Attendee.h"
#include "core/model/records/CalEvent.h"
#include "core/model/time/GregorianCalendar.h"
#include "core/model/time/Instant.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

namespace nivlet {

class AppModel;

// What the event detail popover shows for one event, decided apart from the widgets.
namespace EventDetail {

// The description as plain text: "<br>" and "<br/>" become line breaks, every other tag vanishes, and only
// "&nbsp;" and "&amp;" are decoded, in that order. Not trimmed.
QString plainTextFromHTML(const QString& text);

// What the popover's description area holds: the plain text, cut after a few thousand characters with "…" so
// that a description of megabytes cannot stall the popover; the editor holds it whole.
QString descriptionPreview(const QString& description);

// The date and time line: one day with the long weekday and the clock range, or two dates with their clock
// times for a timed event over midnight; an all-day event by its first and last day.
QString timeText(Instant start, Instant end, bool allDay, const GregorianCalendar& calendar);

// A busy block is titled "予定あり", any other event by its own title.
QString title(const CalEvent& event);
QString busyNotice(const AppModel& model, const CalEvent& event);

// The colour of the square in the header: the event's colour, else its calendar's in the current palette.
QString baseColorHex(const AppModel& model, const CalEvent& event);

// How a guest's answer is shown.
enum class StatusTone { green, red, orange, secondary };
struct AttendeeStatus {
    QString symbol;
    StatusTone tone = StatusTone::secondary;
    QString label;

    friend bool operator==(const AttendeeStatus&, const AttendeeStatus&) = default;
};
AttendeeStatus attendeeStatus(const std::optional<QString>& responseStatus);
QColor toneColor(StatusTone tone, const QColor& secondary);

// The people among the attendees (rooms and other resources left out), in their order.
QList<Attendee> people(const QList<Attendee>& attendees);
// "ゲスト 3人（出席 2）".
QString guestHeader(const QList<Attendee>& attendees);
// The attendee's own name when it has one, else the display name of the address.
QString attendeeName(const AppModel& model, const Attendee& attendee);
// How many rows the guest list shows before "ほか…人" is clicked, and that button's text (empty: no button).
qsizetype shownGuestCount(qsizetype people, bool expanded);
QString moreGuestsText(qsizetype people, bool expanded);

// Which sections of the popover show, in their order.
struct Sections {
    bool busyNotice = false;
    bool location = false;
    std::optional<QUrl> videoLink;
    bool guests = false;
    bool description = false;
    bool answerBar = false;
    bool bottomBar = false;
    std::optional<QUrl> pageLink;
    bool editButtons = false;
};
Sections sections(const AppModel& model, const CalEvent& event);

} // namespace EventDetail

} // namespace nivlet
