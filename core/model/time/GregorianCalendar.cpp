#include "core/model/time/GregorianCalendar.h"

#include "core/model/time/CivilDate.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>

#include <algorithm>
#include <cmath>
#include <vector>

namespace nivlet {

// A zone's offsets as a sorted list of transitions, read once from QTimeZone: a lookup is a binary search
// instead of QTimeZone's per-call work. Outside [validFrom, validTo) QTimeZone answers directly.
struct GregorianCalendar::ZoneTable {
    qint64 validFrom = 0;
    qint64 validTo = 0;
    int initialOffset = 0;
    std::vector<qint64> times; // UTC seconds at which offsets[i] takes effect, ascending
    std::vector<int> offsets;

    int offsetAt(qint64 utcSecond) const
    {
        const auto next = std::upper_bound(times.begin(), times.end(), utcSecond);
        return next == times.begin() ? initialOffset : offsets[static_cast<size_t>(next - times.begin() - 1)];
    }
};

namespace {

constexpr qint64 secondsPerDay = 86400;
// Instants are held to about 300,000 years either side of 1970, where every conversion stays exact.
constexpr qint64 secondLimit = 10'000'000'000'000LL;
constexpr qint64 dayLimit = secondLimit / secondsPerDay;

// The span of the explicit transitions in the system's zone files; later ones Qt derives from a rule, with
// artefacts at the end of 32-bit time, so those years are left to QTimeZone itself.
constexpr qint64 tableFrom = -2208988800LL; // 1900-01-01T00:00:00Z
constexpr qint64 tableTo = 2147483647LL; // 2038-01-19T03:14:07Z

qint64 clampedSecond(double seconds)
{
    if (std::isnan(seconds)) {
        return 0;
    }
    return static_cast<qint64>(std::floor(std::clamp(seconds, -double(secondLimit), double(secondLimit))));
}

int qtOffset(const QTimeZone& zone, qint64 utcSecond)
{
    return zone.offsetFromUtc(QDateTime::fromSecsSinceEpoch(utcSecond, QTimeZone::utc()));
}

std::shared_ptr<const GregorianCalendar::ZoneTable> buildTable(const QTimeZone& zone)
{
    auto table = std::make_shared<GregorianCalendar::ZoneTable>();
    table->validFrom = tableFrom;
    table->validTo = tableTo;
    table->initialOffset = qtOffset(zone, tableFrom);
    const auto transitions = zone.transitions(QDateTime::fromSecsSinceEpoch(tableFrom, QTimeZone::utc()),
        QDateTime::fromSecsSinceEpoch(tableTo - 1, QTimeZone::utc()));
    for (const auto& transition : transitions) {
        const qint64 at = transition.atUtc.toSecsSinceEpoch();
        if (at <= tableFrom || at >= tableTo || (!table->times.empty() && at <= table->times.back())) {
            continue;
        }
        table->times.push_back(at);
        table->offsets.push_back(transition.offsetFromUtc);
    }
    // Trust the table only where it agrees with QTimeZone; a zone file of another shape falls back to Qt.
    for (qint64 second = 0; second < tableTo; second += 182 * secondsPerDay + qint64 { 7 } * 3600) {
        if (table->offsetAt(second) != qtOffset(zone, second)) {
            return nullptr;
        }
    }
    return table;
}

std::shared_ptr<const GregorianCalendar::ZoneTable> tableFor(const QTimeZone& zone)
{
    static QMutex mutex;
    static QHash<QByteArray, std::shared_ptr<const GregorianCalendar::ZoneTable>> tables;
    const QByteArray id = zone.id();
    {
        QMutexLocker lock(&mutex);
        if (auto it = tables.constFind(id); it != tables.cend()) {
            return *it;
        }
    }
    auto table = buildTable(zone); // outside the lock: two threads may build the same table, one is kept
    QMutexLocker lock(&mutex);
    return *tables.insert(id, table);
}

} // namespace

GregorianCalendar::GregorianCalendar(const QTimeZone& timeZone, const QLocale& locale)
    : m_timeZone(timeZone.isValid() ? timeZone : QTimeZone::utc())
    , m_locale(locale)
    , m_table(tableFor(m_timeZone))
{
}

int GregorianCalendar::offsetAtSecond(qint64 utcSecond) const
{
    if (m_table && utcSecond >= m_table->validFrom && utcSecond < m_table->validTo) {
        return m_table->offsetAt(utcSecond);
    }
    return qtOffset(m_timeZone, utcSecond);
}

int GregorianCalendar::offsetFromUtc(Instant instant) const
{
    return offsetAtSecond(clampedSecond(instant.secondsSince1970));
}

qint64 GregorianCalendar::localDay(Instant instant) const
{
    const qint64 second = clampedSecond(instant.secondsSince1970);
    return CivilDate::floorDiv(second + offsetAtSecond(second), secondsPerDay);
}

GregorianCalendar::Components GregorianCalendar::components(Instant instant) const
{
    const qint64 second = clampedSecond(instant.secondsSince1970);
    const qint64 local = second + offsetAtSecond(second);
    const qint64 day = CivilDate::floorDiv(local, secondsPerDay);
    const auto secondOfDay = static_cast<int>(local - day * secondsPerDay);
    const auto civil = CivilDate::fromDays(day);
    return {
        .year = civil.year,
        .month = civil.month,
        .day = civil.day,
        .weekday = CivilDate::weekday(day),
        .hour = secondOfDay / 3600,
        .minute = secondOfDay / 60 % 60,
        .second = secondOfDay % 60,
    };
}

qint64 GregorianCalendar::resolve(qint64 localSecond) const
{
    // Offsets never reach a day, so the offsets in force a day either side bracket every reading of the time.
    const int candidates[] = {
        offsetAtSecond(localSecond - secondsPerDay),
        offsetAtSecond(localSecond + secondsPerDay),
        offsetAtSecond(localSecond),
    };
    std::optional<qint64> first;
    for (const int offset : candidates) {
        const qint64 utc = localSecond - offset;
        if (offsetAtSecond(utc) == offset && (!first || utc < *first)) {
            first = utc;
        }
    }
    if (first) {
        return *first;
    }
    // Skipped by a clock change: the next existing time is the moment of the change itself.
    const auto [smallest, largest] = std::minmax({ candidates[0], candidates[1], candidates[2] });
    qint64 low = localSecond - largest; // still before the change
    qint64 high = localSecond - smallest; // already after it
    const int offsetBefore = offsetAtSecond(low);
    while (high - low > 1) {
        const qint64 middle = low + (high - low) / 2;
        (offsetAtSecond(middle) == offsetBefore ? low : high) = middle;
    }
    return high;
}

std::optional<Instant> GregorianCalendar::date(qint64 year, qint64 month, qint64 day) const
{
    constexpr qint64 fieldLimit = 1'000'000'000'000LL;
    constexpr qint64 yearLimit = dayLimit / 366;
    if (year < -yearLimit || year > yearLimit || month < -fieldLimit || month > fieldLimit || day < -fieldLimit
        || day > fieldLimit) {
        return std::nullopt;
    }
    const qint64 monthIndex = month - 1;
    const qint64 days = CivilDate::toDays(year + CivilDate::floorDiv(monthIndex, 12),
                            static_cast<int>(monthIndex - CivilDate::floorDiv(monthIndex, 12) * 12) + 1, 1)
        + (day - 1);
    if (std::abs(days) > dayLimit - 1) {
        return std::nullopt;
    }
    return Instant { double(resolve(days * secondsPerDay)) };
}

Instant GregorianCalendar::startOfDay(Instant instant) const
{
    return { double(resolve(localDay(instant) * secondsPerDay)) };
}

Instant GregorianCalendar::addingDays(Instant instant, qint64 days) const
{
    if (days == 0) {
        return instant;
    }
    const qint64 second = clampedSecond(instant.secondsSince1970);
    const double fraction = instant.secondsSince1970 - double(second);
    const qint64 local = second + offsetAtSecond(second);
    const qint64 moved
        = std::clamp(local + std::clamp(days, -2 * dayLimit, 2 * dayLimit) * secondsPerDay, -secondLimit, secondLimit);
    return { double(resolve(moved)) + (std::abs(fraction) < 1 ? fraction : 0) };
}

Instant GregorianCalendar::settingTime(Instant day, qint64 secondsAfterMidnight) const
{
    const qint64 local = localDay(day) * secondsPerDay + std::clamp(secondsAfterMidnight, -secondLimit, secondLimit);
    return { double(resolve(std::clamp(local, -secondLimit, secondLimit))) };
}

std::optional<int> GregorianCalendar::steadyOffset(Instant from, Instant to) const
{
    const qint64 first = clampedSecond(from.secondsSince1970);
    const qint64 last = clampedSecond(to.secondsSince1970);
    if (!m_table || first > last || first < m_table->validFrom || last >= m_table->validTo) {
        return std::nullopt;
    }
    const auto& times = m_table->times;
    const auto next = std::upper_bound(times.begin(), times.end(), first);
    if (next != times.end() && *next <= last) {
        return std::nullopt;
    }
    return m_table->offsetAt(first);
}

qint64 GregorianCalendar::daysBetween(Instant from, Instant to) const
{
    return localDay(to) - localDay(from);
}

} // namespace nivlet
