#include "core/model/recurrence/Recurrence.h"

#include "tests/core/model/TextList.h"
#include "tests/core/model/TimeTestSupport.h"

#include <gtest/gtest.h>

using namespace nivlet;
using nivlet::test::at;
using nivlet::test::texts;
using Recurrence::Lines;

namespace {

const QTimeZone tokyo("Asia/Tokyo");

} // namespace

TEST(Recurrence, ContentLinesNormaliseNameAndKeysOnly)
{
    const auto line = Recurrence::parseContentLine(QStringLiteral("exdate;tzid=Asia/Tokyo;=x;bare:20250113T093000:59"));
    EXPECT_EQ(line.name, QStringLiteral("EXDATE"));
    ASSERT_EQ(line.parameters.size(), 1);
    EXPECT_EQ(line.parameters[0], std::pair(QStringLiteral("TZID"), QStringLiteral("Asia/Tokyo")));
    EXPECT_EQ(line.value, QStringLiteral("20250113T093000:59"));
    EXPECT_EQ(Recurrence::buildContentLine(line), QStringLiteral("EXDATE;TZID=Asia/Tokyo:20250113T093000:59"));

    const auto noColon = Recurrence::parseContentLine(QStringLiteral("rrule"));
    EXPECT_EQ(noColon.name, QStringLiteral("RRULE"));
    EXPECT_TRUE(noColon.value.isEmpty());

    const auto parts = Recurrence::parseRuleParts(QStringLiteral("freq=WEEKLY;;=MO;COUNT;byday=mo;BYDAY=TU"));
    EXPECT_EQ(Recurrence::joinRuleParts(parts), QStringLiteral("FREQ=WEEKLY;BYDAY=mo;BYDAY=TU"));
}

TEST(Recurrence, WallClockAndUntil)
{
    EXPECT_EQ(Recurrence::wallClock(at("2025-01-14T00:30:00Z"), tokyo), QStringLiteral("20250114T093000"));
    EXPECT_EQ(Recurrence::untilValue(at("2025-01-14T00:30:00Z"), false), QStringLiteral("20250114T002959Z"));
    EXPECT_EQ(Recurrence::untilValue(at("2025-01-14T00:00:00Z"), true), QStringLiteral("20250113"));
}

TEST(Recurrence, UsesCountAndExdatesBefore)
{
    EXPECT_FALSE(Recurrence::usesCount(std::nullopt));
    EXPECT_FALSE(Recurrence::usesCount(QList<QString> {}));
    EXPECT_TRUE(Recurrence::usesCount(texts({ "EXRULE:FREQ=DAILY;COUNT=x" })));
    EXPECT_FALSE(Recurrence::usesCount(texts({ "RDATE;COUNT=3:20250101", "RRULE:FREQ=DAILY" })));

    const Instant split = at("2025-01-14T00:30:00Z");
    EXPECT_EQ(Recurrence::exdatesBefore(std::nullopt, split, tokyo), 0);
    // Tokyo wall clock at the split is 20250114T093000; date-only and Z values compare in UTC.
    const auto recurrence = texts({
        "RRULE:FREQ=DAILY",
        "EXDATE;TZID=Asia/Tokyo:20250113T093000,20250114T093000,,20250113",
        "EXDATE;TZID=Asia/Tokyo:20250114T003000Z,20250114T002959Z",
        "RDATE:20250101T000000Z",
    });
    EXPECT_EQ(Recurrence::exdatesBefore(recurrence, split, tokyo), 3);
    // An unknown TZID falls back to the default zone (UTC here), where 20250114T003000 is not before.
    EXPECT_EQ(Recurrence::exdatesBefore(
                  texts({ "EXDATE;TZID=Mars/Olympus:20250114T002900,20250114T003000" }), split, QTimeZone::utc()),
        1);
}

