#pragma once

#include "core/model/colors/ChipStyle.h"

#include <QColor>
#include <QString>

namespace nivlet {

// Everything one chip of the all-day row shows, decided before anything is drawn.
struct AllDayChipLook {
    QString baseColor;
    ChipStyle style; // its dashed flag is not used: the all-day border is always solid
    bool isPast = false;
    QString title;
    QColor text; // title and chevrons
    QColor fill;
    QColor border;
    double opacity = 1; // of the whole chip
    bool chevronBefore = false;
    bool chevronAfter = false;
    QString accessibleLabel;

    friend bool operator==(const AllDayChipLook&, const AllDayChipLook&) = default;
};

} // namespace nivlet
