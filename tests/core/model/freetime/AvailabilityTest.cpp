/*
 * Checks how free time is worked out from calendar events. Events that block their owners are
 * merged and taken out of a range to give the common free time; that is then clipped to working
 * hours day by day and filtered by length, in this order. Intervals are half-open throughout, so
 * events that only touch an edge take nothing away. Two random tests compare the results with slow
 * but simple readings written out here, and the others use hand-made days, including days on which
 * the clocks change. The last tests cover the simpler check for a single slot and the turning of
 * busy intervals into events.
 */
#include "core/model/freetime/Availability.h"

#include "core/model/freetime/BusyBlocks.h"
#include "core/model/time/DateOnly.h"
#include "tests/core/model/TimeTestSupport.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <algorithm>

using namespace nivlet;
using namespace Qt::StringLiterals;
using nivlet::test::at;
using nivlet::test::zone;

namespace {

const QString alice = QStringLiteral("alice@example.com");
const QString bob = QStringLiteral("bob@example.com");

// An event that blocks its owner under any rules (a busy block), unless told otherwise.
CalEvent busy(const QString& calendarId, const char* start, const char* end)
{
    // The texts are stored as given and not checked here, so tests can pass unreadable times. All
    // events share one id, as the tests that use them tell them apart only by calendar and time.
    CalEvent event;
    event.id = QStringLiteral("e");
    event.calendarId = calendarId;
    event.start.dateTime = QString::fromUtf8(start);
    event.end.dateTime = QString::fromUtf8(end);
    event.isBusyBlock = true;
    return event;
}

CalEvent allDay(const QString& calendarId, const char* startDate, const char* endDate)
{
    CalEvent event = busy(calendarId, "", "");
    // Assigning a whole value drops the empty dateTime that busy() stored and leaves only the
    // date. The end date is exclusive: an event on the 16th alone ends on the 17th.
    event.start = { .date = QString::fromUtf8(startDate) };
    event.end = { .date = QString::fromUtf8(endDate) };
    return event;
}

Interval span(const char* start, const char* end)
{
    return { at(start), at(end) };
}

// Holds one Wednesday in Tokyo, a zone without clock changes in 2026, so the day is exactly 24
// hours long and the expected times can be read off directly.
class AvailabilityTest : public ::testing::Test {
protected:
    WeekCalendar week { zone("Asia/Tokyo"), QLocale(QStringLiteral("ja_JP")) };
    Interval day = span("2026-12-16T00:00:00+09:00", "2026-12-17T00:00:00+09:00"); // a Wednesday

    // Sorts the events into lists by their calendarId and asks for the free time of the given ids
    // under the default rules. Events of calendars that are not among the ids stay in the map.
    QList<Interval> common(
        const QList<CalEvent>& events, const QList<QString>& ids = { alice, bob }, Interval range = {})
    {
        QMap<QString, QList<CalEvent>> byCalendar;
        for (const auto& event : events) {
            byCalendar[event.calendarId].append(event);
        }
        // A default-built range stands for the fixture's day. A test that wants an empty range has
        // to pass one with equal ends, such as { day.start, day.start }.
        return Availability::common(
            byCalendar, ids, range == Interval {} ? day : range, week.calendar, AvailabilityRules::default_());
    }
};

} // namespace

TEST_F(AvailabilityTest, CommonWithNothingToAskOrNoTime)
{
    // With no ids there is nobody to find time for, so the result is empty and not the whole day.
    EXPECT_TRUE(common({ busy(alice, "2026-12-16T10:00:00+09:00", "2026-12-16T11:00:00+09:00") }, {}).isEmpty());
    EXPECT_TRUE(common({}, { alice }, { day.start, day.start }).isEmpty());
    EXPECT_TRUE(common({}, { alice }, { day.end, day.start }).isEmpty());
    // A calendar without an entry in the map counts as free all day; it neither fails nor blocks
    // the others.
    EXPECT_EQ(common({}, { alice, QStringLiteral("nobody@example.com") }), QList { day });
    CalEvent notBusy = busy(alice, "2026-12-16T10:00:00+09:00", "2026-12-16T11:00:00+09:00");
    notBusy.isBusyBlock = false; // no guests and no mark
    EXPECT_EQ(common({ notBusy }), QList { day });
}