TEST(Recurrence, SplitRules)
{
    struct Case {
        const char* rule;
        qint64 countBefore;
        const char* head;
        const char* tail;
    };
    const Case cases[] = {
        { "RRULE:FREQ=WEEKLY;BYDAY=MO,WE;COUNT=10", 4, "RRULE:FREQ=WEEKLY;BYDAY=MO,WE;COUNT=4",
            "RRULE:FREQ=WEEKLY;BYDAY=MO,WE;COUNT=6" },
        { "RRULE:FREQ=DAILY;COUNT=3", 5, "RRULE:FREQ=DAILY;COUNT=3", "RRULE:FREQ=DAILY;COUNT=1" },
        { "RRULE:FREQ=DAILY;COUNT=1", 1, "RRULE:FREQ=DAILY;COUNT=1", "RRULE:FREQ=DAILY;COUNT=1" },
        { "RRULE:FREQ=DAILY;COUNT=ten", 2, "RRULE:FREQ=DAILY;COUNT=0", "RRULE:FREQ=DAILY;COUNT=1" },
        { "RRULE:FREQ=DAILY;COUNT=99999999999999999999", 2, "RRULE:FREQ=DAILY;COUNT=0", "RRULE:FREQ=DAILY;COUNT=1" },
        { "RRULE:FREQ=DAILY;COUNT=5\n", 2, "RRULE:FREQ=DAILY;COUNT=0", "RRULE:FREQ=DAILY;COUNT=1" },
        { "RRULE:FREQ=DAILY;COUNT= 5", 2, "RRULE:FREQ=DAILY;COUNT=0", "RRULE:FREQ=DAILY;COUNT=1" },
        { "RRULE:FREQ=DAILY", 0, "RRULE:FREQ=DAILY;UNTIL=20250113T235959Z", "RRULE:FREQ=DAILY" },
        { "rrule:freq=daily;until=20300101T000000Z;;x", 0, "RRULE:FREQ=daily;UNTIL=20250113T235959Z",
            "RRULE:FREQ=daily;UNTIL=20300101T000000Z" },
    };
    for (const auto& c : cases) {
        const auto result
            = Recurrence::split(texts({ c.rule }), at("2025-01-14T00:00:00Z"), false, c.countBefore, QTimeZone::utc());
        EXPECT_EQ(result.head, texts({ c.head })) << c.rule;
        EXPECT_EQ(result.tail, texts({ c.tail })) << c.rule;
    }
}

TEST(Recurrence, SplitDividesDatedLinesAndCopiesOthers)
{
    const auto result = Recurrence::split(texts({
                                              "RRULE:FREQ=DAILY",
                                              "EXDATE;TZID=Asia/Tokyo:20250113T093000,20250114T093000",
                                              "EXDATE:20250120",
                                              "RDATE;TZID=Asia/Tokyo:20250101T093000",
                                              "X-CUSTOM;a=b:c",
                                              "garbage",
                                          }),
        at("2025-01-14T00:30:00Z"), false, 0, tokyo);
    EXPECT_EQ(result.head,
        texts({
            "RRULE:FREQ=DAILY;UNTIL=20250114T002959Z",
            "EXDATE;TZID=Asia/Tokyo:20250113T093000",
            "RDATE;TZID=Asia/Tokyo:20250101T093000",
            "X-CUSTOM;a=b:c",
            "garbage",
        }));
    EXPECT_EQ(result.tail,
        texts({
            "RRULE:FREQ=DAILY",
            "EXDATE;TZID=Asia/Tokyo:20250114T093000",
            "EXDATE:20250120",
            "X-CUSTOM;a=b:c",
            "garbage",
        }));

    // Empty value lists leave no line on either side.
    const auto emptyLists = Recurrence::split(
        texts({ "EXDATE:", "RDATE;TZID=Asia/Tokyo:,,", "EXDATE" }), at("2025-01-14T00:30:00Z"), false, 0, tokyo);
    EXPECT_TRUE(emptyLists.head.isEmpty());
    EXPECT_TRUE(emptyLists.tail.isEmpty());

    const auto empty = Recurrence::split(std::nullopt, at("2025-01-14T00:30:00Z"), false, 0, tokyo);
    EXPECT_TRUE(empty.head.isEmpty());
    EXPECT_TRUE(empty.tail.isEmpty());

    const auto allDay = Recurrence::split(texts({ "RRULE:FREQ=WEEKLY" }), at("2025-01-14T00:00:00Z"), true, 0, tokyo);
    EXPECT_EQ(allDay.head, texts({ "RRULE:FREQ=WEEKLY;UNTIL=20250113" }));
}

