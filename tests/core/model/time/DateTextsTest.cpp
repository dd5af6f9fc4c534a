/*
 * Checks how date texts become instants and how instants become texts again. Strict date-times
 * carry their own offset, while bare dates are read leniently and need a calendar to say when the
 * day starts. The event time value builds on both: it holds either text and yields an instant for
 * a given calendar. Most tests walk a table in which an empty optional or a null pointer marks a
 * text that must not read. The last test goes the other way, from two instants to the pair of
 * times an event carries.
 */
#include "core/model/records/CalEvent.h"
#include "core/model/records/GoogleTimes.h"
#include "core/model/time/DateOnly.h"
#include "core/model/time/ISO8601.h"
#include "tests/core/model/TimeTestSupport.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

using namespace nivlet;
using nivlet::test::at;
using nivlet::test::zone;

// Seconds and a zone, either Z or an offset with a colon, are required; a fraction and lower-case
// t and z are accepted. Impossible values are refused and not carried over, such as February 29 in
// 2023, hour 24 or second 60, whereas DateOnly::parse rolls a surplus day into the next month.
TEST(ISO8601, ParsesInternetDateTimes)
{
    struct Case {
        const char* text;
        std::optional<double> seconds;
    };
    // The offset is subtracted to reach UTC, so the first three texts share one value: 10:00 at
    // +09:00 is 01:00, and 21:00 on April 30 at -04:00 is 01:00 on May 1.
    const Case cases[] = {
        { "2024-05-01T01:00:00Z", 1714525200 },
        { "2024-05-01T10:00:00+09:00", 1714525200 },
        { "2024-04-30T21:00:00-04:00", 1714525200 },
        { "2024-05-01T01:00:00.250Z", 1714525200.25 },
        { "2024-05-01T01:00:00.5+00:00", 1714525200.5 },
        { "2024-05-01t01:00:00z", 1714525200 },
        { "2024-02-29T00:00:00Z", 1709164800 },
        { "1969-12-31T23:59:59Z", -1 },
        { "2024-05-01", std::nullopt },
        { "", std::nullopt },
        { "2024-05-01T01:00:00", std::nullopt }, // no zone
        { "2024-05-01T01:00Z", std::nullopt },
        { "2024-05-01 01:00:00Z", std::nullopt },
        { "2024-05-01T01:00:00+0900", std::nullopt },
        { "2024-05-01T01:00:00.Z", std::nullopt },
        { "2024-05-01T01:00:00Z ", std::nullopt },
        { "2023-02-29T00:00:00Z", std::nullopt },
        { "2024-04-31T00:00:00Z", std::nullopt },
        { "2024-13-01T00:00:00Z", std::nullopt },
        { "2024-05-01T24:00:00Z", std::nullopt },
        { "2024-05-01T23:59:60Z", std::nullopt },
        { "2024-05-01T01:00:00+24:00", std::nullopt },
        { "２０２４-05-01T01:00:00Z", std::nullopt }, // full-width digits
        { "not a date at all, but long", std::nullopt },
    };
    for (const auto& c : cases) {
        const auto parsed = ISO8601::parse(QString::fromUtf8(c.text));
        if (c.seconds) {
            // The fatal form ends the test here, because the next line dereferences the optional
            // and must not do so when it is empty.
            ASSERT_TRUE(parsed.has_value()) << c.text;
            EXPECT_DOUBLE_EQ(parsed->secondsSince1970, *c.seconds) << c.text;
        } else {
            EXPECT_FALSE(parsed.has_value()) << c.text;
        }
    }
}

TEST(ISO8601, UtcTextHasWholeSecondsAndZ)
{
    EXPECT_EQ(ISO8601::utcString(Instant { 1714525200.75 }), u"2024-05-01T01:00:00Z");
    // The fraction is rounded down and not toward zero. Half a second before the epoch belongs to
    // the last second of 1969; dropping the fraction from -0.5 would give 0 and the wrong day.
    EXPECT_EQ(ISO8601::utcString(Instant { -0.5 }), u"1969-12-31T23:59:59Z");
    EXPECT_EQ(ISO8601::utcString(at("2024-05-01T10:00:00+09:00")), u"2024-05-01T01:00:00Z");
}

