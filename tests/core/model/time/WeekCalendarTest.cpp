/*
 * Pins down the calendar arithmetic behind a week that starts on Monday: which day an instant
 * falls on, where a day begins, which instant a minute of the day names, how instants snap to a
 * step and how a week is titled. The tests build a calendar from a zone and a locale with week(),
 * feed it instants parsed from texts with explicit offsets, and compare the answers as instants.
 * The offset in an expected text tells on which side of a clock change the answer must lie. Many
 * dates are chosen because the day is not 24 hours long or has no midnight.
 */
#include "core/model/time/WeekCalendar.h"

#include "tests/core/model/TimeTestSupport.h"

#include <gtest/gtest.h>

using namespace nivlet;
using nivlet::test::at;
using nivlet::test::zone;

namespace {

// The default locale serves the tests whose results have nothing to do with language; the weekday
// and title tests pass their own.
WeekCalendar week(const char* zoneId, const char* locale = "ja_JP")
{
    return WeekCalendar(zone(zoneId), QLocale(QString::fromUtf8(locale)));
}

} // namespace

TEST(WeekCalendar, WeekdayIndexRunsFromMondayToSundayInEveryLocale)
{
    // By locale data the week starts on Sunday in Japan and the United States and on Saturday in
    // Egypt, so an index derived from the locale's first weekday would fail here.
    for (const char* locale : { "ja_JP", "en_US", "ar_EG" }) {
        const auto tokyo = week("Asia/Tokyo", locale);
        EXPECT_EQ(tokyo.weekdayIndex(at("2026-12-14T00:00:00+09:00")), 0) << locale; // Monday
        EXPECT_EQ(tokyo.weekdayIndex(at("2026-12-20T23:59:59+09:00")), 6) << locale; // Sunday
        // A Saturday, five days after Monday the 14th.
        EXPECT_EQ(tokyo.weekdayIndex(at("2026-12-19T12:00:00+09:00")), 5) << locale;
    }
}

TEST(WeekCalendar, MondayOfAnInstant)
{
    struct Case {
        const char* zone;
        const char* instant;
        const char* monday;
    };
    // Sunday belongs to the week that began six days earlier, and Monday's first instant is its
    // own answer. The last row needs wall-clock arithmetic: going back 6 days and 12 hours of
    // elapsed time from Sunday noon (-04:00) would land on March 1 at 23:00, because the clocks
    // went forward that Sunday.
    const Case cases[] = {
        { "Asia/Tokyo", "2026-12-20T23:30:00+09:00", "2026-12-14T00:00:00+09:00" }, // Sunday night
        { "Asia/Tokyo", "2026-12-14T00:00:00+09:00", "2026-12-14T00:00:00+09:00" },
        { "Asia/Tokyo", "2026-12-14T09:00:00+09:00", "2026-12-14T00:00:00+09:00" },
        // The same instant is a Sunday in Tokyo and a Saturday in New York.
        { "America/New_York", "2026-12-20T10:00:00+09:00", "2026-12-14T00:00:00-05:00" },
        // The clocks skip Sunday's midnight; Monday's midnight exists and is the answer.
        { "America/Santiago", "2024-09-08T10:00:00-03:00", "2024-09-02T00:00:00-04:00" },
        { "America/New_York", "2026-03-08T12:00:00-04:00", "2026-03-02T00:00:00-05:00" },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(week(c.zone).monday(at(c.instant)), at(c.monday)) << c.zone << " " << c.instant;
    }
}

