/*
 * Keeps a time as its API texts together with a parsed reading of them, so that asking for the
 * instant need not parse each time. fromTexts() and atInstant() fill the reading, and instant()
 * uses it only while readingHolds() finds that it still matches the texts. The texts are what
 * counts: hashing and both JSON forms leave the reading out.
 */
#include "core/model/records/GTime.h"

#include "core/model/base/Hashing.h"
#include "core/model/json/JSONFields.h"
#include "core/model/time/DateOnly.h"
#include "core/model/time/ISO8601.h"

#include <cmath>

namespace nivlet {

namespace {

bool sameText(const QString& held, const QString& now)
{
    // Copies of a QString share their characters, so an untouched text is normally recognised by
    // its pointer, without comparing characters.
    return held.size() == now.size() && (held.constData() == now.constData() || held == now);
}

} // namespace

GTime GTime::fromTexts(std::optional<QString> date, std::optional<QString> dateTime, std::optional<QString> timeZone)
{
    GTime time { .date = std::move(date), .dateTime = std::move(dateTime), .timeZone = std::move(timeZone) };
    time.read();
    return time;
}

GTime GTime::atInstant(Instant instant, const GregorianCalendar& calendar, std::optional<QString> timeZone)
{
    GTime time { .dateTime = ISO8601::localString(instant, calendar), .timeZone = std::move(timeZone) };
    // The text holds the whole second and the offset in whole minutes; within the four-digit years it reads back
    // as exactly that second whenever the offset has no seconds of its own.
    constexpr double firstSecond = -62135596800.0 + 86400; // 0001-01-02T00:00:00Z
    // The day cut from each end leaves room for the offset, so the local text stays within years 1
    // to 9999.
    constexpr double lastSecond = 253402300799.0 - 86400; // 9999-12-30T23:59:59Z
    // Rounds towards the earlier second, also before 1970: -0.5 becomes -1, not 0.
    const double second = std::floor(instant.secondsSince1970);
    // An offset of 32400 s (+09:00) leaves 0 and takes the short way; 33539 s leaves 59, which
    // whole minutes cannot express, so the text is parsed to get what it really says.
    if (second >= firstSecond && second <= lastSecond && calendar.offsetFromUtc(instant) % 60 == 0) {
        time.reading.m_kind = Reading::Kind::dateTime;
        time.reading.m_text = *time.dateTime;
        time.reading.m_seconds = second;
    } else {
        time.read();
    }
    return time;
}

void GTime::read()
{
    Reading result;
    // dateTime wins when both texts are set, and instant() keeps the same order.
    if (dateTime) {
        result.m_text = *dateTime;
        if (const auto parsed = ISO8601::parse(*dateTime)) {
            result.m_kind = Reading::Kind::dateTime;
            result.m_seconds = parsed->secondsSince1970;
        } else {
            result.m_kind = Reading::Kind::unreadableDateTime;
        }
    } else if (date) {
        result.m_text = *date;
        if (const auto numbers = DateOnly::numbers(*date)) {
            result.m_kind = Reading::Kind::date;
            result.m_year = numbers->year;
            result.m_month = numbers->month;
            result.m_day = numbers->day;
        } else {
            result.m_kind = Reading::Kind::unreadableDate;
        }
    } else {
        result.m_kind = Reading::Kind::nothing;
    }
    // Replacing the whole reading leaves no numbers behind from an earlier one.
    reading = std::move(result);
}

bool GTime::readingHolds() const
{
    switch (reading.m_kind) {
    case Reading::Kind::unread:
        return false;
    case Reading::Kind::nothing:
        return !dateTime && !date;
    case Reading::Kind::dateTime:
    case Reading::Kind::unreadableDateTime:
        return dateTime && sameText(reading.m_text, *dateTime);
    case Reading::Kind::date:
    case Reading::Kind::unreadableDate:
        // A dateTime set after a date was read takes precedence, so its mere presence makes the
        // date reading stale.
        return !dateTime && date && sameText(reading.m_text, *date);
    }
    return false;
}

std::optional<Instant> GTime::instant(const GregorianCalendar& in) const
{
    if (readingHolds()) {
        switch (reading.m_kind) {
        case Reading::Kind::dateTime:
            return Instant { reading.m_seconds };
        case Reading::Kind::date:
            // Only the day's numbers are kept, because the instant at which a date starts depends
            // on the calendar passed in.
            return in.date(reading.m_year, reading.m_month, reading.m_day);
        default:
            // A text already found unreadable, or no text at all, gives no instant without another
            // parse.
            return std::nullopt;
        }
    }
    // The texts have changed since they were read. This const method does not store the new
    // result, so each call parses again until read() runs.
    if (dateTime) {
        return ISO8601::parse(*dateTime);
    }
    if (date) {
        return DateOnly::parse(*date, in);
    }
    return std::nullopt;
}

JSONValue GTime::requestJSON() const
{
    JSONValue::Object members;
    // The unset one of the two is written as an explicit null, unlike in the cache form, where it
    // is omitted.
    members.insert(QStringLiteral("date"), date ? JSONValue(*date) : JSONValue());
    members.insert(QStringLiteral("dateTime"), dateTime ? JSONValue(*dateTime) : JSONValue());
    JSONFields::insertIfPresent(members, "timeZone", timeZone);
    return members;
}

size_t qHash(const GTime& time, size_t seed)
{
    return hashMembers(seed, time.date, time.dateTime, time.timeZone);
}

JSONValue toCacheJSON(const GTime& time)
{
    JSONValue::Object members;
    JSONFields::insertIfPresent(members, "date", time.date);
    JSONFields::insertIfPresent(members, "dateTime", time.dateTime);
    JSONFields::insertIfPresent(members, "timeZone", time.timeZone);
    return members;
}

GTime gTimeFromCacheJSON(const JSONValue& json)
{
    constexpr const char* record = "GTime";
    const auto& members = JSONFields::object(json, record);
    return GTime::fromTexts(JSONFields::optionalString(members, "date", record),
        JSONFields::optionalString(members, "dateTime", record),
        JSONFields::optionalString(members, "timeZone", record));
}

} // namespace nivlet