TEST(ISO8601, LocalTextCarriesTheZoneOffset)
{
    struct Case {
        QTimeZone zone;
        const char* instant;
        const char* expected;
    };
    // With an offset of -1800 seconds the hour part is 0, so the minus sign has to come from the
    // whole offset: 01:00 less 30 minutes is 00:30-00:30. The two New York rows lie an hour apart
    // around the autumn change, both read 01:30, and differ in the offset alone. The unknown zone
    // is written as UTC.
    const Case cases[] = {
        { QTimeZone::utc(), "2024-05-01T01:00:00Z", "2024-05-01T01:00:00+00:00" },
        { zone("Asia/Tokyo"), "2024-05-01T01:00:00.999Z", "2024-05-01T10:00:00+09:00" },
        { QTimeZone(-1800), "2024-05-01T01:00:00Z", "2024-05-01T00:30:00-00:30" },
        { zone("America/St_Johns"), "2024-01-15T12:00:00Z", "2024-01-15T08:30:00-03:30" },
        { zone("Asia/Kolkata"), "2024-01-15T12:00:00Z", "2024-01-15T17:30:00+05:30" },
        { zone("America/New_York"), "2026-11-01T05:30:00Z", "2026-11-01T01:30:00-04:00" },
        { zone("America/New_York"), "2026-11-01T06:30:00Z", "2026-11-01T01:30:00-05:00" },
        { QTimeZone("Nowhere/Atlantis"), "2024-05-01T01:00:00Z", "2024-05-01T01:00:00+00:00" },
    };
    for (const auto& c : cases) {
        const QString text = ISO8601::localString(at(c.instant), c.zone);
        EXPECT_EQ(text, QString::fromUtf8(c.expected)) << c.zone.id().constData();
        // The text carries no fraction, so reading it back gives the instant rounded down to the
        // second; the Tokyo row loses its .999 this way.
        EXPECT_EQ(ISO8601::parse(text), Instant { std::floor(at(c.instant).secondsSince1970) });
    }
}

// The text is split at hyphens, pieces that are not whole numbers are passed over, and exactly
// three numbers must remain. In 2024--05-01 the empty piece drops out and three are left; in
// 2024-05-01T10:00:00Z the last piece does not read and only two are left.
TEST(DateOnly, ReadsThreeNumbersLeniently)
{
    const GregorianCalendar tokyo(zone("Asia/Tokyo"));
    struct Case {
        const char* text;
        const char* expected; // nullptr: absent
    };
    const Case cases[] = {
        { "2024-05-01", "2024-05-01T00:00:00+09:00" }, { "2024-5-1", "2024-05-01T00:00:00+09:00" },
        { "2024--05-01", "2024-05-01T00:00:00+09:00" }, { "-2024-05-01-", "2024-05-01T00:00:00+09:00" },
        { "+2024-+05-01", "2024-05-01T00:00:00+09:00" },
        { "2024-x-05-01", "2024-05-01T00:00:00+09:00" }, // a piece that does not read is skipped
        { "2024-13-01", "2025-01-01T00:00:00+09:00" }, // handed to the calendar as it is
        { "2024-02-30", "2024-03-01T00:00:00+09:00" }, { "2024-05", nullptr }, { "2024-05-01-07", nullptr },
        { "2024-05-01T10:00:00Z", nullptr }, { " 2024-05-01", nullptr }, { "", nullptr },
        { "2024-05-99999999999999999999", nullptr }, // too large for 64 bits: does not read
        { "9223372036854775807-01-01", nullptr }, // reads, but lies beyond any calendar
    };
    for (const auto& c : cases) {
        const auto parsed = DateOnly::parse(QString::fromUtf8(c.text), tokyo);
        if (c.expected) {
            // The optional is compared with the instant directly, so an empty result counts as
            // unequal and needs no check of its own.
            EXPECT_EQ(parsed, at(c.expected)) << c.text;
        } else {
            EXPECT_FALSE(parsed.has_value()) << c.text;
        }
    }
    // A day whose midnight is skipped starts at the first existing time.
    EXPECT_EQ(
        DateOnly::parse(u"2024-09-08", GregorianCalendar(zone("America/Santiago"))), at("2024-09-08T01:00:00-03:00"));
}

