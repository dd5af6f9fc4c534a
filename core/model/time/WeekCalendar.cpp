#include "core/model/time/WeekCalendar.h"

#include <unicode/dtfmtsym.h>
#include <unicode/locid.h>

#include <algorithm>
#include <cmath>

namespace nivlet {

namespace {

// The English short month names ("MMM"), read from ICU once; only read afterwards, so any thread may use them.
const QList<QString>& englishMonths()
{
    static const QList<QString> names = [] {
        QList<QString> result;
        UErrorCode status = U_ZERO_ERROR;
        const icu::DateFormatSymbols symbols(icu::Locale("en_US"), status);
        int32_t count = 0;
        const icu::UnicodeString* months = symbols.getShortMonths(count);
        if (U_SUCCESS(status)) {
            for (int32_t i = 0; i < count; ++i) {
                const auto& name
                    = months[i]; // NOLINT(bugprone-pointer-arithmetic-on-polymorphic-object): ICU's own array
                result.append(QString(reinterpret_cast<const QChar*>(name.getBuffer()), name.length()));
            }
        }
        return result;
    }();
    return names;
}

QString englishMonth(int month)
{
    const auto& names = englishMonths();
    return month >= 1 && month <= names.size() ? names[month - 1] : QString::number(month);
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

namespace {

// The start of the calendar day `days` after the instant's day; absent far from the present.
std::optional<Instant> startOfDayAfter(const GregorianCalendar& calendar, Instant instant, int days)
{
    const auto fields = calendar.components(instant);
    return calendar.date(fields.year, fields.month, fields.day + days);
}

} // namespace

QList<Instant> WeekCalendar::days(Instant ofWeekStarting) const
{
    QList<Instant> result;
    result.reserve(7);
    // A week that starts at the start of its day has days that start at theirs: when the first day's midnight
    // was skipped, the first day starts late but the others start at their own midnight.
    const bool atDayStart = calendar.startOfDay(ofWeekStarting) == ofWeekStarting;
    result.append(ofWeekStarting);
    for (int i = 1; i < 7; ++i) {
        const auto dayStart = atDayStart ? startOfDayAfter(calendar, ofWeekStarting, i) : std::nullopt;
        result.append(dayStart ? *dayStart : calendar.addingDays(ofWeekStarting, i));
    }
    return result;
}

Interval WeekCalendar::weekRange(Instant weekStart) const
{
    const auto end
        = calendar.startOfDay(weekStart) == weekStart ? startOfDayAfter(calendar, weekStart, 7) : std::nullopt;
    return { weekStart, end ? *end : calendar.addingDays(weekStart, 7) };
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

Instant WeekCalendar::snapDown(Instant instant, int minutes) const
{
    const Instant dayStart = calendar.startOfDay(instant);
    const double step = stepSeconds(minutes);
    return dayStart.addingSeconds(step * std::floor(instant.secondsSince(dayStart) / step));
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
