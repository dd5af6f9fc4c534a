/*
 * Checks how the events of a week become timed pieces in day columns and all-day bars in lanes,
 * with a last test for placing a label in a free gap. Fixed cases give the expected segments by
 * hand, many of them in weeks where a clock change moves or removes a midnight. Random cases
 * compare the layout with slow, direct versions of the same rules, plainLayout for cutting events
 * into days and a scan for columns. Comparing whole results covers the order of the segments as
 * well as their fields. The random generators have fixed seeds, so a failing round can be
 * repeated.
 */
#include "core/model/layout/WeekLayout.h"

#include "core/model/freetime/FreeLabel.h"
#include "core/model/time/DateOnly.h"
#include "core/model/time/ISO8601.h"
#include "tests/core/model/TimeTestSupport.h"

#include <QMap>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <limits>

using namespace nivlet;
using namespace Qt::StringLiterals;
using nivlet::test::at;
using nivlet::test::zone;

namespace {

// The times are stored as text and are not checked here, which lets the tests pass unreadable ones
// such as "soon".
CalEvent timed(const char* id, const char* start, const char* end)
{
    CalEvent event;
    event.id = QString::fromUtf8(id);
    event.calendarId = QStringLiteral("alice@example.com");
    event.start.dateTime = QString::fromUtf8(start);
    event.end.dateTime = QString::fromUtf8(end);
    return event;
}

CalEvent allDay(const char* id, const char* startDate, const char* endDate)
{
    CalEvent event = timed(id, "", "");
    // Assigning whole structs also resets dateTime, so the event has nothing but dates. The end
    // date is the day after the last one shown.
    event.start = { .date = QString::fromUtf8(startDate) };
    event.end = { .date = QString::fromUtf8(endDate) };
    return event;
}

QString key(const char* id)
{
    // The times are left empty because they play no part in the key, so the result matches an
    // event with the same id at any time.
    return timed(id, "", "").key();
}

TimedSegment piece(const char* id, double start, double end)
{
    // The id serves directly as the event key, which gives the column tests full control over how
    // pieces with equal times sort.
    return { .eventKey = QString::fromUtf8(id), .startMinutes = start, .endMinutes = end };
}

struct Placement {
    const char* id;
    int column;
    int columns;
    int span;
};

void expectPlacements(const QList<TimedSegment>& segments, const QList<Placement>& expected)
{
    // A different size returns from this helper, so the loop cannot index past expected. The
    // caller's test goes on with its next case.
    ASSERT_EQ(segments.size(), expected.size());
    for (qsizetype i = 0; i < segments.size(); ++i) {
        EXPECT_EQ(segments[i].eventKey, QString::fromUtf8(expected[i].id)) << i;
        EXPECT_EQ(segments[i].column, expected[i].column) << expected[i].id;
        EXPECT_EQ(segments[i].columns, expected[i].columns) << expected[i].id;
        EXPECT_EQ(segments[i].span, expected[i].span) << expected[i].id;
    }
}

class WeekLayoutTest : public ::testing::Test {
protected:
    // Tokyo has no clock changes, so in the tests of this fixture a day is 24 hours and minutes
    // can be worked out by hand. The weeks with changes build their own calendar.
    WeekCalendar week { zone("Asia/Tokyo"), QLocale(QStringLiteral("ja_JP")) };
    Instant weekStart = at("2026-12-14T00:00:00+09:00"); // Monday

    WeekLayoutResult layout(const QList<CalEvent>& events) { return WeekLayout::layout(events, weekStart, week); }
};

} // namespace

namespace nivlet {

// Stands in nivlet so that GoogleTest finds it through the argument's type. Without it a failed
// comparison of lists would show raw bytes instead of fields.
inline void PrintTo(const TimedSegment& segment, std::ostream* out)
{
    *out << segment.eventKey.toStdString() << " day " << segment.dayIndex << " " << segment.startMinutes << "-"
         << segment.endMinutes << " column " << segment.column << "/" << segment.columns << " span " << segment.span
         << (segment.continuesFromPreviousDay ? " from previous" : "")
         << (segment.continuesToNextDay ? " to next" : "");
}

inline void PrintTo(const AllDaySegment& segment, std::ostream* out)
{
    *out << segment.eventKey.toStdString() << " days " << segment.startDay << "+" << segment.dayCount << " lane "
         << segment.lane << (segment.continuesBefore ? " before" : "") << (segment.continuesAfter ? " after" : "");
}

} // namespace nivlet

