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

std::optional<Instant> parse(QStringView text, const GregorianCalendar& calendar)
{
    qint64 numbers[3] = {};
    int count = 0;
    for (const QStringView piece : text.tokenize(u'-', Qt::SkipEmptyParts)) {
        if (const auto number = integer(piece)) {
            if (count == 3) {
                return std::nullopt;
            }
            numbers[count++] = *number;
        }
    }
    if (count != 3) {
        return std::nullopt;
    }
    return calendar.date(numbers[0], numbers[1], numbers[2]);
}

QString string(Instant instant, const GregorianCalendar& calendar)
{
    const auto fields = calendar.components(instant);
    return QString::asprintf("%04lld-%02d-%02d", static_cast<long long>(fields.year), fields.month, fields.day);
}

} // namespace nivlet::DateOnly
