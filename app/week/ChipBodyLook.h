#pragma once

#include "core/model/colors/ChipStyle.h"

#include <QColor>
#include <QString>

namespace nivlet {

// Everything the inside of a timed event chip shows, decided before anything is drawn.
struct ChipBodyLook {
    QString baseColor;
    ChipStyle style;
    bool isPast = false;
    QString calendarName;
    QString title;
    bool showsText = false; // room for a character and the ellipsis; without it the texts below stay empty
    bool sliver = false; // not even room for the ellipsis: drawn in whole pixels
    bool showCalendar = false; // the calendar may stand on the third line
    bool narrow = false; // under 70 wide
    bool compact = false; // under 30 high: one row of title and start time
    int titleLineLimit = 1;
    bool strikeTitle = false; // the compact row never strikes through
    bool showStartTime = false; // the compact row's start time
    QString startLabel;
    QString rangeLabel;
    QString thirdLine; // empty when there is none
    QColor fill;
    QColor text;
    QColor border;
    bool showsBorder = true; // a sliver draws no border of its fill's own colour
    double borderWidth = 0.5;
    bool dashed = false;
    QColor outline; // transparent unless highlighted
    double horizontalPadding = 5;
    double verticalPadding = 3;

    friend bool operator==(const ChipBodyLook&, const ChipBodyLook&) = default;
};

} // namespace nivlet
