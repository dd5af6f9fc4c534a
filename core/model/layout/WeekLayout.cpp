#include "core/model/layout/WeekLayout.h"

#include <algorithm>
#include <array>
#include <functional>
#include <optional>
#include <queue>
#include <utility>
#include <vector>

namespace nivlet::WeekLayout {

namespace {

constexpr double lastStartMinute = 1425;
constexpr double dayMinutes = 1440;
constexpr double shortestMinutes = 15;

// Code-point order on UTF-16: surrogates (U+D800 to U+DFFF) rank above U+E000 to U+FFFF, as the code points
// they encode do; a plain code-unit comparison would put them below.
char16_t codePointRank(char16_t unit)
{
    if (unit >= 0xD800) {
        return unit >= 0xE000 ? char16_t(unit - 0x800) : char16_t(unit + 0x2000);
    }
    return unit;
}

// Whether code-unit order already is code-point order for the text: nothing at or above U+D800.
bool isBelowSurrogates(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0xD800; });
}

bool codePointLess(QStringView a, QStringView b)
{
    const auto [left, right] = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
    if (right == b.end()) {
        return false;
    }
    if (left == a.end()) {
        return true;
    }
    return codePointRank(left->unicode()) < codePointRank(right->unicode());
}

// Which column right of a given one first holds a piece overlapping an interval, for a whole cluster at once:
// a tree over the columns whose every node lists its columns' pieces by start with the running maximum of their
// ends. Pieces within one column never overlap and arrive in start order, so each leaf is sorted already.
class ColumnOverlaps {
public:
    struct Piece {
        double start;
        double maxEnd; // the piece's end until the running maximum is taken
    };

    explicit ColumnOverlaps(const std::vector<std::vector<Piece>>& byColumn)
        : m_columns(int(byColumn.size()))
    {
        Level leaves;
        for (const auto& column : byColumn) {
            leaves.offsets.push_back(leaves.pieces.size());
            leaves.pieces.insert(leaves.pieces.end(), column.begin(), column.end());
        }
        leaves.offsets.push_back(leaves.pieces.size());
        m_levels.push_back(std::move(leaves));
        while (m_levels.back().offsets.size() > 2) {
            m_levels.push_back(merged(m_levels.back()));
        }
        for (auto& level : m_levels) {
            for (size_t block = 0; block + 1 < level.offsets.size(); ++block) {
                for (size_t i = level.offsets[block] + 1; i < level.offsets[block + 1]; ++i) {
                    level.pieces[i].maxEnd = std::max(level.pieces[i].maxEnd, level.pieces[i - 1].maxEnd);
                }
            }
        }
    }

    // The lowest column at or after `from` with a piece that starts before `end` and ends after `start`, or -1.
    int firstOverlapping(int from, double start, double end) const
    {
        return first(int(m_levels.size()) - 1, 0, from, start, end);
    }

private:
    struct Level {
        std::vector<Piece> pieces;
        std::vector<size_t> offsets; // block b holds pieces[offsets[b], offsets[b + 1])
    };

    static Level merged(const Level& below)
    {
        Level level;
        const size_t blocks = below.offsets.size() - 1;
        for (size_t block = 0; block < blocks; block += 2) {
            level.offsets.push_back(level.pieces.size());
            const auto first = below.pieces.begin() + ptrdiff_t(below.offsets[block]);
            const auto middle = below.pieces.begin() + ptrdiff_t(below.offsets[block + 1]);
            const auto last = below.pieces.begin() + ptrdiff_t(below.offsets[std::min(block + 2, blocks)]);
            std::merge(first, middle, middle, last, std::back_inserter(level.pieces),
                [](const Piece& a, const Piece& b) { return a.start < b.start; });
        }
        level.offsets.push_back(level.pieces.size());
        return level;
    }

    bool blockOverlaps(int level, size_t block, double start, double end) const
    {
        const auto& pieces = m_levels[size_t(level)].pieces;
        const auto& offsets = m_levels[size_t(level)].offsets;
        const auto begin = pieces.begin() + ptrdiff_t(offsets[block]);
        const auto startsBeforeEnd = std::lower_bound(pieces.begin() + ptrdiff_t(offsets[block]),
            pieces.begin() + ptrdiff_t(offsets[block + 1]), end,
            [](const Piece& piece, double value) { return piece.start < value; });
        return startsBeforeEnd != begin && (startsBeforeEnd - 1)->maxEnd > start;
    }