TEST_F(WeekLayoutTest, EventsWithoutReadableTimesAreLeftOut)
{
    CalEvent noEnd = timed("a", "2026-12-15T10:00:00+09:00", "");
    // Clears both date and dateTime, so the end is absent and not merely unreadable.
    noEnd.end = {};
    CalEvent dateBehindBadDateTime = timed("b", "2026-12-15T10:00:00+09:00", "11:00");
    // A dateTime that cannot be read is not replaced by the date beside it: the event is left out
    // although the date alone would do.
    dateBehindBadDateTime.end.date = QStringLiteral("2026-12-16");
    const auto result = layout({ noEnd, dateBehindBadDateTime, timed("c", "soon", "2026-12-15T10:00:00+09:00") });
    EXPECT_EQ(result, WeekLayoutResult {});
    EXPECT_EQ(layout({}), WeekLayoutResult {});
    // A week far outside any calendar the program shows still gives an answer.
    for (const double start : { 1e300, -1e300, std::numeric_limits<double>::quiet_NaN() }) {
        EXPECT_EQ(WeekLayout::layout({ timed("d", "2026-12-15T10:00:00+09:00", "2026-12-15T11:00:00+09:00") },
                      Instant { start }, week),
            WeekLayoutResult {});
    }
}

TEST_F(WeekLayoutTest, TimedPiecesAndTheirMinutes)
{
    const auto result = layout({
        timed("zero", "2026-12-15T10:00:00+09:00", "2026-12-15T10:00:00+09:00"),
        timed("backwards", "2026-12-15T12:00:00+09:00", "2026-12-15T11:00:00+09:00"),
        timed("late", "2026-12-16T23:50:00+09:00", "2026-12-16T23:55:00+09:00"),
        timed("seconds", "2026-12-17T10:30:30+09:00", "2026-12-17T11:00:00+09:00"),
        timed("night", "2026-12-17T22:00:00+09:00", "2026-12-18T02:00:00+09:00"),
        timed("sunday", "2026-12-20T22:00:00+09:00", "2026-12-21T02:00:00+09:00"),
        timed("before", "2026-12-13T10:00:00+09:00", "2026-12-13T11:00:00+09:00"),
        timed("almost a day", "2026-12-18T09:00:00+09:00", "2026-12-19T08:59:00+09:00"),
    });
    // Minutes count from midnight of the piece's own day. The empty event at 10:00 is stretched
    // from 600 to 615, and so is the one that ends before it starts, from 720 to 735. The one at
    // 23:50 moves back from 1430 to 1425 so that 15 minutes fit before 1440. The event of 23 hours
    // 59 minutes is still cut into pieces, since it is shorter than a day.
    const QList<TimedSegment> expected {
        { key("zero"), 1, 600, 615 },
        { key("backwards"), 1, 720, 735 },
        { key("late"), 2, 1425, 1440 },
        { key("seconds"), 3, 630.5, 660 },
        { key("night"), 3, 1320, 1440, 0, 1, 1, false, true },
        { key("night"), 4, 0, 120, 0, 1, 1, true, false },
        { key("almost a day"), 4, 540, 1440, 0, 1, 1, false, true },
        { key("almost a day"), 5, 0, 539, 0, 1, 1, true, false },
        { key("sunday"), 6, 1320, 1440, 0, 1, 1, false, true },
    };
    EXPECT_EQ(result.timed, expected);
    EXPECT_TRUE(result.allDay.isEmpty());
    // The two pieces of one event share its key, so the id adds the day index to tell them apart.
    EXPECT_EQ(result.timed[4].id(), key("night") + QStringLiteral("#3"));
}