TEST_F(AvailabilityTest, CommonMergesTouchingEventsAndClampsToTheRange)
{
    // Busy time is 00:00 to 01:00, cut from the event that began the evening before, and 10:00 to
    // 12:00, merged from two people's events that meet at 11:00. Carol is not among the ids, so
    // her hour stays free. That leaves 01:00 to 10:00 and 12:00 to 24:00.
    const auto free = common({
        busy(bob, "2026-12-16T11:00:00+09:00", "2026-12-16T12:00:00+09:00"),
        busy(alice, "2026-12-16T10:00:00+09:00", "2026-12-16T11:00:00+09:00"),
        busy(alice, "2026-12-15T23:00:00+09:00", "2026-12-16T01:00:00+09:00"), // reaches across the start
        busy(bob, "2026-12-15T20:00:00+09:00", "2026-12-16T00:00:00+09:00"), // only touches the start
        busy(bob, "2026-12-17T00:00:00+09:00", "2026-12-17T02:00:00+09:00"), // only touches the end
        busy(QStringLiteral("carol@example.com"), "2026-12-16T14:00:00+09:00", "2026-12-16T15:00:00+09:00"),
    });
    EXPECT_EQ(free,
        (QList {
            span("2026-12-16T01:00:00+09:00", "2026-12-16T10:00:00+09:00"),
            span("2026-12-16T12:00:00+09:00", "2026-12-17T00:00:00+09:00"),
        }));
}

// An event needs a readable start and a readable end that lies after it. Zero length, reversed
// times, unreadable text and a missing end each take the event out, and the day stays whole.
TEST_F(AvailabilityTest, CommonIgnoresEventsWhoseTimesDoNotHold)
{
    CalEvent unreadableEnd = busy(alice, "2026-12-16T10:00:00+09:00", "10:00");
    CalEvent unreadableWithDate = busy(alice, "2026-12-16T10:00:00+09:00", "soon");
    // A valid date does not stand in for a dateTime that cannot be read.
    unreadableWithDate.end.date = QStringLiteral("2026-12-17");
    CalEvent noEnd = busy(alice, "2026-12-16T10:00:00+09:00", "");
    // Replaces the whole end, so neither a text nor a date is left, unlike the empty text passed
    // above.
    noEnd.end = {};
    EXPECT_EQ(common({
                  busy(alice, "2026-12-16T10:00:00+09:00", "2026-12-16T10:00:00+09:00"),
                  busy(alice, "2026-12-16T12:00:00+09:00", "2026-12-16T11:00:00+09:00"),
                  unreadableEnd,
                  unreadableWithDate,
                  noEnd,
              }),
        QList { day });
}

TEST_F(AvailabilityTest, AllDayEventBlocksItsDaysFromMidnightInTheCalendarsZone)
{
    // The week runs from Monday the 14th to Monday the 21st, so the one blocked day leaves a free
    // stretch on either side.
    const Interval weekRange = week.weekRange(at("2026-12-14T00:00:00+09:00"));
    EXPECT_EQ(common({ allDay(alice, "2026-12-16", "2026-12-17") }, { alice }, weekRange),
        (QList {
            span("2026-12-14T00:00:00+09:00", "2026-12-16T00:00:00+09:00"),
            span("2026-12-17T00:00:00+09:00", "2026-12-21T00:00:00+09:00"),
        }));
}