// The day depends on the calendar: 15:00 UTC on April 30 is midnight of May 1 in Tokyo, but still
// April 30 in a calendar made without a zone, which works in UTC.
TEST(DateOnly, WritesTheCalendarDay)
{
    const GregorianCalendar tokyo(zone("Asia/Tokyo"));
    EXPECT_EQ(DateOnly::string(at("2024-05-01T00:00:00+09:00"), tokyo), u"2024-05-01");
    EXPECT_EQ(DateOnly::string(at("2024-04-30T15:00:00Z"), tokyo), u"2024-05-01");
    EXPECT_EQ(DateOnly::string(at("2024-04-30T15:00:00Z"), GregorianCalendar()), u"2024-04-30");
}

// A date-time that is present decides alone. If it cannot be read the result is empty, and the
// date beside it is not used instead. A time zone by itself gives no instant.
TEST(GTime, InstantPrefersTheDateTimeEvenWhenItDoesNotRead)
{
    const GregorianCalendar tokyo(zone("Asia/Tokyo"));
    struct Case {
        GTime time;
        const char* expected;
    };
    const Case cases[] = {
        { { .date = QStringLiteral("2024-05-01") }, "2024-05-01T00:00:00+09:00" },
        { { .dateTime = QStringLiteral("2024-05-01T10:00:00+09:00") }, "2024-05-01T10:00:00+09:00" },
        { { .date = QStringLiteral("2024-05-01"), .dateTime = QStringLiteral("10:00") }, nullptr },
        { { .timeZone = QStringLiteral("Asia/Tokyo") }, nullptr },
    };
    for (const auto& c : cases) {
        // The same time goes into both ends, so that the event's own accessors can be held against
        // reading the time directly.
        CalEvent event;
        event.start = c.time;
        event.end = c.time;
        if (c.expected) {
            EXPECT_EQ(c.time.instant(tokyo), at(c.expected));
            EXPECT_EQ(event.startDate(tokyo), at(c.expected));
            EXPECT_EQ(event.endDate(tokyo), at(c.expected));
        } else {
            EXPECT_FALSE(c.time.instant(tokyo).has_value());
            EXPECT_FALSE(event.startDate(tokyo).has_value());
        }
    }
}

// fromTexts reads the texts while making the value and keeps the outcome, which plain
// initialisation does not. That stored reading has to stay invisible in equality, hash and result,
// and must not be used once the texts it was taken from have changed.
TEST(GTime, ReadOnceAsMadeAndAgainWhenTheTextsChange)
{
    const GregorianCalendar tokyo(zone("Asia/Tokyo"));
    using Text = std::optional<QString>;
    // A null pointer becomes an absent text, which is a different state from a text that is
    // present but empty.
    const auto text = [](const char* value) { return value ? Text(QString::fromUtf8(value)) : Text(); };
    struct Case {
        const char* date;
        const char* dateTime;
    };
    const Case cases[] = {
        { "2024-05-01", nullptr },
        { nullptr, "2024-05-01T10:00:00.250+09:00" },
        { "2024-05-01", "10:00" }, // an unreadable date-time hides the date
        { "2024-13-01", nullptr }, // lenient: January of the next year
        { "2024-05", nullptr },
        { nullptr, nullptr },
        { nullptr, "2024-05-01" },
    };
    for (const auto& c : cases) {
        const GTime plain { .date = text(c.date), .dateTime = text(c.dateTime) };
        const GTime read = GTime::fromTexts(text(c.date), text(c.dateTime));
        EXPECT_TRUE(read.reading.isRead());
        EXPECT_FALSE(plain.reading.isRead());
        EXPECT_EQ(read, plain); // what was read is not part of the value
        EXPECT_EQ(qHash(read), qHash(plain));
        EXPECT_EQ(read.instant(tokyo), plain.instant(tokyo)) << c.date << " " << c.dateTime;
    }

    // Texts changed after the reading are read afresh, however they change.
    GTime time = GTime::fromTexts(std::nullopt, QStringLiteral("2024-05-01"));
    // A bare date does not read as a date-time, so the reading kept here is a failure. It must not
    // be carried over when the same text moves to the date field below.
    EXPECT_FALSE(time.instant(tokyo).has_value());
    time.dateTime.reset();
    time.date = QStringLiteral("2024-05-01"); // the same text, now as a date
    EXPECT_EQ(time.instant(tokyo), at("2024-05-01T00:00:00+09:00"));
    time = GTime::fromTexts(QStringLiteral("2024-05-01"), std::nullopt);
    // Index 9 is the last digit, so 2024-05-01 becomes 2024-05-03. The edit goes straight into the
    // string, and no assignment to the field announces it.
    time.date->replace(9, 1, u'3'); // in place
    EXPECT_EQ(time.instant(tokyo), at("2024-05-03T00:00:00+09:00"));
    // The date was readable a moment ago, yet the date-time added now has to take over.
    time.dateTime = QStringLiteral("2024-05-01T10:00:00Z");
    EXPECT_EQ(time.instant(tokyo), at("2024-05-01T10:00:00Z"));
}