TEST_F(WeekLayoutTest, AllDayAndDayLongEventsBecomeBars)
{
    const auto result = layout({
        allDay("one day", "2026-12-16", "2026-12-16"), // end not after start: one day
        timed("exactly a day", "2026-12-15T09:00:00+09:00", "2026-12-16T09:00:00+09:00"),
        allDay("from last week", "2026-12-12", "2026-12-17"), // Saturday to Wednesday
        allDay("into next week", "2026-12-19", "2026-12-23"), // Saturday to next Tuesday's eve
        allDay("whole week", "2026-12-14", "2026-12-21"), allDay("next week", "2026-12-21", "2026-12-22"),
        allDay("last week", "2026-12-13", "2026-12-14"), // ends at this week's start
    });
    // Bars run by first day, the longer first where that is equal. An end date is exclusive, so
    // Saturday to the 17th covers Monday to Wednesday here. The timed event from 09:00 to 09:00
    // touches two dates and so counts two days. The Saturday bar goes into lane 1, free again
    // since Wednesday's bar ended.
    const QList<AllDaySegment> expected {
        { key("whole week"), 0, 7, 0, false, false },
        { key("from last week"), 0, 3, 1, true, false },
        { key("exactly a day"), 1, 2, 2, false, false },
        { key("one day"), 2, 1, 3, false, false },
        { key("into next week"), 5, 2, 1, false, true },
    };
    EXPECT_EQ(result.allDay, expected);
    EXPECT_EQ(result.allDayLaneCount, 4);
    EXPECT_TRUE(result.timed.isEmpty());
}

TEST(WeekLayoutDays, ClockChangesKeepPiecesOnTheirDays)
{
    const WeekCalendar newYork(zone("America/New_York"), QLocale(QStringLiteral("en_US")));
    const auto result = WeekLayout::layout(
        {
            timed("spring", "2026-03-08T01:00:00-05:00", "2026-03-08T04:00:00-04:00"),
            timed("overnight", "2026-03-07T23:00:00-05:00", "2026-03-08T00:30:00-05:00"),
        },
        at("2026-03-02T00:00:00-05:00"), newYork);
    // The first event crosses midnight and is cut at the date line, before the clocks change.
    // Sunday's pieces take their minutes from the clock face, so 01:00 to 04:00 is 60 to 240.
    const QList<TimedSegment> expected {
        { key("overnight"), 5, 1380, 1440, 0, 1, 1, false, true }, { key("overnight"), 6, 0, 30, 0, 1, 1, true, false },
        { key("spring"), 6, 60, 240 }, // three hours on the wall clock, two elapsed
    };
    EXPECT_EQ(result.timed, expected);
}

TEST(WeekLayoutDays, OneDayAllDayEventEndsWhereTheNextDayStarts)
{
    // The day after the event starts late (its midnight is skipped) or the event's own day does.
    struct Case {
        const char* zone;
        const char* monday;
        const char* date;
        AllDaySegment expected;
    };
    const Case cases[] = {
        { "Africa/Cairo", "2024-04-22T00:00:00+02:00", "2024-04-25", { key("e"), 3, 1, 0, false, false } },
        { "Africa/Cairo", "2024-04-22T00:00:00+02:00", "2024-04-26", { key("e"), 4, 1, 0, false, false } },
        { "America/Santiago", "2024-09-02T00:00:00-04:00", "2024-09-08", { key("e"), 6, 1, 0, false, false } },
    };
    for (const auto& c : cases) {
        const WeekCalendar week(zone(c.zone), QLocale(QStringLiteral("en_US")));
        // Start and end carry the same date, so the layout must work out the end itself. On 26
        // April in Cairo the day starts at 01:00, and 24 hours later it is 01:00 on the 27th,
        // which would spill the bar into a second day.
        const auto result = WeekLayout::layout({ allDay("e", c.date, c.date) }, at(c.monday), week);
        EXPECT_EQ(result.allDay, QList<AllDaySegment> { c.expected }) << c.zone << " " << c.date;
        EXPECT_TRUE(result.timed.isEmpty());
    }
}

