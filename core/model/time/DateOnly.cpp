/*
 * Reads a day's text into three numbers, which the calendar then turns into an instant. Syntax is
 * checked here, while ranges are left to the calendar. Writing goes the other way, through the
 * calendar's local fields.
 */
#include "core/model/time/DateOnly.h"

#include <QList>

namespace nivlet::DateOnly {

namespace {

// A decimal integer with an optional leading "+", ASCII digits only, that fits in 64 bits.
std::optional<qint64> integer(QStringView piece)
{
    const QStringView digits = piece.startsWith(u'+') ? piece.sliced(1) : piece;
    if (digits.isEmpty()) {
        return std::nullopt;
    }
    // toLongLong would also take surrounding spaces or a second sign, so "+-5" has to fail here.
    for (const QChar c : digits) {
        if (c < u'0' || c > u'9') {
            return std::nullopt;
        }
    }
    bool ok = false;
    const qint64 value = digits.toLongLong(&ok, 10);
    return ok ? std::optional(value) : std::nullopt;
}

} // namespace

std::optional<Numbers> numbers(QStringView text)
{
    qint64 values[3] = {};
    int count = 0;
    for (const QStringView piece : text.tokenize(u'-', Qt::SkipEmptyParts)) {
        // "2024-05-10T00:00" gives 2024, 05 and a skipped 10T00:00, so only two numbers remain and
        // the result is empty.
        if (const auto number = integer(piece)) {
            // A fourth number ends the parse before it could be stored past the array.
            if (count == 3) {
                return std::nullopt;
            }
            values[count++] = *number;
        }
    }
    if (count != 3) {
        return std::nullopt;
    }
    return Numbers { values[0], values[1], values[2] };
}

std::optional<Instant> parse(QStringView text, const GregorianCalendar& calendar)
{
    const auto read = numbers(text);
    return read ? calendar.date(read->year, read->month, read->day) : std::nullopt;
}

QString string(Instant instant, const GregorianCalendar& calendar)
{
    const auto fields = calendar.components(instant);
    return QString::asprintf("%04lld-%02d-%02d", static_cast<long long>(fields.year), fields.month, fields.day);
}

} // namespace nivlet::DateOnly