    int first(int level, size_t block, int from, double start, double end) const
    {
        const auto low = qint64(block) << level;
        const qint64 high = std::min<qint64>(qint64(block + 1) << level, m_columns);
        if (low >= m_columns || high <= from || !blockOverlaps(level, block, start, end)) {
            return -1;
        }
        if (level == 0) {
            return int(low);
        }
        const int left = first(level - 1, block * 2, from, start, end);
        return left >= 0 ? left : first(level - 1, block * 2 + 1, from, start, end);
    }

    int m_columns;
    std::vector<Level> m_levels;
};

// Whether a column's pieces (disjoint, in start order) hold one that starts before `end` and ends after `start`.
bool columnOverlaps(const std::vector<ColumnOverlaps::Piece>& column, double start, double end)
{
    const auto startsBeforeEnd = std::lower_bound(column.begin(), column.end(), end,
        [](const ColumnOverlaps::Piece& piece, double value) { return piece.start < value; });
    return startsBeforeEnd != column.begin() && (startsBeforeEnd - 1)->maxEnd > start;
}

void closeCluster(QList<TimedSegment>& cluster, QList<TimedSegment>& output)
{
    // The lowest-numbered column whose last piece has ended: pieces come in start order, so a column that has
    // ended for one piece stays free for every later one until it is taken.
    using Ending = std::pair<double, int>;
    std::priority_queue<Ending, std::vector<Ending>, std::greater<>> taken;
    std::priority_queue<int, std::vector<int>, std::greater<>> free;
    std::vector<std::vector<ColumnOverlaps::Piece>> byColumn;
    for (auto& segment : cluster) {
        while (!taken.empty() && taken.top().first <= segment.startMinutes) {
            free.push(taken.top().second);
            taken.pop();
        }
        if (free.empty()) {
            segment.column = int(byColumn.size());
            byColumn.emplace_back();
        } else {
            segment.column = free.top();
            free.pop();
        }
        taken.push({ segment.endMinutes, segment.column });
        byColumn[size_t(segment.column)].push_back({ segment.startMinutes, segment.endMinutes });
    }
    const int columns = int(byColumn.size());
    // Most pieces of a crowded cluster are stopped by the very next column; the tree is built only when one is not.
    std::optional<ColumnOverlaps> further;
    for (auto& segment : cluster) {
        segment.columns = columns;
        const int next = segment.column + 1;
        if (next >= columns || columnOverlaps(byColumn[size_t(next)], segment.startMinutes, segment.endMinutes)) {
            segment.span = next >= columns ? columns - segment.column : 1;
        } else {
            if (!further) {
                further.emplace(byColumn);
            }
            const int blocker = further->firstOverlapping(next + 1, segment.startMinutes, segment.endMinutes);
            segment.span = (blocker < 0 ? columns : blocker) - segment.column;
        }
        output.append(std::move(segment));
    }
    cluster.clear();
}

struct EventTimes {
    Instant start;
    Instant end;
};

} // namespace

QList<TimedSegment> layoutColumns(QList<TimedSegment> segments)
{
    // Sorting small keys moves far less than sorting the segments; the event key is read only on a tie.
    struct SortKey {
        double start;
        double end;
        qsizetype index;
        bool plainKey; // its key compares by code point in Qt's fast code-unit comparison
    };
    std::vector<SortKey> order;
    order.reserve(size_t(segments.size()));
    for (qsizetype i = 0; i < segments.size(); ++i) {
        order.push_back(
            { segments[i].startMinutes, segments[i].endMinutes, i, isBelowSurrogates(segments[i].eventKey) });
    }
    std::stable_sort(order.begin(), order.end(), [&segments](const SortKey& a, const SortKey& b) {
        if (a.start != b.start) {
            return a.start < b.start;
        }
        if (a.end != b.end) {
            return a.end > b.end;
        }
        const QString& left = segments[a.index].eventKey;
        const QString& right = segments[b.index].eventKey;
        return a.plainKey && b.plainKey ? QStringView(left).compare(right) < 0 : codePointLess(left, right);
    });
    QList<TimedSegment> output;
    output.reserve(segments.size());
    QList<TimedSegment> cluster;
    double clusterEnd = -1;
    for (const auto& key : order) {
        auto& segment = segments[key.index];
        if (!cluster.isEmpty() && segment.startMinutes >= clusterEnd) {
            closeCluster(cluster, output);
            clusterEnd = -1;
        }
        clusterEnd = std::max(clusterEnd, segment.endMinutes);
        cluster.append(std::move(segment));
    }
    closeCluster(cluster, output);
    return output;
}