TEST(WeekCalendar, DaysOfAWeekWithAClockChangeAreLocalMidnights)
{
    const auto newYork = week("America/New_York");
    const auto days = newYork.days(at("2026-10-26T00:00:00-04:00"));
    // Fatal, because the loop and the checks below index all seven entries.
    ASSERT_EQ(days.size(), 7);
    for (int i = 0; i < 7; ++i) {
        const auto fields = newYork.calendar.components(days[i]);
        // The week runs from October 26 to November 1: i = 5 gives 31, and i = 6 gives 32, which
        // wraps to 1.
        EXPECT_EQ(fields.day, 26 + i <= 31 ? 26 + i : 26 + i - 31) << i;
        EXPECT_EQ(fields.hour, 0) << i;
        EXPECT_EQ(newYork.weekdayIndex(days[i]), i);
    }
    // Sunday's midnight comes before the clocks go back at 02:00, so it still has the daylight
    // offset. The change shows only in the end of the range below.
    EXPECT_EQ(days[6], at("2026-11-01T00:00:00-04:00"));
    const auto range = newYork.weekRange(days[0]);
    EXPECT_EQ(range.end, at("2026-11-02T00:00:00-05:00"));
    EXPECT_EQ(range.duration(), 7 * 86400 + 3600); // the week is an hour longer
}

TEST(WeekCalendar, OnlyADayWhoseOwnMidnightIsSkippedStartsLate)
{
    // Tehran's clocks went from 00:00 to 01:00 on Monday 2021-03-22.
    const auto tehran = week("Asia/Tehran");
    // Asked from the Thursday, the calendar must still find that Monday began at 01:00.
    const Instant monday = tehran.monday(at("2021-03-25T12:00:00+04:30"));
    ASSERT_EQ(monday, at("2021-03-22T01:00:00+04:30"));
    const auto days = tehran.days(monday);
    ASSERT_EQ(days.size(), 7);
    EXPECT_EQ(days[0], monday);
    // The late start must not spread: adding whole days to Monday's 01:00 would put the other six
    // days at 01:00 too.
    EXPECT_EQ(days[1], at("2021-03-23T00:00:00+04:30"));
    EXPECT_EQ(days[6], at("2021-03-28T00:00:00+04:30"));
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(tehran.date(days[i], 0), days[i]) << i;
        // Minute 1440 of a day is the start of the next one, so neighbouring days meet without a
        // gap. The list ends with Sunday, so for i = 6 the next Monday is written out.
        EXPECT_EQ(tehran.date(days[i], 1440), i < 6 ? days[i + 1] : at("2021-03-29T00:00:00+04:30")) << i;
    }
    EXPECT_EQ(tehran.weekRange(monday).end, at("2021-03-29T00:00:00+04:30"));
    // 604800 - 3600 seconds: the hour that Monday lacks.
    EXPECT_EQ(tehran.weekRange(monday).duration(), 7 * 86400 - 3600);
    // Santiago skips Sunday's midnight: the week still ends at the next Monday's midnight.
    const auto santiago = week("America/Santiago");
    EXPECT_EQ(santiago.days(at("2024-09-02T00:00:00-04:00"))[6], at("2024-09-08T01:00:00-03:00"));
    // Adding 24 hours to Sunday's late start would give Monday 01:00 instead.
    EXPECT_EQ(santiago.weekRange(at("2024-09-02T00:00:00-04:00")).end, at("2024-09-09T00:00:00-03:00"));
}

