#pragma once

#include "core/model/time/GregorianCalendar.h"
#include "core/model/time/Instant.h"
#include "core/model/time/Interval.h"

#include <QList>
#include <QLocale>
#include <QString>
#include <QTimeZone>

namespace nivlet {

// Week arithmetic in one time zone: weeks start on Monday, days are numbered 0 (Monday) to 6 (Sunday), and times
// of day are minutes after midnight.
struct WeekCalendar {
    GregorianCalendar calendar;

    WeekCalendar(const QTimeZone& timeZone, const QLocale& locale);

    const QTimeZone& timeZone() const { return calendar.timeZone(); }

    // The start of Monday of the instant's week.
    Instant monday(Instant of) const;
    // The starts of the week's seven days. For a week start at the start of its day, each is the start of its
    // own calendar day (its midnight, or later only when that day's own midnight is skipped); otherwise the week
    // start plus 0 to 6 calendar days.
    QList<Instant> days(Instant ofWeekStarting) const;
    // From the week start to the start of the day after its seventh day (or 7 calendar days later, as above).
    Interval weekRange(Instant weekStart) const;
    // `minutes` after midnight on the instant's day: the next existing time when a clock change skips it, the
    // first when it repeats; 1440 or more is the next day's start. A negative count is taken as 0.
    Instant date(Instant onDay, int minutes) const;
    Instant addDays(Instant instant, int count) const;
    int weekdayIndex(Instant instant) const;
    bool isSameDay(Instant a, Instant b) const { return calendar.isSameDay(a, b); }
    // Wall-clock hour × 60 + minute + second / 60, whole seconds only.
    double minutesFromMidnight(Instant instant) const;
    // The nearest boundary of `minutes`-long steps counted in elapsed time from the start of the instant's day
    // (a half rounds away from zero), the next boundary at or after the instant, or the last one at or before it.
    // A step below 1 counts as 1.
    Instant snap(Instant instant, int minutes) const;
    Instant snapUp(Instant instant, int minutes) const;
    Instant snapDown(Instant instant, int minutes) const;
    // "2025年5月" / "May 2025" for a week within one month; other forms across months and years.
    QString rangeTitle(Instant weekStart, bool japanese) const;

    friend bool operator==(const WeekCalendar&, const WeekCalendar&) = default;
};

} // namespace nivlet