TEST(WeekLayoutDays, AWeekWhoseMondayMidnightIsSkipped)
{
    // Tehran's clocks went from 00:00 to 01:00 on Monday 2021-03-22: only that day starts late.
    const WeekCalendar tehran(zone("Asia/Tehran"), QLocale(QStringLiteral("fa_IR")));
    const Instant monday = tehran.monday(at("2021-03-24T12:00:00+04:30"));
    ASSERT_EQ(monday, at("2021-03-22T01:00:00+04:30"));
    const auto result = WeekLayout::layout(
        {
            timed("late", "2021-03-22T23:00:00+04:30", "2021-03-23T00:30:00+04:30"),
            timed("early", "2021-03-24T00:15:00+04:30", "2021-03-24T00:45:00+04:30"),
            timed("sunday", "2021-03-28T23:00:00+04:30", "2021-03-29T00:30:00+04:30"),
            timed("next week", "2021-03-29T00:10:00+04:30", "2021-03-29T00:40:00+04:30"),
        },
        monday, tehran);
    // The first start is 1380 although 22 hours have passed since that Monday began at 01:00,
    // because minutes follow the clock. The event at 00:10 on the next Monday must be missing: a
    // week end placed seven times 24 hours after the start would be 01:00 and let it in.
    const QList<TimedSegment> expected {
        { key("late"), 0, 1380, 1440, 0, 1, 1, false, true },
        { key("late"), 1, 0, 30, 0, 1, 1, true, false },
        { key("early"), 2, 15, 45 },
        { key("sunday"), 6, 1380, 1440, 0, 1, 1, false, true },
    };
    EXPECT_EQ(result.timed, expected);
}

namespace {

// The layout read straight from its rules, with the calendar's own operations at every step.
WeekLayoutResult plainLayout(const QList<CalEvent>& events, Instant weekStart, const WeekCalendar& week)
{
    const auto& calendar = week.calendar;
    const auto first = calendar.components(weekStart);
    // Counts dates instead of adding hours, so each result is the first moment of its day even
    // when midnight is skipped. The day number may run past the month: 26 October plus 7 asks for
    // day 33, which has to come out as 2 November.
    const auto dayStart = [&](qint64 day) { return calendar.date(first.year, first.month, first.day + day).value(); };
    const Instant weekEnd = dayStart(7);
    std::array<QList<TimedSegment>, 7> byDay;
    QList<AllDaySegment> bars;
    for (const auto& event : events) {
        const auto start = event.startDate(calendar);
        auto end = event.endDate(calendar);
        if (!start || !end) {
            continue;
        }
        // An end at or before the start gets a shortest length. An all-day event runs to the start
        // of the next date, found by date because its own day may begin at 01:00. A timed one gets
        // 900 seconds, which is 15 minutes.
        if (!(*end > *start)) {
            const auto fields = calendar.components(*start);
            end = event.isAllDay() ? calendar.date(fields.year, fields.month, fields.day + 1).value()
                                   : start->addingSeconds(900);
        }
        // Both ends are exclusive, so an event ending exactly at the week's start, or starting at
        // its end, is left out.
        if (!(*start < weekEnd && *end > weekStart)) {
            continue;
        }
        // The length is measured by the calendar and not in hours, so from 09:00 to 09:00 the next
        // day makes a bar even across a clock change.
        if (event.isAllDay() || !(*end < calendar.addingDays(*start, 1))) {
            // An end exactly at the start of a day does not occupy that day. From Saturday the
            // 19th to the start of Wednesday the 23rd gives 9 - 1 = 8, cut below to 6, so the bar
            // covers days 5 and 6 and is marked as continuing.
            const qint64 lastDay = calendar.daysBetween(weekStart, *end) - (*end == calendar.startOfDay(*end) ? 1 : 0);
            const qint64 firstDay = std::max<qint64>(calendar.daysBetween(weekStart, *start), 0);
            if (std::min<qint64>(lastDay, 6) >= firstDay) {
                bars.append({ event.key(), int(firstDay), int(std::min<qint64>(lastDay, 6) - firstDay + 1), 0,
                    *start < weekStart, lastDay >= 7 });
            }
            continue;
        }
        for (int day = 0; day < 7; ++day) {
            const Instant from = dayStart(day);
            const Instant to = dayStart(day + 1);
            // Skips days the event does not touch. An event ending exactly at midnight leaves no
            // empty piece on the following day.
            if (!(*start < to && *end > from)) {
                continue;
            }
            // For a later day of the event the start is that day's first moment. The cap at 1425
            // leaves room for the 15 minutes that the end is then given at least.
            const double startMinutes = std::min(week.minutesFromMidnight(std::max(*start, from)), 1425.0);
            // An end on a later date would give minutes of that other day, so 1440 stands in for
            // it.
            double endMinutes = *end >= to ? 1440 : week.minutesFromMidnight(*end);
            endMinutes = std::min(std::max(endMinutes, startMinutes + 15), 1440.0);
            // The comparisons are strict, so a piece that ends exactly at midnight is not marked
            // as going on.
            byDay[size_t(day)].append({ event.key(), day, startMinutes, endMinutes, 0, 1, 1, *start<from, *end> to });
        }
    }
    WeekLayoutResult result;
    for (auto& day : byDay) {
        // Uses the layout's own column and lane steps, so a comparison with this function tests
        // the cutting into days and the order. Columns have an independent scan in a later test.
        result.timed.append(WeekLayout::layoutColumns(day));
    }
    auto lanes = WeekLayout::layoutLanes(bars);
    result.allDay = lanes.segments;
    result.allDayLaneCount = lanes.count;
    return result;
}

} // namespace

