#pragma once

#include "core/model/json/JSONValue.h"
#include "core/model/records/Attendee.h"
#include "core/model/records/GTime.h"

#include <QChar>
#include <QList>
#include <QString>

#include <optional>

namespace nivlet {

// One event of one calendar, with its times kept as the calendar API's texts.
struct CalEvent {
    QString id; // unique within its calendar only; key() is the program-wide identity
    QString calendarId;
    QString summary;
    GTime start;
    GTime end; // for an all-day event the day after the last day
    std::optional<QString> colorId;
    QString location;
    QString description;
    QList<Attendee> attendees;
    std::optional<QString> organizerEmail;
    std::optional<QString> recurringEventId;
    std::optional<QString> htmlLink;
    std::optional<QString> hangoutLink;
    std::optional<QString> eventType; // e.g. "outOfOffice", "workingLocation"
    std::optional<QString> transparency; // "transparent" when the event does not block time
    bool isBusyBlock = false; // made from free/busy data, not an event the user can see

    static constexpr QChar keySeparator = QChar(0x1F);

    QString key() const { return calendarId + keySeparator + id; }
    bool isAllDay() const { return start.isAllDay(); }
    // The first guest marked as the signed-in user, or null; it points into `attendees`.
    const Attendee* selfAttendee() const;
    Attendee* selfAttendee();
    std::optional<Instant> startDate(const GregorianCalendar& calendar) const { return start.instant(calendar); }
    std::optional<Instant> endDate(const GregorianCalendar& calendar) const { return end.instant(calendar); }

    friend bool operator==(const CalEvent&, const CalEvent&) = default;
};

size_t qHash(const CalEvent& event, size_t seed = 0);

JSONValue toJSON(const CalEvent& event);
CalEvent calEventFromJSON(const JSONValue& json); // throws JSONError

} // namespace nivlet
