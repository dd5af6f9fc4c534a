#pragma once

#include <QtGlobal>

// Proleptic Gregorian dates as day counts, with a year 0 (QDate has none, and a lenient calendar needs one).
namespace nivlet::CivilDate {

struct Fields {
    qint64 year = 1970;
    int month = 1;
    int day = 1;
};

constexpr qint64 floorDiv(qint64 a, qint64 b)
{
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

// Days since 1970-01-01 of a valid year, month (1 to 12) and day (1 to 31, may run past the month's end).
qint64 toDays(qint64 year, int month, int day);
Fields fromDays(qint64 days);
int weekday(qint64 days); // 1 Sunday to 7 Saturday
int daysInMonth(qint64 year, int month);

} // namespace nivlet::CivilDate