TEST(WeekLayout, AgreesWithAPlainReadingOnRandomWeeks)
{
    struct Week {
        const char* zone;
        const char* monday;
    };
    const Week weeks[] = {
        { "America/New_York", "2026-10-26T00:00:00-04:00" }, // clocks back on Sunday
        { "America/Santiago", "2024-09-02T00:00:00-04:00" }, // Sunday's midnight skipped
        { "Asia/Tehran", "2021-03-22T01:00:00+04:30" }, // Monday's midnight skipped
        { "Africa/Cairo", "2024-04-22T00:00:00+02:00" }, // Friday's midnight skipped
        { "Australia/Lord_Howe", "2025-09-29T00:00:00+10:30" }, // half an hour forward on Sunday
        { "Asia/Tokyo", "2026-12-14T00:00:00+09:00" },
        { "Pacific/Apia", "2011-12-26T00:00:00-10:00" }, // Friday 30 December never happened
    };
    // Ids that share beginnings, sort differently by code unit and code point, and repeat.
    const QString calendars[] = { u"a"_s, u"ab"_s, u"a.b"_s, u"b\U0001F600"_s, u"b\uFF5E"_s, u"a\u00E9"_s };
    // Ids whose keys sort as the ids themselves do by code unit, and ids with control characters, whose keys do not.
    const QString plainCalendars[] = { u"a"_s, u"ab"_s, u"a.b"_s, u"a\u00E9"_s, u"b"_s, u"ba"_s };
    const QString controlCalendars[] = { u"a"_s, u"a\u0001"_s, u"a\u0001b"_s, u"ab"_s, u"b"_s, u"\u0002"_s };
    const QString ids[] = { u"e1"_s, u"e2"_s, u"E"_s, u"\U0001D4B3"_s, u"\uFF5E"_s, u"e10"_s };
    QRandomGenerator random(20261216);
    for (const auto& w : weeks) {
        const WeekCalendar week(zone(w.zone), QLocale(QStringLiteral("en_US")));
        const auto& calendar = week.calendar;
        const Instant monday = at(w.monday);
        // The start must already be what the calendar calls that week's Monday, which for Tehran
        // is 01:00. A mistyped offset in the table stops here instead of giving odd layouts.
        ASSERT_EQ(week.monday(monday), monday) << w.zone;
        // In the first week, with its clock change, last rounds crowd the days, which are sorted another way, with
        // each kind of calendar id.
        for (int round = 0; round < (&w == weeks ? 43 : 40); ++round) {
            QMap<QString, QList<CalEvent>> byCalendar;
            QList<CalEvent> events;
            const bool crowded = round >= 40;
            const QString* pool = round == 41 ? plainCalendars : (round == 42 ? controlCalendars : calendars);
            const int count = crowded ? 8000 : int(random.bounded(1, 60));
            for (int n = 0; n < count; ++n) {
                CalEvent event;
                event.calendarId = pool[random.bounded(6)];
                // Six calendars times six ids give 36 keys at most, so larger rounds repeat keys
                // and the order among equal ones must match too.
                event.id = ids[random.bounded(6)];
                // Quiet rounds draw days from -2 to 9, so some events lie outside the week or
                // reach into it from either side.
                const int day = crowded ? int(random.bounded(7)) : int(random.bounded(-2, 10));
                if (random.bounded(5) == 0) {
                    const Instant date = calendar.addingDays(monday, day);
                    event.start.date = DateOnly::string(date, calendar);
                    // Adding 0 days gives an end equal to the start, the one-day case that has to
                    // be lengthened.
                    event.end.date = DateOnly::string(calendar.addingDays(date, int(random.bounded(3))), calendar);
                } else {
                    // Starts fall on quarter hours, and one in four gets up to 899 seconds more,
                    // which leads to fractional minutes.
                    const Instant start = week.date(calendar.addingDays(monday, day), int(random.bounded(96)) * 15)
                                              .addingSeconds(random.bounded(4) == 0 ? random.bounded(900) : 0);
                    // The lengths sit around the rules: 0 is stretched to 15 minutes, 1439 and
                    // 1440 lie on either side of a full day, and 3000 spans more than two.
                    const int minutes[] = { 0, 15, 45, 90, 240, 1439, 1440, 1500, 3000 };
                    const Instant end = start.addingSeconds(60.0 * minutes[random.bounded(9)]);
                    event.start.dateTime = ISO8601::localString(start, calendar);
                    // The end is written at random with the local offset or in UTC, which names
                    // the same moment and must not alter the result.
                    event.end.dateTime
                        = random.bounded(2) ? ISO8601::localString(end, calendar) : ISO8601::utcString(end);
                }
                if (random.bounded(30) == 0) {
                    // This also hits all-day events, whose readable date then stands behind a bad
                    // dateTime.
                    event.end.dateTime = u"soon"_s;
                }
                // About half of the events have read called on their ends before the layout sees
                // them, which must make no difference.
                if (random.bounded(2)) {
                    event.start.read();
                    event.end.read();
                }
                events.append(event);
                byCalendar[event.calendarId].append(event);
            }
            ASSERT_EQ(WeekLayout::layout(events, monday, week), plainLayout(events, monday, week))
                << w.zone << " round " << round;
            const WeekEvents loaded(byCalendar, calendar);
            QList<CalEvent> inCalendarOrder;
            QList<QString> order { pool, pool + 6 };
            // Reversing gives an order different from the one in which the map holds its keys. The
            // events must be laid out as if joined in the order asked for.
            std::reverse(order.begin(), order.end());
            for (const auto& id : order) {
                // A calendar that drew no events yields an empty list here, while its id still
                // stays in order.
                inCalendarOrder.append(byCalendar.value(id));
            }
            ASSERT_EQ(WeekLayout::layout(loaded, order, monday, week), plainLayout(inCalendarOrder, monday, week))
                << w.zone << " round " << round;
        }
    }
}

