#pragma once

#include <QString>

namespace nivlet {

// One colour of the event palette, selected by an event's colour id.
struct EventColor {
    QString id; // "1" to "11", as the calendar API writes an event's colour id
    QString hex; // "#" and six lower-case hexadecimal digits
    QString nameJa;
    QString nameEn;

    friend bool operator==(const EventColor&, const EventColor&) = default;
};

size_t qHash(const EventColor& color, size_t seed = 0);

} // namespace nivlet