namespace {

// The busy rule's tests in their order, read from the event's own fields.
bool plainlyBlocks(const CalEvent& event, const AvailabilityRules& rules)
{
    const Attendee* self = event.selfAttendee();
    // One return serves both flags: a busy block gives true even when it is transparent, and a
    // transparent event that is not a block gives false.
    if (event.isBusyBlock || event.transparency == u"transparent") {
        return event.isBusyBlock;
    }
    // Stands before the declined test, so an out of office event blocks even when the owner
    // declined it.
    if (event.eventType == u"outOfOffice") {
        return true;
    }
    if ((self && self->responseStatus == u"declined") || event.eventType == u"workingLocation") {
        return false;
    }
    // A self entry that gets this far has not declined, so tentative or missing answers count as
    // attending. Without self, two guests are needed; a single other guest is not enough.
    return rules.countPersonalEventsAsBusy || rules.isUnavailableByTitle(event.summary) || self
        || event.attendees.size() >= 2;
}

// The common free time read straight from the rules: every event tested on its own, and the range cut at every
// edge of a busy interval into pieces that are each wholly busy or wholly free.
QList<Interval> plainCommon(const QMap<QString, QList<CalEvent>>& byCalendar, const QList<QString>& calendarIds,
    Interval range, const GregorianCalendar& calendar, const AvailabilityRules& rules)
{
    QList<Interval> busy;
    QList<QString> seen;
    for (const auto& id : calendarIds) {
        // An id asked for twice is read once. Its events would cover the same time again and
        // change nothing.
        if (seen.contains(id)) {
            continue;
        }
        seen.append(id);
        for (const auto& event : byCalendar.value(id)) {
            const auto start = event.startDate(calendar);
            const auto end = event.endDate(calendar);
            // Strict comparisons make the overlap half-open: an event that ends exactly at the
            // range's start, or starts at its end, is left out.
            if (start && end && *end > *start && *start < range.end && *end > range.start
                && plainlyBlocks(event, rules)) {
                // Clamping keeps every edge inside the range, so no piece cut below can reach
                // outside it.
                busy.append({ std::max(*start, range.start), std::min(*end, range.end) });
            }
        }
    }
    QList<Instant> edges { range.start, range.end };
    for (const auto& interval : busy) {
        edges.append({ interval.start, interval.end });
    }
    std::sort(edges.begin(), edges.end());
    // std::unique removes only neighbouring duplicates, so the sort has to come first. Duplicates
    // left in would make pieces of zero length.
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    QList<Interval> free;
    for (qsizetype i = 0; i + 1 < edges.size(); ++i) {
        const Interval piece { edges[i], edges[i + 1] };
        // Every busy edge is also a cut, so no busy interval begins or ends inside a piece. One
        // interval that spans the piece is therefore enough to call it busy, and no partial cover
        // can occur.
        const bool covered = std::any_of(busy.cbegin(), busy.cend(),
            [&](const Interval& interval) { return interval.start <= piece.start && interval.end >= piece.end; });
        if (covered) {
            continue;
        }
        if (!free.isEmpty() && free.last().end == piece.start) {
            free.last().end = piece.end;
        } else {
            free.append(piece);
        }
    }
    return free;
}

} // namespace

