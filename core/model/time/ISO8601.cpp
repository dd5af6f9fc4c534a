/*
 * Converts between date-time text and Instant by plain integer arithmetic. Reading checks the
 * separators at their fixed places, then moves one position through the fraction to the zone, and
 * finally subtracts the offset to reach UTC. Writing goes the other way, through CivilDate for UTC
 * and through GregorianCalendar for a local zone.
 */
#include "core/model/time/ISO8601.h"

#include "core/model/time/CivilDate.h"

#include <algorithm>
#include <cmath>

namespace nivlet::ISO8601 {

namespace {

// Reads exactly `count` ASCII digits at `position`, or gives -1.
int digits(QStringView text, qsizetype position, int count)
{
    // The text is not measured here: the caller makes sure that position + count stays within it.
    int value = 0;
    for (int i = 0; i < count; ++i) {
        const char16_t c = text[position + i].unicode();
        if (c < u'0' || c > u'9') {
            return -1;
        }
        value = value * 10 + (c - u'0');
    }
    return value;
}

} // namespace

std::optional<Instant> parse(QStringView text)
{
    // Fixed part: YYYY-MM-DDTHH:MM:SS is 19 characters, followed by at least a "Z".
    if (text.size() < 20 || text[4] != u'-' || text[7] != u'-' || (text[10] != u'T' && text[10] != u't')
        || text[13] != u':' || text[16] != u':') {
        return std::nullopt;
    }
    // A field with a non-digit becomes -1 and fails the range checks below, where the month is
    // tested before daysInMonth gets it.
    const int year = digits(text, 0, 4);
    const int month = digits(text, 5, 2);
    const int day = digits(text, 8, 2);
    const int hour = digits(text, 11, 2);
    const int minute = digits(text, 14, 2);
    const int second = digits(text, 17, 2);
    if (year < 0 || month < 1 || month > 12 || day < 1 || day > CivilDate::daysInMonth(year, month) || hour < 0
        || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) {
        return std::nullopt;
    }

    qsizetype position = 19;
    double fraction = 0;
    if (text[position] == u'.') {
        ++position;
        const qsizetype firstDigit = position;
        // ".25" gives 25 / 100. Digits after the ninth no longer count but are still stepped over,
        // so that the zone is found behind them.
        qint64 numerator = 0;
        qint64 denominator = 1;
        while (position < text.size() && text[position] >= u'0' && text[position] <= u'9') {
            if (denominator < 1'000'000'000) { // nanoseconds are finer than an Instant holds
                numerator = numerator * 10 + (text[position].unicode() - u'0');
                denominator *= 10;
            }
            ++position;
        }
        if (position == firstDigit) {
            return std::nullopt;
        }
        fraction = double(numerator) / double(denominator);
    }

    int offset = 0;
    // The whole rest of the text must be the zone, so trailing characters make it absent.
    const QStringView zone = text.mid(position);
    if (zone == u"Z" || zone == u"z") {
        offset = 0;
    } else if (zone.size() == 6 && (zone[0] == u'+' || zone[0] == u'-') && zone[3] == u':') {
        const int offsetHours = digits(zone, 1, 2);
        const int offsetMinutes = digits(zone, 4, 2);
        if (offsetHours < 0 || offsetHours > 23 || offsetMinutes < 0 || offsetMinutes > 59) {
            return std::nullopt;
        }
        // "+09:00" gives 32400 and "-03:30" gives -12600.
        offset = (offsetHours * 60 + offsetMinutes) * 60 * (zone[0] == u'-' ? -1 : 1);
    } else {
        return std::nullopt;
    }

    // 10:00 at +09:00 becomes 01:00 UTC. The fraction is added last and moves forward in time
    // before 1970 too.
    const qint64 seconds = CivilDate::toDays(year, month, day) * 86400 + qint64 { hour } * 3600 + qint64 { minute } * 60
        + second - offset;
    return Instant { double(seconds) + fraction };
}

QString utcString(Instant instant)
{
    // Rounded down, not toward zero: -0.5 becomes second -1, which is day -1 and second of day
    // 86399, or 1969-12-31T23:59:59Z.
    const double whole = std::floor(instant.secondsSince1970);
    // The cast needs a finite value within qint64's range; NaN and infinities become 0.
    const auto second = static_cast<qint64>(std::isfinite(whole) ? std::clamp(whole, -1e13, 1e13) : 0);
    const qint64 day = CivilDate::floorDiv(second, 86400);
    const auto secondOfDay = static_cast<int>(second - day * 86400);
    const auto date = CivilDate::fromDays(day);
    return QString::asprintf("%04lld-%02d-%02dT%02d:%02d:%02dZ", static_cast<long long>(date.year), date.month,
        date.day, secondOfDay / 3600, secondOfDay / 60 % 60, secondOfDay % 60);
}

QString localString(Instant instant, const QTimeZone& timeZone)
{
    return localString(instant, GregorianCalendar(timeZone));
}

QString localString(Instant instant, const GregorianCalendar& calendar)
{
    const auto fields = calendar.components(instant);
    const int offsetMinutes = calendar.offsetFromUtc(instant) / 60; // truncates toward zero
    // The sign is printed separately, since -210 / 60 and -210 % 60 would both be negative.
    const int magnitude = std::abs(offsetMinutes);
    return QString::asprintf("%04lld-%02d-%02dT%02d:%02d:%02d%s%02d:%02d", static_cast<long long>(fields.year),
        fields.month, fields.day, fields.hour, fields.minute, fields.second, offsetMinutes < 0 ? "-" : "+",
        magnitude / 60, magnitude % 60);
}

} // namespace nivlet::ISO8601
