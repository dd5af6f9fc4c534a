#pragma once

#include <QString>

namespace nivlet {

// One day's piece of a timed event in the week grid, placed side by side with the pieces it overlaps.
struct TimedSegment {
    QString eventKey;
    int dayIndex = 0; // 0 Monday to 6 Sunday
    double startMinutes = 0; // after midnight, at most 1425
    double endMinutes = 15; // at most 1440 and at least startMinutes + 15
    int column = 0; // within its overlap cluster
    int columns = 1; // of its cluster
    int span = 1; // adjacent columns from `column` rightward that the piece may take
    bool continuesFromPreviousDay = false;
    bool continuesToNextDay = false;

    // The two pieces of an event that crosses midnight differ.
    QString id() const { return eventKey + u'#' + QString::number(dayIndex); }

    friend bool operator==(const TimedSegment&, const TimedSegment&) = default;
};

size_t qHash(const TimedSegment& segment, size_t seed = 0);

} // namespace nivlet