// Builds random weeks full of edge cases and compares the free time found through WeekEvents with
// the plain reading above, three times a round with different marks.
TEST(AvailabilityCommon, AgreesWithAPlainReadingOnRandomWeeks)
{
    const WeekCalendar week(zone("America/New_York"), QLocale(QStringLiteral("en_US")));
    const auto& calendar = week.calendar;
    // The Sunday six days later has 25 hours, so code that took each day as 24 hours would put
    // later edges in the wrong place.
    const Instant monday = at("2026-10-26T00:00:00-04:00"); // clocks back on Sunday
    const QString calendars[] = { u"a@example.com"_s, u"b@example.com"_s, u"c@example.com"_s, u"d@example.com"_s };
    // The default marks match the second and third titles. The full-width one must not match, and
    // Σοφία keeps its accent, so the mark σοφια set below does not match it either. The null
    // string is a title without text.
    const QString titles[] = { u"Sync"_s, u"有給休暇"_s, u"out of OFFICE"_s, u"Ｐｔｏ"_s, u"Σοφία"_s, QString() };
    const QString types[] = { QString(), u"outOfOffice"_s, u"workingLocation"_s, u"OutOfOffice"_s };
    const Attendee self { .email = u"me@example.com"_s, .isSelf = true };
    const Attendee other { .email = u"bob@example.com"_s };
    QRandomGenerator random(20261217);
    for (int round = 0; round < 300; ++round) {
        AvailabilityRules rules = AvailabilityRules::default_();
        rules.countPersonalEventsAsBusy = random.bounded(4) == 0;
        // A quarter of the rounds use a short list with an empty mark in it, which must be skipped
        // here too.
        if (random.bounded(4) == 0) {
            rules.unavailableTitleMarks = { u"sync"_s, QString(), u"σοφια"_s };
        }
        QMap<QString, QList<CalEvent>> byCalendar;
        const int count = int(random.bounded(0, 25));
        for (int n = 0; n < count; ++n) {
            CalEvent event;
            event.calendarId = calendars[random.bounded(4)];
            event.id = QString::number(n);
            event.summary = titles[random.bounded(6)];
            // Days run from the Sunday before to the Monday after, so some events lie outside the
            // range or reach across its edges.
            const Instant day = calendar.addingDays(monday, int(random.bounded(-1, 8)));
            if (random.bounded(6) == 0) {
                event.start.date = DateOnly::string(day, calendar);
                // The length is 0, 1 or 2 days. At 0 the event ends where it starts and has to be
                // ignored.
                event.end.date = DateOnly::string(calendar.addingDays(day, int(random.bounded(3))), calendar);
            } else {
                // Starts fall on quarter hours, 96 to a day, so edges of different events often
                // coincide. One in four is moved by up to 899 seconds to break that pattern.
                const Instant start = week.date(day, int(random.bounded(96)) * 15)
                                          .addingSeconds(random.bounded(4) == 0 ? random.bounded(900) : 0);
                // The start is written with the local offset and the end in UTC, so both forms are
                // read. Lengths run from minus 15 to 165 minutes, and those not above zero make
                // events that must be ignored.
                event.start.dateTime = ISO8601::localString(start, calendar);
                event.end.dateTime = ISO8601::utcString(start.addingSeconds(60.0 * 15 * random.bounded(-1, 12)));
            }
            if (random.bounded(30) == 0) {
                // On an all-day event this leaves a valid date beside the unreadable text.
                event.end.dateTime = u"soon"_s;
            }
            // About half of the events have read() called on both times beforehand. The free time
            // must come out the same either way.
            if (random.bounded(2)) {
                event.start.read();
                event.end.read();
            }
            switch (random.bounded(6)) {
            case 0:
                event.attendees = { self };
                break;
            case 1:
                event.attendees = { other, self };
                // last() is the self entry, so it is the owner who declines, not the other guest.
                event.attendees.last().responseStatus = u"declined"_s;
                break;
            case 2:
                event.attendees = { other };
                break;
            case 3:
                event.attendees = { other, other };
                break;
            default:
                break;
            }
            // Two thirds of the events have no type at all. The first entry in the table is a null
            // string, so a type that is present but empty is tried as well.
            event.eventType = random.bounded(3) == 0 ? std::optional(types[random.bounded(4)]) : std::nullopt;
            if (random.bounded(5) == 0) {
                event.transparency = u"transparent"_s;
            }
            event.isBusyBlock = random.bounded(15) == 0;
            byCalendar[event.calendarId].append(event);
        }
        QList<QString> ids;
        // Takes one to five ids with repeats from four calendars, so duplicates are common, and
        // now and then one that has no events.
        for (int n = int(random.bounded(1, 6)); n > 0; --n) {
            ids.append(random.bounded(6) == 0 ? u"nobody@example.com"_s : calendars[random.bounded(4)]);
        }
        // One round in three asks for Wednesday 09:00 to Sunday 17:00, a range that starts and
        // ends within a day and ends after the clocks have changed. The others ask for the whole
        // week.
        const Interval range = random.bounded(3) == 0 ? Interval { week.date(calendar.addingDays(monday, 2), 540),
            week.date(calendar.addingDays(monday, 6), 1020) }
                                                      : week.weekRange(monday);
        // The same loaded week must serve all three questions of the round; a fresh one for each
        // would not test what it keeps between them.
        const WeekEvents loaded(byCalendar, calendar);
        ASSERT_EQ(Availability::common(loaded, ids, range, rules), plainCommon(byCalendar, ids, range, calendar, rules))
            << "round " << round;
        // The loaded week keeps what it found in its titles: asked again with other marks, then with an equal but
        // separate list of the first ones, it answers as a fresh reading.
        AvailabilityRules otherMarks = rules;
        // Both marks hit titles from the table, 有給休暇 and Sync, so a result kept for the first
        // marks would often be wrong for these.
        otherMarks.unavailableTitleMarks = { u"休暇"_s, u"SYNC"_s };
        ASSERT_EQ(Availability::common(loaded, ids, range, otherMarks),
            plainCommon(byCalendar, ids, range, calendar, otherMarks))
            << "round " << round;
        AvailabilityRules again = rules;
        // A plain copy of a QList shares its data with the original. Building the list from
        // iterators gives equal marks in separate storage.
        again.unavailableTitleMarks
            = QList<QString>(rules.unavailableTitleMarks.cbegin(), rules.unavailableTitleMarks.cend());
        ASSERT_EQ(Availability::common(loaded, ids, range, again), plainCommon(byCalendar, ids, range, calendar, again))
            << "round " << round;
    }
}