// The instant a time reports must be the one its written text parses to, not the one it was made
// from, which may hold a fraction the text lacks. Optionals are compared, so if a text does not
// parse, the time has to give nothing as well.
TEST(GTime, MadeAtAnInstantReadsAsItsOwnText)
{
    // The fixed seed gives the same sequence on every run, so a failing value can be met again.
    QRandomGenerator random(20261216);
    for (const char* id : { "Asia/Tokyo", "America/St_Johns", "Asia/Kolkata", "Europe/Amsterdam", "UTC" }) {
        const GregorianCalendar calendar(zone(id));
        // Fractions of a second, offsets with seconds before standard time, and years past four digits.
        for (const double seconds : { 1778000000.75, -2524521600.0, -1e11, 300000000000.0, -62135596800.0 }) {
            // Of the values above, -2524521600 is the start of 1890 in UTC, and 300000000000 lies
            // about 9,500 years after 1970, where the year needs five digits.
            const GTime time = GTime::atInstant(Instant { seconds }, calendar, QStringLiteral("Z"));
            EXPECT_EQ(time.dateTime, ISO8601::localString(Instant { seconds }, calendar));
            EXPECT_EQ(time.timeZone, u"Z");
            EXPECT_EQ(time.instant(calendar), ISO8601::parse(*time.dateTime)) << id << " " << seconds;
        }
        for (int round = 0; round < 200; ++round) {
            // bounded gives 0 up to one below four thousand million. Less one thousand million and
            // plus a fraction below 1, the instants run from 1938 to 2065 and fall on both sides
            // of the epoch.
            const Instant instant { double(random.bounded(4'000'000'000LL)) - 1'000'000'000 + random.generateDouble() };
            const GTime time = GTime::atInstant(instant, calendar, std::nullopt);
            ASSERT_EQ(time.instant(calendar), ISO8601::parse(*time.dateTime)) << id << " " << instant.secondsSince1970;
        }
    }
}

// The third argument picks the form. Comparing whole values also proves that an all-day time
// carries no date-time and no zone. The end is written as it was passed, with no day taken off:
// midnight of May 2 gives 2024-05-02.
TEST(GoogleTimes, AllDayGivesDatesAndTimedGivesLocalDateTimesWithTheZone)
{
    const GregorianCalendar tokyo(zone("Asia/Tokyo"));
    const auto allDay = googleTimes(at("2024-05-01T00:00:00+09:00"), at("2024-05-02T00:00:00+09:00"), true, tokyo);
    EXPECT_EQ(allDay.start, GTime { .date = QStringLiteral("2024-05-01") });
    EXPECT_EQ(allDay.end, GTime { .date = QStringLiteral("2024-05-02") });

    const auto timed = googleTimes(at("2024-05-01T10:00:00+09:00"), at("2024-05-01T11:00:00+09:00"), false, tokyo);
    EXPECT_EQ(timed.start,
        (GTime { .dateTime = QStringLiteral("2024-05-01T10:00:00+09:00"), .timeZone = QStringLiteral("Asia/Tokyo") }));
    EXPECT_EQ(timed.end,
        (GTime { .dateTime = QStringLiteral("2024-05-01T11:00:00+09:00"), .timeZone = QStringLiteral("Asia/Tokyo") }));

    // Across a clock change each end carries its own offset.
    const auto overnight = googleTimes(at("2026-11-01T01:00:00-04:00"), at("2026-11-01T03:00:00-05:00"), false,
        GregorianCalendar(zone("America/New_York")));
    // The clock readings are two hours apart, but the offsets show the true length: 05:00 to 08:00
    // UTC is three hours.
    EXPECT_EQ(overnight.start.dateTime, u"2026-11-01T01:00:00-04:00");
    EXPECT_EQ(overnight.end.dateTime, u"2026-11-01T03:00:00-05:00");
}