TEST(Recurrence, ShiftWeekdays)
{
    struct Case {
        const char* rule;
        qint64 delta;
        const char* shifted;
    };
    const Case cases[] = {
        { "RRULE:FREQ=WEEKLY;BYDAY=MO,-1FR", 1, "RRULE:FREQ=WEEKLY;BYDAY=TU,-1SA" },
        { "RRULE:FREQ=WEEKLY;BYDAY=MO,-1FR", -2, "RRULE:FREQ=WEEKLY;BYDAY=SA,-1WE" },
        { "rrule:FREQ=WEEKLY;byday=mo,X,,1su", 7, "RRULE:FREQ=WEEKLY;BYDAY=MO,X,1SU" },
        { "RRULE:FREQ=WEEKLY;BYDAY=SA", -7000000000000000001, "RRULE:FREQ=WEEKLY;BYDAY=FR" },
        { "rrule:freq=weekly;byday=mo", 1, "rrule:freq=weekly;byday=mo" },
        { "RRULE:FREQ=WEEKLY", 1, "RRULE:FREQ=WEEKLY" },
        { "RRULE:FREQ=MONTHLY;BYDAY=1MO", 1, "RRULE:FREQ=MONTHLY;BYDAY=1MO" },
        { "EXRULE:FREQ=WEEKLY;BYDAY=MO", 1, "EXRULE:FREQ=WEEKLY;BYDAY=MO" },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Recurrence::shiftWeekdays(texts({ c.rule }), c.delta), Lines(texts({ c.shifted }))) << c.rule;
    }
    EXPECT_EQ(Recurrence::shiftWeekdays(std::nullopt, 3), std::nullopt);
    EXPECT_EQ(Recurrence::shiftWeekdays(texts({ "rrule:freq=WEEKLY;byday=mo" }), 0),
        Lines(texts({ "rrule:freq=WEEKLY;byday=mo" })));
}

TEST(Recurrence, ShiftDatesMovesEachValueOnTheSeriesClockInItsOwnForm)
{
    const QTimeZone newYork("America/New_York");
    struct Case {
        const char* name;
        const char* line;
        qint64 days;
        qint64 seconds;
        const QTimeZone& zone;
        const char* shifted;
    };
    const Case cases[] = {
        { "in the series' zone", "EXDATE;TZID=Asia/Tokyo:20240513T100000,20240520T100000", 1, 4 * qint64(3600), tokyo,
            "EXDATE;TZID=Asia/Tokyo:20240514T140000,20240521T140000" },
        { "in UTC", "EXDATE:20240513T010000Z", 1, 4 * qint64(3600), tokyo, "EXDATE:20240514T050000Z" },
        { "floating, read in the series' zone", "RDATE:20240513T100000", 1, 4 * qint64(3600), tokyo,
            "RDATE:20240514T140000" },
        { "in another zone", "EXDATE;TZID=Europe/London:20240513T020000", 1, 4 * qint64(3600), tokyo,
            "EXDATE;TZID=Europe/London:20240514T060000" },
        { "an unknown zone is the series'", "EXDATE;TZID=Nowhere/City:20240513T100000", 0, -3600, tokyo,
            "EXDATE;TZID=Nowhere/City:20240513T090000" },
        { "dates move by whole days", "EXDATE;VALUE=DATE:20240228,20241231", 1, 23 * qint64(3600), tokyo,
            "EXDATE;VALUE=DATE:20240229,20250101" },
        { "a later time that passes midnight", "EXDATE;TZID=Asia/Tokyo:20240513T230000", 0, 2 * qint64(3600), tokyo,
            "EXDATE;TZID=Asia/Tokyo:20240514T010000" },
        { "an earlier time before midnight", "EXDATE;TZID=Asia/Tokyo:20240301T003000", 0, -3600, tokyo,
            "EXDATE;TZID=Asia/Tokyo:20240229T233000" },
        // Friday 10:00 EST to Monday 10:00 EDT: the same hour on the series' clock, an hour less in UTC.
        { "across a clock change", "EXDATE:20240308T150000Z", 3, 0, newYork, "EXDATE:20240311T140000Z" },
        // The occurrence keeps the wall-clock text of a skipped hour; so does its exception.
        { "onto a skipped hour", "EXDATE;TZID=America/New_York:20240309T023000", 1, 0, newYork,
            "EXDATE;TZID=America/New_York:20240310T023000" },
        { "unreadable values stay as written",
            "RDATE;VALUE=PERIOD:20240513T010000Z/20240513T020000Z,20240513,,2024-05-13,20241301,20240513T250000", 1, 0,
            tokyo,
            "RDATE;VALUE=PERIOD:20240513T010000Z/20240513T020000Z,20240514,,2024-05-13,20241301,20240513T250000" },
        { "beyond four-digit years stays", "EXDATE:99991231", 1, 0, tokyo, "EXDATE:99991231" },
        { "other lines stay as written", "rrule:freq=weekly;byday=mo", 1, 0, tokyo, "rrule:freq=weekly;byday=mo" },
        { "nothing changed stays as written", "exdate;tzid=Asia/Tokyo:x", 1, 0, tokyo, "exdate;tzid=Asia/Tokyo:x" },
        { "lower-case names are read", "exdate;tzid=Asia/Tokyo:20240513T100000", 1, 0, tokyo,
            "EXDATE;TZID=Asia/Tokyo:20240514T100000" },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Recurrence::shiftDates(texts({ c.line }), c.days, c.seconds, c.zone), Lines(texts({ c.shifted })))
            << c.name;
    }
    EXPECT_EQ(Recurrence::shiftDates(std::nullopt, 1, 0, tokyo), std::nullopt);
    const auto unmoved = texts({ "exdate:20240513T100000" });
    EXPECT_EQ(Recurrence::shiftDates(unmoved, 0, 0, tokyo), Lines(unmoved));
}

