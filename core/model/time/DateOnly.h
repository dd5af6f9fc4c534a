#pragma once

#include "core/model/time/GregorianCalendar.h"
#include "core/model/time/Instant.h"

#include <QString>
#include <QStringView>

#include <optional>

// The year-month-day text of an all-day event's date.
namespace nivlet::DateOnly {

// The start of the named day in the calendar. Lenient: empty pieces between "-" are dropped, pieces that are not
// whole numbers are skipped, and exactly three numbers must remain; they are not range-checked (2024-13-01 is
// 2025-01-01). Absent otherwise, e.g. for 2024-05 and for a date-time text.
std::optional<Instant> parse(QStringView text, const GregorianCalendar& calendar);

// The three numbers that `parse` reads, before any calendar places them.
struct Numbers {
    qint64 year = 0;
    qint64 month = 0;
    qint64 day = 0;
};
std::optional<Numbers> numbers(QStringView text);

// "%04d-%02d-%02d" of the instant's day in the calendar.
QString string(Instant instant, const GregorianCalendar& calendar);

} // namespace nivlet::DateOnly
