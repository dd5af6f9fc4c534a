#pragma once

#include "core/model/records/CalEvent.h"

#include <QString>

namespace nivlet {

// The colours and line style of one event chip in the week grid.
struct ChipStyle {
    QString background;
    QString foreground;
    QString border;
    bool strikethrough = false; // the title is struck through
    bool dashed = false; // the outline is dashed

    friend bool operator==(const ChipStyle&, const ChipStyle&) = default;
};

// The chip of an event drawn in `base`: an invitation shows the user's answer (declined struck through, unanswered
// hollow, tentative dashed), and an event that has ended is faded.
ChipStyle chipStyle(const QString& base, bool isPast, const CalEvent& event);

} // namespace nivlet