Lanes layoutLanes(QList<AllDaySegment> segments)
{
    std::stable_sort(segments.begin(), segments.end(), [](const AllDaySegment& a, const AllDaySegment& b) {
        if (a.startDay != b.startDay) {
            return a.startDay < b.startDay;
        }
        if (a.dayCount != b.dayCount) {
            return a.dayCount > b.dayCount;
        }
        return codePointLess(a.eventKey, b.eventKey);
    });
    // The lowest-numbered lane whose last bar ends by the bar's first day, as for the columns of a day.
    using Ending = std::pair<qint64, int>;
    std::priority_queue<Ending, std::vector<Ending>, std::greater<>> taken;
    std::priority_queue<int, std::vector<int>, std::greater<>> free;
    int lanes = 0;
    for (auto& segment : segments) {
        while (!taken.empty() && taken.top().first <= segment.startDay) {
            free.push(taken.top().second);
            taken.pop();
        }
        if (free.empty()) {
            segment.lane = lanes++;
        } else {
            segment.lane = free.top();
            free.pop();
        }
        taken.push({ qint64(segment.startDay) + segment.dayCount, segment.lane });
    }
    return { std::move(segments), lanes };
}

WeekLayoutResult layout(const QList<CalEvent>& events, Instant weekStart, const WeekCalendar& week)
{
    const auto& calendar = week.calendar;
    // Day i runs from bounds[i] to bounds[i + 1], each a calendar day after the one before.
    std::array<Instant, 8> bounds;
    for (int i = 0; i < 8; ++i) {
        bounds[size_t(i)] = calendar.addingDays(weekStart, i);
    }
    const Instant weekEnd = bounds[7];

    std::array<QList<TimedSegment>, 7> timedByDay;
    QList<AllDaySegment> allDay;
    for (const auto& event : events) {
        const auto start = event.startDate(calendar);
        auto end = event.endDate(calendar);
        if (!start || !end) {
            continue; // no default length for a missing or unreadable end
        }
        const bool isAllDay = event.isAllDay();
        if (!(*end > *start)) {
            end = isAllDay ? calendar.addingDays(*start, 1) : start->addingSeconds(900);
        }
        if (!(*start < weekEnd && *end > weekStart)) {
            continue;
        }
        const bool isLong = !(*end < calendar.addingDays(*start, 1));

        if (isAllDay || isLong) {
            const Instant endDayStart = calendar.startOfDay(*end);
            // An end at midnight does not touch the day it opens.
            const qint64 lastDay = calendar.daysBetween(weekStart, *end) - (*end == endDayStart ? 1 : 0);
            const qint64 firstDay = std::max<qint64>(calendar.daysBetween(weekStart, *start), 0);
            const qint64 endDay = std::min<qint64>(lastDay, 6);
            if (endDay < firstDay) {
                continue;
            }
            allDay.append({
                .eventKey = event.key(),
                .startDay = int(firstDay),
                .dayCount = int(endDay - firstDay + 1),
                .continuesBefore = *start < weekStart,
                .continuesAfter = lastDay >= 7,
            });
            continue;
        }

        for (size_t day = 0; day < 7; ++day) {
            const Instant dayStart = bounds[day];
            const Instant dayEnd = bounds[day + 1];
            if (!(*start < dayEnd && *end > dayStart)) {
                continue;
            }
            const double startMinutes = std::min(week.minutesFromMidnight(std::max(*start, dayStart)), lastStartMinute);
            double endMinutes = *end >= dayEnd ? dayMinutes : week.minutesFromMidnight(*end);
            endMinutes = std::min(std::max(endMinutes, startMinutes + shortestMinutes), dayMinutes);
            timedByDay[day].append({
                .eventKey = event.key(),
                .dayIndex = int(day),
                .startMinutes = startMinutes,
                .endMinutes = endMinutes,
                .continuesFromPreviousDay = *start<dayStart, .continuesToNextDay = *end> dayEnd,
            });
        }
    }

    WeekLayoutResult result;
    for (auto& segments : timedByDay) {
        result.timed.append(layoutColumns(std::move(segments)));
    }
    auto lanes = layoutLanes(std::move(allDay));
    result.allDay = std::move(lanes.segments);
    result.allDayLaneCount = lanes.count;
    return result;
}

} // namespace nivlet::WeekLayout