TEST(WeekLayoutColumns, OverlapClustersTable)
{
    struct Case {
        const char* name;
        QList<TimedSegment> input;
        QList<Placement> expected;
    };
    // In the chain, c starts when a ends and takes its column, yet b joins all three into one
    // cluster of two columns. In the span case q ends at 570 and the sole piece in column 2 starts
    // at 585, so q widens to two columns. A piece starting exactly at the end of a cluster begins
    // a new one with its own column count.
    const Case cases[] = {
        { "a chain of three", { piece("a", 540, 600), piece("b", 570, 630), piece("c", 600, 660) },
            { { "a", 0, 2, 1 }, { "b", 1, 2, 1 }, { "c", 0, 2, 1 } } },
        { "the longer first", { piece("r", 600, 660), piece("q", 540, 600), piece("p", 540, 720) },
            { { "p", 0, 2, 1 }, { "q", 1, 2, 1 }, { "r", 1, 2, 1 } } },
        { "a span over a free column",
            { piece("p", 540, 600), piece("q", 540, 570), piece("r", 570, 600), piece("s", 585, 600) },
            { { "p", 0, 3, 1 }, { "q", 1, 3, 2 }, { "r", 1, 3, 1 }, { "s", 2, 3, 1 } } },
        { "touching starts a new cluster", { piece("a", 540, 600), piece("b", 540, 570), piece("c", 600, 660) },
            { { "a", 0, 2, 1 }, { "b", 1, 2, 1 }, { "c", 0, 1, 1 } } },
        { "equal times by event key", { piece("b", 540, 600), piece("B", 540, 600), piece("a", 540, 600) },
            { { "B", 0, 3, 1 }, { "a", 1, 3, 1 }, { "b", 2, 3, 1 } } },
        // U+FFFF sorts before U+1F600 by code point, though its UTF-16 unit is larger than a surrogate.
        { "code-point order", { piece("k\U0001F600", 540, 600), piece("k\uFFFF", 540, 600) },
            { { "k\uFFFF", 0, 2, 1 }, { "k\U0001F600", 1, 2, 1 } } },
        { "nothing", {}, {} },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        expectPlacements(WeekLayout::layoutColumns(c.input), c.expected);
    }
}