TEST(WeekCalendar, TimeOfDay)
{
    struct Case {
        const char* zone;
        const char* day;
        int minutes;
        const char* expected;
    };
    // The day is given by some instant within it, and the minutes name a wall-clock time, not time
    // elapsed since midnight. Minutes outside 0 to 1440 are clamped: 2000 acts like 1440 and -30
    // like 0. A time that is skipped moves to the next existing one: 135 is 02:15 on Lord Howe,
    // where the clocks jump from 02:00 to 02:30. A time that happens twice means the first: 105 is
    // 01:45, taken with +11:00.
    const Case cases[] = {
        { "Asia/Tokyo", "2026-12-16T15:00:00+09:00", 0, "2026-12-16T00:00:00+09:00" },
        { "Asia/Tokyo", "2026-12-16T15:00:00+09:00", 1439, "2026-12-16T23:59:00+09:00" },
        { "Asia/Tokyo", "2026-12-16T15:00:00+09:00", 1440, "2026-12-17T00:00:00+09:00" },
        { "Asia/Tokyo", "2026-12-16T15:00:00+09:00", 2000, "2026-12-17T00:00:00+09:00" },
        { "Asia/Tokyo", "2026-12-16T15:00:00+09:00", -30, "2026-12-16T00:00:00+09:00" },
        // Spring forward: 02:30 does not exist, the next existing time is 03:00.
        { "America/New_York", "2026-03-08T12:00:00-04:00", 150, "2026-03-08T03:00:00-04:00" },
        { "America/New_York", "2026-03-08T12:00:00-04:00", 180, "2026-03-08T03:00:00-04:00" },
        { "America/New_York", "2026-03-08T12:00:00-04:00", 1440, "2026-03-09T00:00:00-04:00" },
        // Fall back: 01:30 happens twice, the first is in daylight time.
        { "America/New_York", "2026-11-01T12:00:00-05:00", 90, "2026-11-01T01:30:00-04:00" },
        { "America/New_York", "2026-11-01T12:00:00-05:00", 150, "2026-11-01T02:30:00-05:00" },
        // Midnight itself is skipped.
        { "America/Santiago", "2024-09-08T12:00:00-03:00", 0, "2024-09-08T01:00:00-03:00" },
        { "America/Santiago", "2024-09-07T12:00:00-04:00", 1440, "2024-09-08T01:00:00-03:00" },
        { "America/Santiago", "2024-09-08T12:00:00-03:00", 1440, "2024-09-09T00:00:00-03:00" },
        // Before the fall back at midnight, 23:30 happens twice.
        { "America/Santiago", "2024-04-06T12:00:00-03:00", 1410, "2024-04-06T23:30:00-03:00" },
        // Half-hour clock changes.
        { "Australia/Lord_Howe", "2025-10-05T12:00:00+11:00", 135, "2025-10-05T02:30:00+11:00" },
        { "Australia/Lord_Howe", "2025-04-06T12:00:00+10:30", 105, "2025-04-06T01:45:00+11:00" },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(week(c.zone).date(at(c.day), c.minutes), at(c.expected)) << c.zone << " " << c.minutes;
    }
}

TEST(WeekCalendar, AddingDaysKeepsTheWallClock)
{
    const auto newYork = week("America/New_York");
    // The two instants are only 23 hours apart; adding 86400 seconds would give 10:00.
    EXPECT_EQ(newYork.addDays(at("2026-03-07T09:00:00-05:00"), 1), at("2026-03-08T09:00:00-04:00"));
    EXPECT_EQ(newYork.addDays(at("2026-03-08T09:00:00-04:00"), -1), at("2026-03-07T09:00:00-05:00"));
    // 02:30 does not exist on March 8, so the result moves to 03:00, as it does when a time of day
    // is asked for.
    EXPECT_EQ(newYork.addDays(at("2026-03-07T02:30:00-05:00"), 1), at("2026-03-08T03:00:00-04:00"));
    // Fractions of a second survive the move.
    EXPECT_EQ(newYork.addDays(at("2026-03-07T09:00:00.250-05:00"), 7), at("2026-03-14T09:00:00.250-04:00"));
    // The offsets differ, yet both instants lie on the same local day, which has 23 hours.
    EXPECT_TRUE(newYork.isSameDay(at("2026-03-08T00:00:00-05:00"), at("2026-03-08T23:59:59-04:00")));
    EXPECT_FALSE(newYork.isSameDay(at("2026-03-08T23:59:59-04:00"), at("2026-03-09T00:00:00-04:00")));
}

TEST(WeekCalendar, MinutesFromMidnightCountTheWallClock)
{
    const auto tokyo = week("Asia/Tokyo");
    // 10 * 60 + 30 + 30 / 60 = 630.5.
    EXPECT_EQ(tokyo.minutesFromMidnight(at("2026-12-16T10:30:30+09:00")), 630.5);
    // Fractions of a second are dropped before dividing; 0.9 s kept would add 0.015.
    EXPECT_EQ(tokyo.minutesFromMidnight(at("2026-12-16T10:30:30.900+09:00")), 630.5);
    // After spring forward the wall clock reads 03:00 although two hours have passed.
    EXPECT_EQ(week("America/New_York").minutesFromMidnight(at("2026-03-08T03:00:00-04:00")), 180);
}

