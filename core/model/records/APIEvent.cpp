/*
 * Builds a CalEvent from one event object of the calendar API by looking members up by name.
 * event() drives the work: it passes "start" and "end" to time() and each element of "attendees"
 * to attendee(). Optional fields stay unset when their member gives no text, while plain strings
 * fall back to empty, so callers get a whole record rather than an error.
 */
#include "core/model/records/APIEvent.h"

#include "core/model/base/Localized.h"

#include <QUuid>

namespace nivlet::APIEvent {

QString defaultTitle()
{
    return localized("(タイトルなし)");
}

GTime time(const JSONValue* from)
{
    // A missing member arrives here as null, so the null test has to come before the call on the
    // pointer.
    if (!from || !from->ifObject()) {
        return {};
    }
    return GTime::fromTexts(from->stringMember(QStringLiteral("date")), from->stringMember(QStringLiteral("dateTime")),
        from->stringMember(QStringLiteral("timeZone")));
}

Attendee attendee(const JSONValue& from)
{
    Attendee result;
    result.email = from.stringMember(QStringLiteral("email")).value_or(QString());
    result.displayName = from.stringMember(QStringLiteral("displayName"));
    result.responseStatus = from.stringMember(QStringLiteral("responseStatus"));
    result.organizer = from.isTrueMember(QStringLiteral("organizer"));
    // The API names this flag "self", whereas the cache form in Attendee.cpp names it "isSelf";
    // the two readers are not interchangeable.
    result.isSelf = from.isTrueMember(QStringLiteral("self"));
    result.resource = from.isTrueMember(QStringLiteral("resource"));
    result.optional = from.isTrueMember(QStringLiteral("optional"));
    return result;
}

CalEvent event(const JSONValue& from, const QString& calendarId)
{
    CalEvent result;
    if (auto id = from.stringMember(QStringLiteral("id"))) {
        result.id = std::move(*id);
    } else {
        // The id is new on each call, so reading the same id-less object twice gives two events
        // with different keys.
        result.id = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    }
    result.calendarId = calendarId;
    result.summary = from.stringMember(QStringLiteral("summary")).value_or(QString());
    // A missing summary has already become an empty string, so one test covers both cases; a title
    // of blanks only is kept.
    if (result.summary.isEmpty()) {
        result.summary = defaultTitle();
    }
    result.start = time(from.member(QStringLiteral("start")));
    result.end = time(from.member(QStringLiteral("end")));
    result.colorId = from.stringMember(QStringLiteral("colorId"));
    result.location = from.stringMember(QStringLiteral("location")).value_or(QString());
    result.description = from.stringMember(QStringLiteral("description")).value_or(QString());
    if (const auto* attendees = from.arrayMember(QStringLiteral("attendees"))) {
        result.attendees.reserve(attendees->size());
        for (const auto& element : *attendees) {
            result.attendees.append(attendee(element));
        }
    }
    // The address stays unset both without an organizer and with one that has no "email".
    if (const auto* organizer = from.member(QStringLiteral("organizer"))) {
        result.organizerEmail = organizer->stringMember(QStringLiteral("email"));
    }
    result.recurringEventId = from.stringMember(QStringLiteral("recurringEventId"));
    result.htmlLink = from.stringMember(QStringLiteral("htmlLink"));
    result.hangoutLink = from.stringMember(QStringLiteral("hangoutLink"));
    result.eventType = from.stringMember(QStringLiteral("eventType"));
    result.transparency = from.stringMember(QStringLiteral("transparency"));
    return result;
}

} // namespace nivlet::APIEvent
