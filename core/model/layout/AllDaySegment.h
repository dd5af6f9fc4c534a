#pragma once

#include <QString>

namespace nivlet {

// One bar in the all-day row of the week grid.
struct AllDaySegment {
    QString eventKey;
    int startDay = 0; // 0 Monday to 6 Sunday
    int dayCount = 1; // days of the bar within this week
    int lane = 0;
    bool continuesBefore = false; // the event starts before this week
    bool continuesAfter = false; // the event goes on after this week

    const QString& id() const { return eventKey; }

    friend bool operator==(const AllDaySegment&, const AllDaySegment&) = default;
};

size_t qHash(const AllDaySegment& segment, size_t seed = 0);

} // namespace nivlet