TEST(WeekCalendar, SnapsToStepsCountedFromTheStartOfTheDay)
{
    const auto tokyo = week("Asia/Tokyo");
    struct Case {
        const char* instant;
        bool up;
        const char* expected;
    };
    // snap goes to the nearest step, and a tie goes up: with 15 minutes, 10:07:29 is just under
    // half and 10:07:30 is exactly half. Rounding may cross midnight, as 23:53 does. snapUp leaves
    // an instant that is already on a step where it is, while one second past it is enough to
    // reach the next.
    const Case cases[] = {
        { "2026-12-16T10:07:29+09:00", false, "2026-12-16T10:00:00+09:00" },
        { "2026-12-16T10:07:30+09:00", false, "2026-12-16T10:15:00+09:00" },
        { "2026-12-16T23:53:00+09:00", false, "2026-12-17T00:00:00+09:00" },
        { "2026-12-16T10:00:01+09:00", true, "2026-12-16T10:15:00+09:00" },
        { "2026-12-16T10:15:00+09:00", true, "2026-12-16T10:15:00+09:00" },
        { "2026-12-16T00:00:00+09:00", true, "2026-12-16T00:00:00+09:00" },
    };
    for (const auto& c : cases) {
        const Instant instant = at(c.instant);
        EXPECT_EQ(c.up ? tokyo.snapUp(instant, 15) : tokyo.snap(instant, 15), at(c.expected)) << c.instant;
    }
    // snapDown keeps an instant that lies on a step and drops any remainder, even 14:59 of the 15
    // minutes. std::pair deduces const char* for both texts, which gives the rows the one type
    // that the braced list needs.
    for (const auto& [instant, down] : { std::pair { "2026-12-16T15:58:00+09:00", "2026-12-16T15:45:00+09:00" },
             std::pair { "2026-12-16T15:45:00+09:00", "2026-12-16T15:45:00+09:00" },
             std::pair { "2026-12-16T00:14:59+09:00", "2026-12-16T00:00:00+09:00" } }) {
        EXPECT_EQ(tokyo.snapDown(at(instant), 15), at(down)) << instant;
    }
    // Elapsed time, not the wall clock: two hours after midnight on the spring-forward day is 03:00.
    EXPECT_EQ(week("America/New_York").snap(at("2026-03-08T03:05:00-04:00"), 60), at("2026-03-08T03:00:00-04:00"));
    // A step of 0 acts like one minute: 10:07:30 is half-way between two minutes and goes up.
    EXPECT_EQ(tokyo.snap(at("2026-12-16T10:07:30+09:00"), 0), at("2026-12-16T10:08:00+09:00"));
}

TEST(WeekCalendar, RangeTitles)
{
    struct Case {
        const char* weekStart;
        const char* japanese;
        const char* english;
    };
    // A second month appears when the week's Sunday falls in another month than its Monday, and
    // the year is repeated only when it changes too: the week of 2025-12-29 ends on 2026-01-04.
    const Case cases[] = {
        { "2025-05-05T00:00:00+09:00", "2025年5月", "May 2025" },
        { "2025-03-31T00:00:00+09:00", "2025年3月〜4月", "Mar – Apr 2025" },
        { "2025-12-29T00:00:00+09:00", "2025年12月〜2026年1月", "Dec 2025 – Jan 2026" },
        { "2026-09-28T00:00:00+09:00", "2026年9月〜10月", "Sep – Oct 2026" },
    };
    // The flag chooses the language, not the locale, so both locales must give the same two texts.
    for (const char* locale : { "ja_JP", "en_US" }) {
        const auto tokyo = week("Asia/Tokyo", locale);
        for (const auto& c : cases) {
            EXPECT_EQ(tokyo.rangeTitle(at(c.weekStart), true), QString::fromUtf8(c.japanese));
            EXPECT_EQ(tokyo.rangeTitle(at(c.weekStart), false), QString::fromUtf8(c.english));
        }
    }
}
