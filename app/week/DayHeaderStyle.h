#pragma once

#include "app/ui/ThemeColor.h"

#include <QColor>
#include <QPalette>
#include <QString>

#include <optional>

namespace nivlet {

// How one day's header looks: its weekday name and number, their colours, the weekend tint and today's mark.
struct DayHeaderStyle {
    enum class Ink { primary, secondary, accent, white, saturday, sunday };

    QString weekdayName;
    QString dayNumber;
    Ink nameInk = Ink::secondary;
    Ink numberInk = Ink::primary;
    bool semiboldNumber = false;
    bool todayCircle = false; // an accent-coloured circle behind the number
    std::optional<ThemeColor> tint; // behind the whole column

    // `index` is the column, 0 Monday … 6 Sunday.
    static DayHeaderStyle of(int index, int dayOfMonth, bool today, bool japanese);
    static QColor resolve(Ink ink, const QPalette& palette);

    friend bool operator==(const DayHeaderStyle&, const DayHeaderStyle&) = default;
};

// "月" … "日", or "Mon" … "Sun"; empty outside 0 to 6.
QString weekdayName(int index, bool japanese);

} // namespace nivlet
