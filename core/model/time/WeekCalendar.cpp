#include "core/model/time/WeekCalendar.h"

#include <unicode/dtfmtsym.h>
#include <unicode/locid.h>

#include <algorithm>
#include <cmath>

namespace nivlet {

namespace {

QString englishMonth(int month)
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::DateFormatSymbols symbols(icu::Locale("en_US"), status);
    int32_t count = 0;
    const icu::UnicodeString* names = symbols.getShortMonths(count); // the "MMM" names
    if (U_FAILURE(status) || month < 1 || month > count) {
        return QString::number(month);
    }
    const auto& name = names[month - 1]; // NOLINT(bugprone-pointer-arithmetic-on-polymorphic-object): ICU's own array
    return QString(reinterpret_cast<const QChar*>(name.getBuffer()), name.length());
}

double stepSeconds(int minutes)
{
    return std::max(minutes, 1) * 60.0;
}

} // namespace

WeekCalendar::WeekCalendar(const QTimeZone& timeZone, const QLocale& locale)
    : calendar(timeZone, locale)
{
}

Instant WeekCalendar::monday(Instant of) const
{
    // Counted on dates, then the start of that day: stepping back from a day whose midnight a clock change
    // skipped would otherwise keep that day's later start time.
    const Instant dayStart = calendar.startOfDay(of);
    return calendar.startOfDay(calendar.addingDays(dayStart, -weekdayIndex(dayStart)));
}

QList<Instant> WeekCalendar::days(Instant ofWeekStarting) const
{
    QList<Instant> result;
    result.reserve(7);
    for (int i = 0; i < 7; ++i) {
        result.append(calendar.addingDays(ofWeekStarting, i));
    }
    return result;
}

Interval WeekCalendar::weekRange(Instant weekStart) const
{
    return { weekStart, calendar.addingDays(weekStart, 7) };
}

Instant WeekCalendar::date(Instant onDay, int minutes) const
{
    if (minutes >= 1440) {
        // The next day's start, also after a day whose skipped midnight made it start late.
        return calendar.startOfDay(calendar.addingDays(calendar.startOfDay(onDay), 1));
    }
    return calendar.settingTime(onDay, std::max(minutes, 0) * qint64(60));
}

Instant WeekCalendar::addDays(Instant instant, int count) const
{
    return calendar.addingDays(instant, count);
}

int WeekCalendar::weekdayIndex(Instant instant) const
{
    return (calendar.components(instant).weekday + 5) % 7;
}

double WeekCalendar::minutesFromMidnight(Instant instant) const
{
    const auto fields = calendar.components(instant);
    return fields.hour * 60 + fields.minute + fields.second / 60.0;
}

Instant WeekCalendar::snap(Instant instant, int minutes) const
{
    const Instant dayStart = calendar.startOfDay(instant);
    const double step = stepSeconds(minutes);
    return dayStart.addingSeconds(step * std::round(instant.secondsSince(dayStart) / step));
}

Instant WeekCalendar::snapUp(Instant instant, int minutes) const
{
    const Instant dayStart = calendar.startOfDay(instant);
    const double step = stepSeconds(minutes);
    return dayStart.addingSeconds(step * std::ceil(instant.secondsSince(dayStart) / step));
}

QString WeekCalendar::rangeTitle(Instant weekStart, bool japanese) const
{
    const auto first = calendar.components(weekStart);
    const auto last = calendar.components(calendar.addingDays(weekStart, 6));
    const QString firstYear = QString::number(first.year);
    const QString lastYear = QString::number(last.year);
    if (japanese) {
        if (first.year != last.year) {
            return QStringLiteral("%1年%2月〜%3年%4月").arg(firstYear).arg(first.month).arg(lastYear).arg(last.month);
        }
        if (first.month != last.month) {
            return QStringLiteral("%1年%2月〜%3月").arg(firstYear).arg(first.month).arg(last.month);
        }
        return QStringLiteral("%1年%2月").arg(firstYear).arg(first.month);
    }
    const QString firstMonth = englishMonth(first.month);
    const QString lastMonth = englishMonth(last.month);
    if (first.year != last.year) {
        return QStringLiteral("%1 %2 – %3 %4").arg(firstMonth, firstYear, lastMonth, lastYear);
    }
    if (first.month != last.month) {
        return QStringLiteral("%1 – %2 %3").arg(firstMonth, lastMonth, firstYear);
    }
    return QStringLiteral("%1 %2").arg(firstMonth, firstYear);
}

} // namespace nivlet
