#include "core/model/layout/WeekLayout.h"

#include "core/model/base/BucketSort.h"

#include <QSet>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <numeric>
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

    // Pieces column by column, column c at [offsets[c], offsets[c + 1]).
    ColumnOverlaps(const std::vector<Piece>& byColumn, const std::vector<size_t>& offsets)
        : m_columns(int(offsets.size() - 1))
    {
        Level leaves;
        leaves.pieces.assign(byColumn.begin(), byColumn.begin() + ptrdiff_t(offsets.back()));
        leaves.offsets = offsets;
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
        level.pieces.reserve(below.pieces.size()); // grown piece by piece, a large cluster's level would move often
        level.offsets.reserve(below.offsets.size() / 2 + 2);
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
bool columnOverlaps(const ColumnOverlaps::Piece* begin, const ColumnOverlaps::Piece* end, double from, double to)
{
    const auto startsBeforeEnd = std::lower_bound(
        begin, end, to, [](const ColumnOverlaps::Piece& piece, double value) { return piece.start < value; });
    return startsBeforeEnd != begin && (startsBeforeEnd - 1)->maxEnd > from;
}

// One day's piece of a timed event while its day is laid out. `item` says which event (or segment) it belongs to;
// a day's pieces are made in its order.
struct Piece {
    double start;
    double end;
    quint32 item;
    quint32 rank : 30 = 0; // of the event's calendar, the first tie-break after the times
    quint32 continuesFromPreviousDay : 1 = 0;
    quint32 continuesToNextDay : 1 = 0;
};

// Where a piece went, kept apart from the pieces so that sorting moves less.
struct Placement {
    int column = 0;
    int columns = 1;
    int span = 1;
};

// The lowest-numbered column whose last piece has ended: a tree over the columns whose every node holds the earliest
// end among its leaves, a leaf the end of its column's last piece. Columns not yet used hold minus infinity, so the
// lowest of them is found the same way when no used column has ended.
class FreeColumns {
public:
    // A cluster of `pieces` needs at most as many columns, and mostly far fewer when it is large.
    void reset(size_t pieces)
    {
        m_width = std::bit_ceil(std::clamp<size_t>(pieces, 1, 64));
        m_tree.assign(2 * m_width, -std::numeric_limits<double>::infinity());
    }

    // The column a piece starting at `start` takes; a start that is not a number opens a new column.
    size_t take(double start, double end, size_t columns)
    {
        size_t column = columns;
        if (!std::isnan(start)) {
            if (!(m_tree[1] <= start)) {
                widen();
            }
            size_t node = 1;
            while (node < m_width) {
                node = m_tree[2 * node] <= start ? 2 * node : 2 * node + 1;
            }
            column = node - m_width;
        } else if (column >= m_width) {
            widen();
        }
        // An end that is not a number never ends, as no comparison with it holds.
        size_t node = column + m_width;
        m_tree[node] = std::isnan(end) ? std::numeric_limits<double>::infinity() : end;
        for (node /= 2; node >= 1; node /= 2) {
            const double earliest = std::min(m_tree[2 * node], m_tree[2 * node + 1]);
            if (m_tree[node] == earliest) {
                break; // and so is every node above
            }
            m_tree[node] = earliest;
        }
        return column;
    }

private:
    void widen()
    {
        std::vector<double> tree(4 * m_width, -std::numeric_limits<double>::infinity());
        std::copy(m_tree.begin() + ptrdiff_t(m_width), m_tree.end(), tree.begin() + ptrdiff_t(2 * m_width));
        m_width *= 2;
        for (size_t node = m_width - 1; node >= 1; --node) {
            tree[node] = std::min(tree[2 * node], tree[2 * node + 1]);
        }
        m_tree = std::move(tree);
    }

    size_t m_width = 0; // leaves, a power of two
    std::vector<double> m_tree; // node n has children 2n and 2n + 1; the leaves start at m_width
};

// What placing clusters needs, kept from one cluster to the next so that a day allocates it once.
struct ClusterScratch {
    BucketScratch<Piece> byMinute;
    FreeColumns freeColumns;
    std::vector<ColumnOverlaps::Piece> byColumn; // a cluster's pieces column by column, each column in start order
    std::vector<size_t> columnOffsets; // column c at [columnOffsets[c], columnOffsets[c + 1])
    std::vector<size_t> columnFill; // where the next piece of each column goes while they are grouped
};

// Columns, their count and spans of one overlap cluster, its pieces in sorted order.
void closeCluster(const Piece* pieces, Placement* placements, size_t count, ClusterScratch& scratch)
{
    // Pieces come in start order, so a column that has ended for one piece stays free for every later one until it
    // is taken.
    scratch.freeColumns.reset(count);
    size_t columnCount = 0;
    for (size_t i = 0; i < count; ++i) {
        const size_t column = scratch.freeColumns.take(pieces[i].start, pieces[i].end, columnCount);
        columnCount = std::max(columnCount, column + 1);
        placements[i].column = int(column);
    }
    // Each column's pieces, still in start order.
    auto& offsets = scratch.columnOffsets;
    offsets.assign(columnCount + 1, 0);
    for (size_t i = 0; i < count; ++i) {
        ++offsets[size_t(placements[i].column) + 1];
    }
    for (size_t column = 1; column <= columnCount; ++column) {
        offsets[column] += offsets[column - 1];
    }
    auto& filled = scratch.columnFill;
    filled.assign(offsets.begin(), offsets.end() - 1);
    auto& byColumn = scratch.byColumn;
    byColumn.resize(count);
    for (size_t i = 0; i < count; ++i) {
        byColumn[filled[size_t(placements[i].column)]++] = { pieces[i].start, pieces[i].end };
    }
    const int columns = int(columnCount);
    // Most pieces of a crowded cluster are stopped by the very next column; the tree is built only when one is not.
    std::unique_ptr<ColumnOverlaps> further;
    for (size_t i = 0; i < count; ++i) {
        const Piece* piece = pieces + i;
        Placement* placed = placements + i;
        placed->columns = columns;
        const int next = placed->column + 1;
        if (next >= columns
            || columnOverlaps(byColumn.data() + offsets[size_t(next)], byColumn.data() + offsets[size_t(next) + 1],
                piece->start, piece->end)) {
            placed->span = next >= columns ? columns - placed->column : 1;
        } else {
            if (!further) {
                further = std::make_unique<ColumnOverlaps>(byColumn, offsets);
            }
            const int blocker = further->firstOverlapping(next + 1, piece->start, piece->end);
            placed->span = (blocker < 0 ? columns : blocker) - placed->column;
        }
    }
}

// Sorts pieces whose minutes are all numbers; a crowded day by the whole minute of each start first.
template <typename Less> void sortByMinute(std::vector<Piece>& pieces, const Less& less, ClusterScratch& scratch)
{
    if (pieces.size() < 512) {
        std::sort(pieces.begin(), pieces.end(), less);
        return;
    }
    const auto minute = [](const Piece& piece) -> size_t {
        return piece.start <= 0 ? 0 : (piece.start >= dayMinutes ? size_t(dayMinutes) : size_t(piece.start));
    };
    bucketSort(pieces, size_t(dayMinutes) + 1, minute, less, scratch.byMinute);
}

// Sorts one day's pieces (start, then the longer first, then rank, then `tieLess`, then the order in which they
// were made) and places them in columns.
template <typename TieLess>
void placeColumns(
    std::vector<Piece>& pieces, std::vector<Placement>& placements, const TieLess& tieLess, ClusterScratch& scratch)
{
    const auto less = [&tieLess](const Piece& a, const Piece& b) {
        if (a.start != b.start) {
            return a.start < b.start;
        }
        if (a.end != b.end) {
            return a.end > b.end;
        }
        if (a.rank != b.rank) {
            return a.rank < b.rank;
        }
        if (tieLess(a, b)) {
            return true;
        }
        if (tieLess(b, a)) {
            return false;
        }
        return a.item < b.item;
    };
    // Minutes that are not numbers give no strict order, where std::sort may run past the list; a merge sort
    // never does.
    if (std::any_of(pieces.begin(), pieces.end(),
            [](const Piece& piece) { return std::isnan(piece.start) || std::isnan(piece.end); })) {
        std::stable_sort(pieces.begin(), pieces.end(), less);
    } else {
        sortByMinute(pieces, less, scratch);
    }
    placements.assign(pieces.size(), {});
    size_t clusterStart = 0;
    double clusterEnd = -1;
    for (size_t i = 0; i < pieces.size(); ++i) {
        if (i > clusterStart && pieces[i].start >= clusterEnd) {
            closeCluster(&pieces[clusterStart], &placements[clusterStart], i - clusterStart, scratch);
            clusterStart = i;
            clusterEnd = -1;
        }
        clusterEnd = std::max(clusterEnd, pieces[i].end);
    }
    if (clusterStart < pieces.size()) {
        closeCluster(&pieces[clusterStart], &placements[clusterStart], pieces.size() - clusterStart, scratch);
    }
}

// Code-point order of two calendar ids each followed by the key's separator, which is the order of the keys of
// their events whenever neither id holds the separator itself.
bool calendarLess(QStringView a, QStringView b)
{
    const auto [left, right] = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
    const char16_t leftUnit = left == a.end() ? char16_t(CalEvent::keySeparator.unicode()) : left->unicode();
    const char16_t rightUnit = right == b.end() ? char16_t(CalEvent::keySeparator.unicode()) : right->unicode();
    if (left == a.end() && right == b.end()) {
        return false;
    }
    return codePointRank(leftUnit) < codePointRank(rightUnit);
}

// Whether Qt's code-unit comparison orders the id as calendarLess does: below the surrogates, and above the
// separator, which ends a shorter id and must sort before whatever follows it in a longer one.
bool comparesAsItsKeys(QStringView id)
{
    return isBelowSurrogates(id)
        && std::all_of(id.begin(), id.end(), [](QChar c) { return c.unicode() > CalEvent::keySeparator.unicode(); });
}

// An event to place: its record, its key and its instants.
struct Entry {
    const CalEvent* event;
    const QString* key;
    const EventTimes* times;
    const QString* calendarId; // the event's, or an equal one shared by all events of its calendar
    int calendarRank = 0;
};

// Orders equal pieces as their event keys would order, mostly without reading the keys: by the rank of the
// calendar, then by event id.
class KeyOrder {
public:
    explicit KeyOrder(std::vector<Entry>& entries)
        : m_entries(entries)
    {
        // The events of one calendar come together: each run of them is ranked once.
        struct Run {
            const QString* id;
            size_t begin;
        };
        std::vector<Run> runs;
        bool plain = true; // Qt's code-unit comparison of the ids gives their keys' order
        const QString* previous = nullptr;
        for (size_t i = 0; i < entries.size(); ++i) {
            const QString* id = entries[i].calendarId;
            if (id != previous && (!previous || *previous != *id)) {
                runs.push_back({ id, i });
                m_byKey = m_byKey || id->contains(CalEvent::keySeparator);
                plain = plain && comparesAsItsKeys(*id);
            }
            previous = id;
        }
        if (m_byKey) {
            return;
        }
        std::vector<quint32> order(runs.size());
        std::iota(order.begin(), order.end(), 0U);
        std::sort(order.begin(), order.end(), [&runs, plain](quint32 a, quint32 b) {
            return plain ? *runs[a].id < *runs[b].id : calendarLess(*runs[a].id, *runs[b].id);
        });
        // Equal ids share a rank.
        std::vector<int> rankOfRun(runs.size());
        int rank = -1;
        const QString* last = nullptr;
        for (const quint32 run : order) {
            if (!last || *last != *runs[run].id) {
                ++rank;
            }
            last = runs[run].id;
            rankOfRun[run] = rank;
        }
        for (size_t run = 0; run < runs.size(); ++run) {
            const size_t end = run + 1 < runs.size() ? runs[run + 1].begin : entries.size();
            for (size_t i = runs[run].begin; i < end; ++i) {
                entries[i].calendarRank = rankOfRun[run];
            }
        }
    }

    bool operator()(qsizetype a, qsizetype b) const
    {
        const Entry& left = m_entries[size_t(a)];
        const Entry& right = m_entries[size_t(b)];
        if (m_byKey) {
            return codePointLess(*left.key, *right.key);
        }
        if (left.calendarRank != right.calendarRank) {
            return left.calendarRank < right.calendarRank;
        }
        return codePointLess(left.event->id, right.event->id);
    }

private:
    const std::vector<Entry>& m_entries;
    bool m_byKey = false; // some calendar id holds the separator: only whole keys give the keys' order
};

// The order of bars in their lanes: the earlier first day first, then the longer; `tieLess()` decides the rest.
template <typename TieLess> bool laneLess(const AllDaySegment& a, const AllDaySegment& b, const TieLess& tieLess)
{
    if (a.startDay != b.startDay) {
        return a.startDay < b.startDay;
    }
    if (a.dayCount != b.dayCount) {
        return a.dayCount > b.dayCount;
    }
    return tieLess();
}

// Lanes of bars in lane order: the lowest-numbered lane whose last bar ends by the bar's first day, as for the
// columns of a day. Returns the number of lanes.
int placeLanes(QList<AllDaySegment>& segments)
{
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
    return lanes;
}

// Whole seconds from the start of a day that starts at its midnight, as minutes of the wall clock.
double minutesAfter(Instant dayStart, Instant instant)
{
    const auto second = qint64(std::floor(instant.secondsSince1970) - dayStart.secondsSince1970);
    const qint64 wholeMinutes = second / 60;
    return double(wholeMinutes) + double(second % 60) / 60.0;
}

WeekLayoutResult layoutEntries(std::vector<Entry>& entries, Instant weekStart, const WeekCalendar& week)
{
    const auto& calendar = week.calendar;
    // Day i runs from bounds[i] to bounds[i + 1], each the start of its calendar day.
    std::array<Instant, 9> bounds;
    const auto days = week.days(weekStart);
    std::copy(days.begin(), days.end(), bounds.begin());
    bounds[7] = week.weekRange(weekStart).end;
    bounds[8] = week.date(bounds[7], 1440);
    const Instant weekEnd = bounds[7];
    // A day that starts at midnight, lasts 24 hours and has no clock change: its wall clock is elapsed time.
    std::array<bool, 8> plain {};
    for (size_t day = 0; day < 8; ++day) {
        const Instant start = bounds[day];
        const auto offset = calendar.steadyOffset(start, bounds[day + 1]);
        plain[day] = offset && bounds[day + 1].secondsSince(start) == 86400
            && std::floor(start.secondsSince1970) == start.secondsSince1970
            && std::fmod(start.secondsSince1970 + *offset, 86400.0) == 0;
    }
    const bool weekStartsADay = calendar.startOfDay(weekStart) == weekStart;
    // The day of an instant from the week's start to the end of the day after it.
    const auto dayOf = [&bounds](Instant instant) {
        return size_t(std::upper_bound(bounds.begin(), bounds.begin() + 8, instant) - bounds.begin()) - 1;
    };

    const KeyOrder keyOrder(entries);
    std::array<std::vector<Piece>, 7> piecesByDay;
    for (auto& pieces : piecesByDay) {
        pieces.reserve(entries.size() / 6 + 8); // most events are shorter than a day: about a seventh on each
    }
    QList<AllDaySegment> allDay;
    std::vector<quint32> allDayEntries; // the entry of each bar
    for (qsizetype index = 0; index < qsizetype(entries.size()); ++index) {
        const Entry& entry = entries[size_t(index)];
        if (!entry.times->readable) {
            continue; // no default length for a missing or unreadable end
        }
        const Instant start = entry.times->start;
        Instant end = entry.times->end;
        const bool isAllDay = entry.times->isAllDay;
        if (!(end > start)) {
            // A one-day all-day event ends where the next calendar day starts, which need not be a day later.
            end = isAllDay ? week.date(start, 1440) : start.addingSeconds(900);
        }
        if (!(start < weekEnd && end > weekStart)) {
            continue;
        }
        // A day later on the wall clock lies on the next day at the earliest; within two plain days it is plain
        // arithmetic.
        const size_t startDay = start >= bounds[0] ? dayOf(start) : 8;
        bool isLong = false;
        if (startDay >= 7 || !(end < bounds[startDay + 1])) {
            const Instant dayLater = startDay < 7 && plain[startDay] && plain[startDay + 1]
                ? start.addingSeconds(86400)
                : calendar.addingDays(start, 1);
            isLong = !(end < dayLater);
        }

        if (isAllDay || isLong) {
            // An end at midnight does not touch the day it opens.
            qint64 lastDay = 0;
            qint64 firstDay = 0;
            if (weekStartsADay) {
                // The bounds are the days' own starts: a day's number is where the instant falls among them.
                // Only whether the last day lies past the week matters beyond it.
                const size_t endDay = end < bounds[8] ? dayOf(end) : 8;
                lastDay = endDay < 8 ? qint64(endDay) - (end == bounds[endDay] ? 1 : 0) : 7;
                firstDay = start < weekStart ? 0 : qint64(dayOf(start));
            } else {
                lastDay = calendar.daysBetween(weekStart, end) - (end == calendar.startOfDay(end) ? 1 : 0);
                firstDay = std::max<qint64>(calendar.daysBetween(weekStart, start), 0);
            }
            const qint64 endDay = std::min<qint64>(lastDay, 6);
            if (endDay < firstDay) {
                continue;
            }
            allDay.append({
                .eventKey = *entry.key,
                .startDay = int(firstDay),
                .dayCount = int(endDay - firstDay + 1),
                .continuesBefore = start < weekStart,
                .continuesAfter = lastDay >= 7,
            });
            allDayEntries.push_back(quint32(index));
            continue;
        }

        for (size_t day = std::min<size_t>(startDay == 8 ? 0 : startDay, 6); day < 7; ++day) {
            const Instant dayStart = bounds[day];
            const Instant dayEnd = bounds[day + 1];
            if (!(start < dayEnd)) {
                break;
            }
            if (!(end > dayStart)) {
                continue;
            }
            const Instant pieceStart = std::max(start, dayStart);
            const double startMinutes
                = std::min(plain[day] ? minutesAfter(dayStart, pieceStart) : week.minutesFromMidnight(pieceStart),
                    lastStartMinute);
            double endMinutes = dayMinutes;
            if (end < dayEnd) {
                endMinutes = plain[day] ? minutesAfter(dayStart, end) : week.minutesFromMidnight(end);
            }
            endMinutes = std::min(std::max(endMinutes, startMinutes + shortestMinutes), dayMinutes);
            piecesByDay[day].push_back({ .start = startMinutes,
                .end = endMinutes,
                .item = quint32(index),
                .rank = quint32(entry.calendarRank),
                .continuesFromPreviousDay = start<dayStart, .continuesToNextDay = end> dayEnd });
        }
    }

    WeekLayoutResult result;
    size_t total = 0;
    for (const auto& pieces : piecesByDay) {
        total += pieces.size();
    }
    result.timed.resize(qsizetype(total));
    auto* timed = result.timed.data();
    // Each event's pieces, linked from the event, so that the keys are copied in the order of the events, where
    // they lie in memory in that order, rather than reached at random in the pieces' sorted order.
    constexpr quint32 none = std::numeric_limits<quint32>::max();
    std::vector<quint32> firstPiece(entries.size(), none);
    std::vector<quint32> nextPiece(total, none);
    ClusterScratch scratch;
    std::vector<Placement> placements;
    size_t slot = 0;
    for (size_t day = 0; day < 7; ++day) {
        auto& pieces = piecesByDay[day];
        placeColumns(
            pieces, placements, [&keyOrder](const Piece& a, const Piece& b) { return keyOrder(a.item, b.item); },
            scratch);
        for (size_t i = 0; i < pieces.size(); ++i, ++slot) {
            const Piece& piece = pieces[i];
            TimedSegment& segment = timed[slot];
            segment.dayIndex = int(day);
            segment.startMinutes = piece.start;
            segment.endMinutes = piece.end;
            segment.column = placements[i].column;
            segment.columns = placements[i].columns;
            segment.span = placements[i].span;
            segment.continuesFromPreviousDay = piece.continuesFromPreviousDay;
            segment.continuesToNextDay = piece.continuesToNextDay;
            nextPiece[slot] = firstPiece[piece.item];
            firstPiece[piece.item] = quint32(slot);
        }
    }
    for (size_t entry = 0; entry < entries.size(); ++entry) {
        for (quint32 piece = firstPiece[entry]; piece != none; piece = nextPiece[piece]) {
            timed[piece].eventKey = QString(*entries[entry].key); // copied inline; the copy assignment is Qt's own call
        }
    }
    // The bars in lane order; equal bars are ordered as their keys would order them, as the pieces are.
    std::vector<quint32> barOrder(size_t(allDay.size()));
    std::iota(barOrder.begin(), barOrder.end(), 0U);
    std::sort(barOrder.begin(), barOrder.end(), [&](quint32 a, quint32 b) {
        return laneLess(std::as_const(allDay)[a], std::as_const(allDay)[b], [&] {
            if (keyOrder(allDayEntries[a], allDayEntries[b])) {
                return true;
            }
            if (keyOrder(allDayEntries[b], allDayEntries[a])) {
                return false;
            }
            return a < b;
        });
    });
    result.allDay.reserve(allDay.size());
    for (const quint32 bar : barOrder) {
        result.allDay.append(std::move(allDay[bar]));
    }
    result.allDayLaneCount = placeLanes(result.allDay);
    return result;
}

} // namespace

