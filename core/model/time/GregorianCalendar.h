#pragma once

#include "core/model/time/Instant.h"

#include <QLocale>
#include <QTimeZone>

#include <memory>
#include <optional>

namespace nivlet {

// The proleptic Gregorian calendar in one time zone. Offsets come from the system tz database through
// QTimeZone; wall-clock times that a clock change skips resolve to the next existing time, and times that
// it repeats resolve to the first of the two.
class GregorianCalendar {
public:
    // The fields of an instant on the local wall clock. Seconds are whole; a fraction is dropped.
    struct Components {
        qint64 year = 1970; // astronomical numbering: 0 is 1 BC
        int month = 1; // 1 to 12
        int day = 1; // 1 to 31
        int weekday = 5; // 1 Sunday to 7 Saturday
        int hour = 0;
        int minute = 0;
        int second = 0;
    };

    // An invalid zone (an unknown id) counts as UTC, so every operation still has an answer.
    explicit GregorianCalendar(const QTimeZone& timeZone = QTimeZone::utc(), const QLocale& locale = QLocale::c());

    const QTimeZone& timeZone() const { return m_timeZone; }
    const QLocale& locale() const { return m_locale; }
    static constexpr int firstWeekday = 2; // Monday, in numbers where 1 is Sunday
    static constexpr int minimumDaysInFirstWeek = 4;

    // Seconds east of UTC at the instant, daylight-saving time included.
    int offsetFromUtc(Instant instant) const;
    Components components(Instant instant) const;

    // The start of the day that the fields name, handed over as they are: a month of 13 is January of the next
    // year, a day of 0 the last day of the month before. Absent only for dates some million years away.
    std::optional<Instant> date(qint64 year, qint64 month, qint64 day) const;

    Instant startOfDay(Instant instant) const;
    // The same wall-clock time that many calendar days later (or earlier).
    Instant addingDays(Instant instant, qint64 days) const;
    // The given wall-clock time on the instant's day; seconds may exceed a day's length to reach later days.
    Instant settingTime(Instant day, qint64 secondsAfterMidnight) const;
    // Calendar days from the first instant's day to the second's; negative when the second lies before.
    qint64 daysBetween(Instant from, Instant to) const;
    bool isSameDay(Instant a, Instant b) const { return localDay(a) == localDay(b); }
    // The offset in force from `from` to `to` (both included) when the zone's clock does not change in between, so
    // that wall-clock arithmetic there is plain arithmetic on seconds. Absent when it changes, and also where the
    // calendar cannot tell cheaply (far from the present).
    std::optional<int> steadyOffset(Instant from, Instant to) const;

    friend bool operator==(const GregorianCalendar& a, const GregorianCalendar& b)
    {
        return a.m_timeZone == b.m_timeZone && a.m_locale == b.m_locale;
    }

    struct ZoneTable;

private:
    qint64 localDay(Instant instant) const; // days since 1970-01-01 on the local wall clock
    int offsetAtSecond(qint64 utcSecond) const;
    // The instant whose wall-clock reading is the given local second.
    qint64 resolve(qint64 localSecond) const;

    QTimeZone m_timeZone;
    QLocale m_locale;
    std::shared_ptr<const ZoneTable> m_table;
};

} // namespace nivlet