// The busy intervals may come unsorted, overlapping, or reaching past the window.
TEST(AvailabilityGaps, SortsMergesAndComplements)
{
    const Interval window = span("2026-12-16T09:00:00Z", "2026-12-16T18:00:00Z");
    EXPECT_EQ(Availability::gaps(window, {}), QList { window });
    EXPECT_TRUE(Availability::gaps({ window.start, window.start }, {}).isEmpty());
    // After sorting, 10:00 to 12:00 takes in the one inside it and grows to 12:30 with the one
    // that touches it. The interval from 17:00 covers the window's last hour, so no gap follows
    // it, and the one from 20:00 adds nothing.
    EXPECT_EQ(Availability::gaps(window,
                  {
                      span("2026-12-16T13:00:00Z", "2026-12-16T14:00:00Z"),
                      span("2026-12-16T10:00:00Z", "2026-12-16T12:00:00Z"),
                      span("2026-12-16T10:30:00Z", "2026-12-16T11:00:00Z"), // inside the one before
                      span("2026-12-16T12:00:00Z", "2026-12-16T12:30:00Z"), // touches it
                      span("2026-12-16T17:00:00Z", "2026-12-16T19:00:00Z"), // past the window
                      span("2026-12-16T20:00:00Z", "2026-12-16T21:00:00Z"), // wholly past it
                  }),
        (QList {
            span("2026-12-16T09:00:00Z", "2026-12-16T10:00:00Z"),
            span("2026-12-16T12:30:00Z", "2026-12-16T13:00:00Z"),
            span("2026-12-16T14:00:00Z", "2026-12-16T17:00:00Z"),
        }));
}