QList<TimedSegment> layoutColumns(QList<TimedSegment> segments)
{
    std::vector<Piece> pieces;
    pieces.reserve(size_t(segments.size()));
    bool plainKeys = true; // every key compares by code point in Qt's fast code-unit comparison
    for (qsizetype i = 0; i < segments.size(); ++i) {
        pieces.push_back({ .start = segments[i].startMinutes, .end = segments[i].endMinutes, .item = quint32(i) });
        plainKeys = plainKeys && isBelowSurrogates(segments[i].eventKey);
    }
    ClusterScratch scratch;
    std::vector<Placement> placements;
    placeColumns(
        pieces, placements,
        [&segments, plainKeys](const Piece& a, const Piece& b) {
            const QString& left = std::as_const(segments)[a.item].eventKey;
            const QString& right = std::as_const(segments)[b.item].eventKey;
            return plainKeys ? QStringView(left).compare(right) < 0 : codePointLess(left, right);
        },
        scratch);
    QList<TimedSegment> output;
    output.reserve(segments.size());
    for (size_t i = 0; i < pieces.size(); ++i) {
        auto& segment = segments[pieces[i].item];
        segment.column = placements[i].column;
        segment.columns = placements[i].columns;
        segment.span = placements[i].span;
        output.append(std::move(segment));
    }
    return output;
}