TEST(Recurrence, Describe)
{
    struct Case {
        const char* rule;
        const char* japanese;
        const char* english;
    };
    const Case cases[] = {
        { "RRULE:FREQ=DAILY", "毎日", "Daily" },
        { "RRULE:FREQ=DAILY;INTERVAL=3", "3日ごと", "Every 3 days" },
        { "RRULE:FREQ=WEEKLY;BYDAY=MO,WE", "毎週 月・水", "Weekly on Mon, Wed" },
        { "RRULE:FREQ=WEEKLY;INTERVAL=2;BYDAY=FR", "2週ごと 金", "Every 2 weeks on Fri" },
        { "RRULE:FREQ=WEEKLY;BYDAY=1MO,-1FR,mo,XX", "毎週 月・金", "Weekly on Mon, Fri" },
        { "RRULE:FREQ=WEEKLY;INTERVAL=x", "毎週", "Weekly" },
        { "RRULE:FREQ=MONTHLY;INTERVAL=6", "6か月ごと", "Every 6 months" },
        { "RRULE:FREQ=YEARLY;INTERVAL=2", "毎年", "Yearly" },
        { "rrule:freq=weekly;byday=mo", "繰り返し", "Repeats" },
        { "RRULE:INTERVAL=2", "繰り返し", "Repeats" },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Recurrence::describe(texts({ "EXDATE:20250101", c.rule }), true), QString::fromUtf8(c.japanese));
        EXPECT_EQ(Recurrence::describe(texts({ c.rule }), false), QString::fromUtf8(c.english));
    }
    EXPECT_EQ(Recurrence::describe(std::nullopt, true), std::nullopt);
    EXPECT_EQ(Recurrence::describe(texts({ "EXRULE:FREQ=DAILY" }), true), std::nullopt);
}

TEST(Recurrence, IntegersAreExactlyDigitsWithASign)
{
    // An INTERVAL that does not read as an integer counts as 1.
    struct Case {
        const char* text;
        std::optional<qint64> value;
    };
    const Case cases[] = {
        { "2", 2 },
        { "+2", 2 },
        { "-2", -2 },
        { "002", 2 },
        { "9223372036854775807", 9223372036854775807 },
        { "2\n", std::nullopt },
        { "2\r\n", std::nullopt },
        { "\n2", std::nullopt },
        { " 2", std::nullopt },
        { "2 ", std::nullopt },
        { "2\t", std::nullopt },
        { "+", std::nullopt },
        { "", std::nullopt },
        { "2x", std::nullopt },
        { "\xef\xbc\x92", std::nullopt }, // a full-width digit two
        { "9223372036854775808", std::nullopt },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "value " << testing::PrintToString(std::string(c.text)));
        const QString text = QString::fromUtf8(c.text);
        const QString interval = QStringLiteral("RRULE:FREQ=DAILY;INTERVAL=") + text;
        const QString described = c.value ? QStringLiteral("Every %1 days").arg(*c.value) : QStringLiteral("Daily");
        EXPECT_EQ(Recurrence::describe(QList<QString> { interval }, false), described);
    }
}