// Long lists are sorted by the minute they start in; the free time is that of a second-by-second reading, also for
// intervals that start before the window or after it, or within a minute of one another.
TEST(AvailabilityGaps, LongListsAgreeWithASecondBySecondReading)
{
    const Interval window = span("2026-12-16T09:00:00Z", "2026-12-16T12:00:00Z");
    // Three hours make 10800 seconds, one flag for each in the reference below.
    const int seconds = int(window.duration());
    QRandomGenerator random(20261217);
    for (int round = 0; round < 20; ++round) {
        const int count = int(random.bounded(512, 1500));
        std::vector<bool> busy(size_t(seconds), false);
        QList<Interval> intervals;
        for (int n = 0; n < count; ++n) {
            // Starts run from ten minutes before the window to just under ten minutes after it, so
            // some intervals cross an edge and some miss the window entirely.
            const int start = int(random.bounded(-600, seconds + 600));
            // The first ten rounds use lengths up to 89 seconds, which overlap heavily. The last
            // ten stop at 19 seconds and leave many more short gaps.
            const int end = start + int(random.bounded(1, round < 10 ? 90 : 20));
            intervals.append({ window.start.addingSeconds(start), window.start.addingSeconds(end) });
            // Only seconds inside the window are marked. For an interval wholly outside it the
            // loop does not run, and the vector is never indexed out of bounds.
            for (int second = std::max(start, 0); second < std::min(end, seconds); ++second) {
                busy[size_t(second)] = true;
            }
        }
        QList<Interval> expected;
        for (int second = 0; second < seconds; ++second) {
            if (busy[size_t(second)]) {
                continue;
            }
            const Instant at = window.start.addingSeconds(second);
            // A free second that follows directly on the last one lengthens that stretch; after a
            // busy second a new stretch begins.
            if (!expected.isEmpty() && expected.last().end == at) {
                expected.last().end = at.addingSeconds(1);
            } else {
                expected.append({ at, at.addingSeconds(1) });
            }
        }
        ASSERT_EQ(Availability::gaps(window, intervals), expected) << "round " << round;
    }
}

TEST_F(AvailabilityTest, ClipCutsToWorkingDaysAndHours)
{
    const WorkingHours office;
    const QList weekend { span("2026-12-18T12:00:00+09:00", "2026-12-21T10:00:00+09:00") }; // Friday to Monday
    // Default hours are 09:00 to 19:00 on weekdays. Friday keeps 12:00 to 19:00, Saturday and
    // Sunday drop out, and Monday keeps 09:00 to 10:00.
    EXPECT_EQ(Availability::clip(weekend, office, week, std::nullopt),
        (QList {
            span("2026-12-18T12:00:00+09:00", "2026-12-18T19:00:00+09:00"),
            span("2026-12-21T09:00:00+09:00", "2026-12-21T10:00:00+09:00"),
        }));
    // An end of 1500 minutes would be 01:00 the next day, but each day's window stops at midnight.
    // The pieces therefore end at 00:00 and no hour is given out twice.
    EXPECT_EQ(Availability::clip(weekend, { 540, 1500, true }, week, std::nullopt),
        (QList {
            span("2026-12-18T12:00:00+09:00", "2026-12-19T00:00:00+09:00"),
            span("2026-12-19T09:00:00+09:00", "2026-12-20T00:00:00+09:00"),
            span("2026-12-20T09:00:00+09:00", "2026-12-21T00:00:00+09:00"),
            span("2026-12-21T09:00:00+09:00", "2026-12-21T10:00:00+09:00"),
        }));
    // Equal hours leave no window, and neither do reversed ones, which are not read as a night
    // shift.
    EXPECT_TRUE(Availability::clip(weekend, { 600, 600, true }, week, std::nullopt).isEmpty());
    EXPECT_TRUE(Availability::clip(weekend, { 700, 600, true }, week, std::nullopt).isEmpty());
    // A later piece keeps its place after an earlier one from another interval: input order, then days.
    const QList twoIntervals { span("2026-12-17T10:00:00+09:00", "2026-12-17T11:00:00+09:00"),
        span("2026-12-16T10:00:00+09:00", "2026-12-16T11:00:00+09:00") };
    EXPECT_EQ(Availability::clip(twoIntervals, office, week, std::nullopt), twoIntervals);
}