TEST(WeekLayoutColumns, AgreesWithAPlainScanOnRandomDays)
{
    // The plain reading of the rules: first fitting column by scanning, span by testing every piece.
    const auto plain = [](QList<TimedSegment> sorted) {
        qsizetype begin = 0;
        while (begin < sorted.size()) {
            qsizetype end = begin + 1;
            double clusterEnd = sorted[begin].endMinutes;
            // Relies on the pieces being sorted by start. The cluster goes on while the next start
            // lies before the latest end so far, which need not be the end of the piece just
            // before.
            while (end < sorted.size() && sorted[end].startMinutes < clusterEnd) {
                clusterEnd = std::max(clusterEnd, sorted[end].endMinutes);
                ++end;
            }
            QList<double> columnEnds;
            for (qsizetype i = begin; i < end; ++i) {
                qsizetype column = 0;
                // A column is free when its last piece has ended by this start, so touching pieces
                // can share one.
                while (column < columnEnds.size() && columnEnds[column] > sorted[i].startMinutes) {
                    ++column;
                }
                if (column == columnEnds.size()) {
                    // The 0 merely makes room and is overwritten with the piece's end right after.
                    columnEnds.append(0);
                }
                columnEnds[column] = sorted[i].endMinutes;
                sorted[i].column = int(column);
            }
            // Needs a second pass, because the number of columns is known once the whole cluster
            // has been placed, and a span can be blocked by a piece that comes later.
            for (qsizetype i = begin; i < end; ++i) {
                auto& segment = sorted[i];
                segment.columns = int(columnEnds.size());
                segment.span = 1;
                for (int column = segment.column + 1; column < segment.columns; ++column) {
                    bool blocked = false;
                    for (qsizetype j = begin; j < end; ++j) {
                        blocked |= sorted[j].column == column && sorted[j].startMinutes < segment.endMinutes
                            && segment.startMinutes < sorted[j].endMinutes;
                    }
                    // Stops at the first column with an overlapping piece, so a free column beyond
                    // it does not count.
                    if (blocked) {
                        break;
                    }
                    ++segment.span;
                }
            }
            begin = end;
        }
        return sorted;
    };
    QRandomGenerator random(20261216);
    for (int round = 0; round < 208; ++round) {
        QList<TimedSegment> day;
        // The last rounds are crowded days, which are sorted another way, with minutes off the quarter hours and
        // outside the day; the very last crowd two minutes, one of them with a start off its whole minute.
        const bool crowded = round >= 200;
        const bool crowdedMinutes = round >= 206;
        // The upper bounds are exclusive: up to 11 pieces at first, up to 119 from round 150 and
        // 600 to 899 in the crowded rounds.
        const int count = crowded ? random.bounded(600, 900) : random.bounded(1, round < 150 ? 12 : 120);
        for (int i = 0; i < count; ++i) {
            double start = random.bounded(0, 96) * 15;
            if (crowdedMinutes) {
                // In the two last rounds the starts are just 540 and 555, so hundreds of pieces
                // tie and the end and the key decide. Round 207 puts each hundredth piece at
                // 555.5, between whole minutes.
                start = round == 207 && i % 100 == 0 ? 555.5 : (random.bounded(2) ? 540 : 555);
            } else if (crowded && random.bounded(3) == 0) {
                const double odd[] = { start + random.bounded(60) / 60.0, -30, -0.5, 1439.5, 1500 };
                start = odd[random.bounded(5)];
            }
            // The end is capped at 1440, so a start of 1500 gets an end that lies before it, and
            // both versions must still agree on such a piece.
            const double end = crowdedMinutes ? start + random.bounded(15, 360) + random.bounded(60) / 60.0
                                              : std::min(start + 15 * random.bounded(1, 16), 1440.0);
            day.append(piece(QByteArray::number(i).constData(), start, end));
        }
        const auto laidOut = WeekLayout::layoutColumns(day);
        ASSERT_TRUE(std::is_sorted(laidOut.begin(), laidOut.end(),
            [](const TimedSegment& a, const TimedSegment& b) {
                if (a.startMinutes != b.startMinutes) {
                    return a.startMinutes < b.startMinutes;
                }
                if (a.endMinutes != b.endMinutes) {
                    // With equal starts the piece that ends later comes first, which gives the
                    // longer one the column further left.
                    return a.endMinutes > b.endMinutes;
                }
                return a.eventKey < b.eventKey; // digits only: code-unit order is code-point order
            }))
            << "round " << round;
        // Sorting first, so both see the same order.
        auto sorted = laidOut;
        // Clears the placement so that the scan has to work it out again and cannot pass by
        // repeating what it was given.
        for (auto& segment : sorted) {
            segment.column = 0;
            segment.columns = 1;
            segment.span = 1;
        }
        ASSERT_EQ(laidOut, plain(sorted)) << "round " << round;
    }
}

