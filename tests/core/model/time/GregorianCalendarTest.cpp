/*
 * Checks a calendar that converts between instants and wall-clock fields in one time zone. Two
 * tests sweep long stretches of time and compare the calendar with Qt's zone data or with its own
 * reverse conversion, which reaches clock changes that no table lists. In the second sweep date
 * supplies the day, settingTime puts a time on it, and components and offsetFromUtc judge the
 * result. The remaining tests cover dates out of range, an unknown zone, and instants too extreme
 * to convert.
 */
#include "core/model/time/GregorianCalendar.h"

#include "tests/core/model/TimeTestSupport.h"

#include <QDateTime>

#include <gtest/gtest.h>

#include <limits>

using namespace nivlet;
using nivlet::test::at;
using nivlet::test::zone;

TEST(GregorianCalendar, OffsetsAgreeWithTheSystemZoneDatabase)
{
    // The calendar reads offsets from its own transition table; it must never disagree with QTimeZone.
    for (const char* id : { "America/New_York", "America/Santiago", "Australia/Lord_Howe", "America/St_Johns",
             "Asia/Tokyo", "Europe/Dublin", "America/Mexico_City", "Pacific/Apia" }) {
        const QTimeZone timeZone = zone(id);
        const GregorianCalendar calendar(timeZone);
        // The range runs from 1938 to 2103. The step is 999 hours and 2,617 seconds, about 41.7
        // days, so successive samples fall at different times of day and in different seasons,
        // roughly 1,445 of them for a zone.
        for (qint64 second = -1'000'000'000; second < 4'200'000'000; second += 3'599'017) {
            const int expected = timeZone.offsetFromUtc(QDateTime::fromSecsSinceEpoch(second, QTimeZone::utc()));
            ASSERT_EQ(calendar.offsetFromUtc(Instant { double(second) }), expected) << id << " at " << second;
        }
    }
}

TEST(GregorianCalendar, EveryWallClockTimeResolvesToItselfOrTheNextExistingTime)
{
    // Every quarter hour of a year with clock changes: a time that exists comes back unchanged and is the first
    // of its readings; a skipped time becomes the moment of the change.
    for (const char* id : { "America/New_York", "America/Santiago", "Australia/Lord_Howe", "Asia/Tokyo" }) {
        const GregorianCalendar calendar(zone(id));
        const Instant yearStart = calendar.date(2025, 1, 1).value();
        // A day has 96 quarter hours and 2025 has 365 days. Quarter 100, for example, gives day 1
        // + 100 / 96 = 2 and 4 * 900 = 3600 seconds, which is 01:00 on January 2.
        for (int quarter = 0; quarter < 365 * 96; ++quarter) {
            // The month stays 1 while the day runs up to 365, so this relies on date() carrying
            // surplus days into the later months.
            const Instant day = calendar.date(2025, 1, 1 + quarter / 96).value();
            const qint64 seconds = qint64(quarter % 96) * 900;
            const Instant resolved = calendar.settingTime(day, seconds);
            const auto fields = calendar.components(resolved);
            const qint64 wall = fields.hour * 3600 + fields.minute * 60 + fields.second;
            // Even a time that had to be moved may not end up on a neighbouring day.
            ASSERT_TRUE(calendar.isSameDay(resolved, day)) << id << " " << quarter;
            if (wall == seconds) {
                // The first reading: an hour earlier (or 30 minutes in Lord Howe) does not read the same.
                for (const double back : { 1800.0, 3600.0 }) {
                    const auto earlier = calendar.components(resolved.addingSeconds(-back));
                    ASSERT_FALSE(
                        earlier.day == fields.day && earlier.hour == fields.hour && earlier.minute == fields.minute)
                        << id << " " << quarter;
                }
            } else {
                // A skipped time may move only forward, and the offset one second before the
                // result must differ, which puts the result exactly on the change. In New York,
                // 02:15 on March 9 becomes 03:00.
                ASSERT_GT(wall, seconds) << id << " " << quarter;
                ASSERT_NE(calendar.offsetFromUtc(resolved), calendar.offsetFromUtc(resolved.addingSeconds(-1)))
                    << id << " " << quarter;
            }
        }
        EXPECT_EQ(calendar.components(yearStart).year, 2025);
    }
}

// Surplus months and days are carried over like ordinary arithmetic, with month 0 as the December
// before and day 0 as the last day of the month before. So 2024, 0, 0 means day 0 of December
// 2023, which is November 30. Numbers at the limits of 64 bits must give no result and not wrap
// round into a plausible date.
TEST(GregorianCalendar, DatesAreLenientButBounded)
{
    const GregorianCalendar utc;
    struct Case {
        qint64 year, month, day;
        const char* expected; // nullptr: no result
    };
    const Case cases[] = {
        { 2024, 5, 1, "2024-05-01T00:00:00Z" },
        { 2024, 13, 1, "2025-01-01T00:00:00Z" },
        { 2024, 2, 30, "2024-03-01T00:00:00Z" },
        { 2024, 0, 0, "2023-11-30T00:00:00Z" },
        { 2024, -11, 1, "2023-01-01T00:00:00Z" },
        { 2023, 2, 29, "2023-03-01T00:00:00Z" },
        { 2024, 1, 366, "2024-12-31T00:00:00Z" },
        { std::numeric_limits<qint64>::max(), 1, 1, nullptr },
        { 2024, std::numeric_limits<qint64>::min(), 1, nullptr },
        { 2024, 1, std::numeric_limits<qint64>::max(), nullptr },
    };
    for (const auto& c : cases) {
        const auto instant = utc.date(c.year, c.month, c.day);
        if (!c.expected) {
            EXPECT_FALSE(instant.has_value()) << c.year << "-" << c.month << "-" << c.day;
        } else {
            EXPECT_EQ(instant, at(c.expected)) << c.year << "-" << c.month << "-" << c.day;
        }
    }
}

// The unknown zone is replaced and not kept: timeZone() reports a valid one, so code that asks the
// calendar for its zone gets one it can use.
TEST(GregorianCalendar, UnknownZoneCountsAsUtc)
{
    const GregorianCalendar calendar(QTimeZone("Nowhere/Atlantis"));
    EXPECT_TRUE(calendar.timeZone().isValid());
    EXPECT_EQ(calendar.offsetFromUtc(at("2026-07-01T00:00:00Z")), 0);
    EXPECT_EQ(calendar.startOfDay(at("2026-07-01T13:00:00Z")), at("2026-07-01T00:00:00Z"));
}

// Converting infinity, NaN or a double beyond the integer's range to an integer is undefined in
// C++, so such values have to be dealt with before a cast. No particular date is expected, just a
// month within its range.
TEST(GregorianCalendar, ExtremeInstantsStayDefined)
{
    const GregorianCalendar calendar(zone("America/New_York"));
    for (const double seconds :
        { 1e300, -1e300, std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN() }) {
        const auto fields = calendar.components(Instant { seconds });
        EXPECT_GE(fields.month, 1);
        EXPECT_LE(fields.month, 12);
        // The results of these two calls are dropped on purpose; what counts is that both return.
        calendar.startOfDay(Instant { seconds });
        calendar.addingDays(Instant { seconds }, 7);
    }
}