// A piece that the bound falls into is cut to start there, and later pieces stay as they were.
TEST_F(AvailabilityTest, ClipStartsNoPieceBeforeTheLowerBound)
{
    const QList free { span("2026-12-16T10:00:00+09:00", "2026-12-16T12:00:00+09:00"),
        span("2026-12-16T14:00:00+09:00", "2026-12-16T16:00:00+09:00") };
    EXPECT_EQ(Availability::clip(free, {}, week, at("2026-12-16T11:15:00+09:00")),
        (QList { span("2026-12-16T11:15:00+09:00", "2026-12-16T12:00:00+09:00"), free[1] }));
    // The bound is exactly the end of the first piece, so nothing remains of it and no empty piece
    // is returned.
    EXPECT_EQ(Availability::clip(free, {}, week, at("2026-12-16T12:00:00+09:00")), QList { free[1] });
}

TEST(AvailabilityClip, WindowsFollowClockChanges)
{
    const WeekCalendar newYork(zone("America/New_York"), QLocale(QStringLiteral("en_US")));
    const QList sunday { span("2026-03-08T00:00:00-05:00", "2026-03-09T00:00:00-04:00") };
    // 02:00 to 03:00 does not exist that day.
    EXPECT_TRUE(Availability::clip(sunday, { 120, 180, true }, newYork, std::nullopt).isEmpty());
    // Window edges are wall clock times. 01:00 to 04:00 is only two hours long on this day, and
    // adding minutes to midnight would end it at 05:00.
    EXPECT_EQ(Availability::clip(sunday, { 60, 240, true }, newYork, std::nullopt),
        QList { span("2026-03-08T01:00:00-05:00", "2026-03-08T04:00:00-04:00") });
    // Santiago skips Sunday's midnight: the day still gets its window and the night before is not lost.
    const WeekCalendar santiago(zone("America/Santiago"), QLocale(QStringLiteral("es_CL")));
    // Saturday's window ends at a midnight that does not exist, which is the same instant as 01:00
    // on Sunday, where Sunday's window starts. The three pieces touch, but they stay separate
    // because each belongs to its own day.
    EXPECT_EQ(Availability::clip({ span("2024-09-07T22:00:00-04:00", "2024-09-09T00:30:00-03:00") }, { 0, 1440, true },
                  santiago, std::nullopt),
        (QList {
            span("2024-09-07T22:00:00-04:00", "2024-09-08T01:00:00-03:00"),
            span("2024-09-08T01:00:00-03:00", "2024-09-09T00:00:00-03:00"),
            span("2024-09-09T00:00:00-03:00", "2024-09-09T00:30:00-03:00"),
        }));
}

// The 40 minutes across midnight become two pieces of 20, and neither reaches 30. Measured before
// the split, the same stretch would pass, so the order of clip and slots changes the result.
TEST_F(AvailabilityTest, PanelClipSplitsAtMidnightBeforeMeasuringSlots)
{
    const QList overnight { span("2026-12-16T23:40:00+09:00", "2026-12-17T00:20:00+09:00") };
    const auto pieces = Availability::clip(overnight, { 0, 1440, true }, week, std::nullopt);
    ASSERT_EQ(pieces.size(), 2);
    EXPECT_TRUE(Availability::slots(pieces, 30).isEmpty());
    EXPECT_EQ(Availability::slots(overnight, 30), overnight);
}

TEST(AvailabilitySlots, KeepsStretchesLongEnoughToHalfASecond)
{
    const Instant start = at("2026-12-16T10:00:00Z");
    const QList intervals {
        Interval { start, start.addingSeconds(29 * 60 + 59.4) },
        Interval { start, start.addingSeconds(29 * 60 + 59.6) },
        Interval { start, start.addingSeconds(3600) },
    };
    EXPECT_EQ(Availability::slots(intervals, 30), intervals.mid(1));
    EXPECT_EQ(Availability::slots(intervals, 60), intervals.mid(2));
}