TEST(WeekLayoutColumns, MinutesThatAreNotNumbersKeepEveryPiece)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    QList<TimedSegment> day;
    for (int i = 0; i < 40; ++i) {
        // Odd i gives a NaN start and multiples of 5 a NaN end, so i = 5 has both. NaN compares
        // false with everything and leaves no meaningful order, so just the number of pieces is
        // checked.
        day.append(piece(i % 3 ? "a" : "b", i % 2 ? nan : i * 10.0, i % 5 ? i * 10.0 + 30 : nan));
    }
    EXPECT_EQ(WeekLayout::layoutColumns(day).size(), day.size());
}

TEST(WeekLayoutLanes, BarsShareALaneOnlyWhenTheyDoNotMeet)
{
    const auto bar = [](const char* id, int startDay, int dayCount) {
        return AllDaySegment { .eventKey = QString::fromUtf8(id), .startDay = startDay, .dayCount = dayCount };
    };
    // The bars cover days 0 to 2 and 2 to 4, so they meet on day 2 and need two lanes. They are
    // given in the wrong order and must come back sorted.
    auto lanes = WeekLayout::layoutLanes({ bar("b", 2, 3), bar("a", 0, 3) });
    EXPECT_EQ(lanes.count, 2);
    EXPECT_EQ(
        lanes.segments, (QList { AllDaySegment { QStringLiteral("a"), 0, 3, 0 }, { QStringLiteral("b"), 2, 3, 1 } }));

    lanes = WeekLayout::layoutLanes({ bar("b", 2, 3), bar("a", 0, 2), bar("c", 0, 7), bar("d", 5, 1) });
    EXPECT_EQ(lanes.count, 2);
    // The seven-day bar sorts before the shorter one that starts on the same day and fills lane 0.
    // The other three cover days 0 to 1, 2 to 4 and 5, and follow each other in lane 1.
    EXPECT_EQ(lanes.segments,
        (QList { AllDaySegment { QStringLiteral("c"), 0, 7, 0 }, { QStringLiteral("a"), 0, 2, 1 },
            { QStringLiteral("b"), 2, 3, 1 }, { QStringLiteral("d"), 5, 1, 1 } }));

    EXPECT_EQ(WeekLayout::layoutLanes({}).count, 0);
}

TEST(FreeLabel, LatestGapThatFitsTheLabel)
{
    using FreeLabel::MinuteRange;
    struct Case {
        QList<MinuteRange> occupied;
        std::optional<double> bottom;
    };
    // The label needs 20 minutes between 600 and 720, and the result is the end of the latest gap
    // that holds it. With 630 to 715 taken the last 5 minutes are too short, so the answer falls
    // back to 630. The gap from 680 to 700 is exactly 20 long and counts. Gaps of 5 and 10 minutes
    // give no place at all.
    const Case cases[] = {
        { { { 630, 660 } }, 720 },
        { { { 630, 715 } }, 630 },
        { { { 590, 650 }, { 640, 730 } }, std::nullopt },
        { {}, 720 },
        { { { 500, 600 }, { 720, 800 } }, 720 }, // touching the band only
        { { { 700, 710 }, { 610, 680 } }, 700 }, // sorted before the gaps are taken
        { { { 605, 710 } }, std::nullopt },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FreeLabel::bottom({ 600, 720 }, c.occupied, 20), c.bottom);
    }
}
