#pragma once

#include "core/model/json/JSONValue.h"
#include "core/model/records/CalendarInfo.h"

#include <QList>
#include <QLocale>
#include <QString>

namespace nivlet {

// Which calendars of the calendar list are meeting rooms, and in which order the rooms are listed.
struct RoomRules {
    // Words that mark a calendar as a room when its title contains one; their order is the order of the rooms.
    QList<QString> nameKeywords;

    // A resource calendar of the provider, or a calendar whose title contains a keyword (letter case counts).
    bool isRoom(const CalendarInfo& calendar) const;
    // Calendars matching no keyword first, then by the first keyword each matches; within that, by title as a file
    // browser sorts names in the given locale (letter case ignored, "Room 2" before "Room 10"). Stable.
    QList<CalendarInfo> sort(QList<CalendarInfo> calendars, const QLocale& locale = QLocale()) const;

    friend bool operator==(const RoomRules&, const RoomRules&) = default;
};

size_t qHash(const RoomRules& rules, size_t seed = 0);

JSONValue toJSON(const RoomRules& rules);
RoomRules roomRulesFromJSON(const JSONValue& json); // throws JSONError; "nameKeywords" is required

} // namespace nivlet
