#pragma once

#include "core/model/json/JSONValue.h"

#include <QString>

namespace nivlet {

// One calendar of the user's calendar list.
struct CalendarInfo {
    QString id;
    QString summary;
    QString backgroundColor; // "#" and six hexadecimal digits
    QString foregroundColor;
    bool primary = false;
    QString accessRole;
    bool selected = false;

    bool isWritable() const { return accessRole == QLatin1String("owner") || accessRole == QLatin1String("writer"); }

    friend bool operator==(const CalendarInfo&, const CalendarInfo&) = default;
};

size_t qHash(const CalendarInfo& calendar, size_t seed = 0);

JSONValue toJSON(const CalendarInfo& calendar);
CalendarInfo calendarInfoFromJSON(const JSONValue& json); // throws JSONError

} // namespace nivlet