// This check is stricter than the common free time: an event with no guests and no title mark
// already makes the slot taken.
TEST_F(AvailabilityTest, IsFreeCountsEveryEventButTransparentAndDeclinedOnes)
{
    const Instant start = at("2026-12-16T10:00:00+09:00");
    const Instant end = at("2026-12-16T11:00:00+09:00");
    // Starts from busy() and clears the block flag, so the event can only count as an ordinary
    // one.
    const auto room = [](const char* startText, const char* endText) {
        CalEvent event = busy(QStringLiteral("room@resource.example.com"), startText, endText);
        event.isBusyBlock = false;
        return event;
    };
    CalEvent transparent = room("2026-12-16T10:00:00+09:00", "2026-12-16T11:00:00+09:00");
    transparent.transparency = QStringLiteral("transparent");
    CalEvent declined = room("2026-12-16T10:00:00+09:00", "2026-12-16T11:00:00+09:00");
    declined.attendees = { { .email = alice, .responseStatus = QStringLiteral("declined"), .isSelf = true } };
    const CalEvent before = room("2026-12-16T09:00:00+09:00", "2026-12-16T10:00:00+09:00");
    const CalEvent unreadable = room("2026-12-16T10:00:00+09:00", "later");

    EXPECT_TRUE(Availability::isFree({}, start, end, week.calendar));
    // A slot of zero length is not free even when there are no events.
    EXPECT_FALSE(Availability::isFree({}, start, start, week.calendar));
    // The event called before ends exactly when the slot starts, so it only touches it. The
    // unreadable one has no usable end and is passed over.
    EXPECT_TRUE(Availability::isFree({ transparent, declined, before, unreadable }, start, end, week.calendar));
    // One minute of overlap is enough to take the slot.
    EXPECT_FALSE(Availability::isFree(
        { room("2026-12-16T10:59:00+09:00", "2026-12-16T12:00:00+09:00") }, start, end, week.calendar));
    EXPECT_FALSE(Availability::isFree(
        { busy(alice, "2026-12-16T09:00:00+09:00", "2026-12-16T10:30:00+09:00") }, start, end, week.calendar));
    EXPECT_FALSE(Availability::isFree({ allDay(alice, "2026-12-16", "2026-12-17") }, start, end, week.calendar));
}

TEST(BusyBlocks, OneEventPerIntervalWithLocalTimes)
{
    EXPECT_TRUE(busyBlocks(alice, {}, zone("Asia/Tokyo")).isEmpty());
    // The first start has a fraction of a second, which must vanish from both the id and the text.
    // The second starts half a second before 1970, where rounding down and cutting toward zero
    // differ.
    const auto blocks = busyBlocks(alice,
        { span("2026-12-16T01:00:00.750Z", "2026-12-16T02:00:00Z"),
            span("1969-12-31T23:59:59.500Z", "1970-01-01T00:00:00Z") },
        zone("Asia/Tokyo"));
    ASSERT_EQ(blocks.size(), 2);
    CalEvent expected;
    // The id is made of the interval's index and its start in whole seconds since 1970.
    expected.id = QStringLiteral("busy-0-1797382800");
    expected.calendarId = alice;
    expected.start = { .dateTime = QStringLiteral("2026-12-16T10:00:00+09:00") };
    expected.end = { .dateTime = QStringLiteral("2026-12-16T11:00:00+09:00") };
    expected.isBusyBlock = true;
    EXPECT_EQ(blocks[0], expected);
    // The start is -0.5 seconds, which becomes 0; rounding down would give -1.
    EXPECT_EQ(blocks[1].id, u"busy-1-0"); // cut toward zero
    // Another calendar may get the same ids; the event keys still differ.
    const auto other = busyBlocks(bob, { span("2026-12-16T01:00:00.750Z", "2026-12-16T02:00:00Z") }, zone("UTC"));
    EXPECT_EQ(other[0].id, blocks[0].id);
    EXPECT_NE(other[0].key(), blocks[0].key());
}