Lanes layoutLanes(QList<AllDaySegment> segments)
{
    std::stable_sort(segments.begin(), segments.end(), [](const AllDaySegment& a, const AllDaySegment& b) {
        return laneLess(a, b, [&] { return codePointLess(a.eventKey, b.eventKey); });
    });
    const int count = placeLanes(segments);
    return { std::move(segments), count };
}

WeekLayoutResult layout(
    const WeekEvents& events, const QList<QString>& calendarIds, Instant weekStart, const WeekCalendar& week)
{
    std::vector<WeekEvents::Pick> picks;
    picks.reserve(size_t(events.eventCount()));
    QSet<QString> seen;
    for (const auto& calendarId : calendarIds) {
        const auto* calendar = events.find(calendarId);
        if (!calendar || seen.contains(calendarId)) {
            continue;
        }
        seen.insert(calendarId);
        for (qsizetype i = 0; i < calendar->events.size(); ++i) {
            picks.push_back({ calendar, i });
        }
    }
    return layout(picks, weekStart, week);
}

WeekLayoutResult layout(const std::vector<WeekEvents::Pick>& events, Instant weekStart, const WeekCalendar& week)
{
    std::vector<Entry> entries;
    entries.reserve(events.size());
    for (const auto& [calendar, i] : events) {
        const CalEvent& event = calendar->events[i];
        entries.push_back({ &event, &calendar->keys[i], &calendar->times[size_t(i)],
            calendar->oneCalendarId ? &calendar->events.front().calendarId : &event.calendarId });
    }
    return layoutEntries(entries, weekStart, week);
}

WeekLayoutResult layout(const QList<CalEvent>& events, Instant weekStart, const WeekCalendar& week)
{
    std::vector<Entry> entries;
    entries.reserve(size_t(events.size()));
    QList<QString> keys;
    keys.reserve(events.size());
    std::vector<EventTimes> times;
    times.reserve(size_t(events.size()));
    for (const auto& event : events) {
        keys.append(event.key());
        times.push_back(EventTimes::of(event, week.calendar));
    }
    for (qsizetype i = 0; i < events.size(); ++i) {
        entries.push_back({ &events[i], &std::as_const(keys)[i], &times[size_t(i)], &events[i].calendarId });
    }
    return layoutEntries(entries, weekStart, week);
}

} // namespace nivlet::WeekLayout
