/*
 * Checks the pure functions behind the free-time list: which state the list shows, how free slots
 * are grouped under days, the Japanese texts, and the times a new draft takes from a slot. Each
 * function gets plain values and returns a value, so no model, widget or event loop is needed and
 * the tests can run in any order. Times are written with explicit offsets and the calendars with
 * named zones, so the results do not depend on the zone of the machine.
 */
#include "app/event/AvailabilityListing.h"

#include "tests/core/service/demo/DemoTestSupport.h"

#include <gtest/gtest.h>

namespace nivlet {
namespace {

using namespace Qt::StringLiterals;
using test::instantAt;
using Content = AvailabilityListing::Content;

// The offset in each text fixes the instant by itself, so two spans written with different
// offsets, as on the day of a clock change, still compare by real time.
Interval span(const char* start, const char* end)
{
    return { instantAt(start), instantAt(end) };
}

TEST(AvailabilityListing, ContentFollowsPeopleLoadingAndSlots)
{
    struct Case {
        qsizetype shown, loaded, failed;
        bool loading, slots;
        Content expected;
    };
    // The rows pin which condition wins. With two people shown, two failures and no load running
    // give unreadable, while no failure and no load gives choosePeople, as if no one were shown.
    const Case cases[] = {
        { 2, 0, 0, true, false, Content::progress },
        { 2, 0, 2, false, false, Content::unreadable },
        { 2, 2, 0, false, true, Content::slotList },
        { 2, 2, 0, false, false, Content::noFreeTime },
        { 2, 1, 1, false, true, Content::slotList }, // one readable person is enough
        { 2, 1, 0, true, false, Content::noFreeTime }, // a load after a first one keeps the list's state
        { 0, 0, 0, true, false, Content::choosePeople }, // no one shown: never a spinner
        { 0, 0, 0, false, false, Content::choosePeople },
        { 2, 0, 0, false, false, Content::choosePeople },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AvailabilityListing::content(c.shown, c.loaded, c.failed, c.loading, c.slots), c.expected)
            << c.shown << ' ' << c.loaded << ' ' << c.failed << ' ' << c.loading << ' ' << c.slots;
    }
}

TEST(AvailabilityListing, SlotsByDayInTheCalendarsZone)
{
    const GregorianCalendar tokyo(QTimeZone("Asia/Tokyo"));
    const Interval wednesdayLate = span("2026-12-16T17:00:00+09:00", "2026-12-16T18:00:00+09:00");
    const Interval wednesdayEarly = span("2026-12-16T10:00:00+09:00", "2026-12-16T11:00:00+09:00");
    // Early on Thursday in Tokyo, still Wednesday in UTC.
    const Interval thursday = span("2026-12-17T08:00:00+09:00", "2026-12-17T08:01:00+09:00");
    // Thursday is passed first but comes out second, so days are put in ascending order. Within a
    // day nothing is sorted: 17:00 stays ahead of 10:00 because it was passed first.
    const auto days = AvailabilityListing::byDay({ thursday, wednesdayLate, wednesdayEarly }, tokyo);
    ASSERT_EQ(days.size(), 2);
    // The day is the midnight in the calendar's zone, not in UTC.
    EXPECT_EQ(days[0].day, instantAt("2026-12-16T00:00:00+09:00"));
    EXPECT_EQ(days[0].slots, (QList<Interval> { wednesdayLate, wednesdayEarly })); // their order kept
    EXPECT_EQ(days[1].day, instantAt("2026-12-17T00:00:00+09:00"));
    EXPECT_EQ(days[1].slots, QList<Interval> { thursday });
    EXPECT_TRUE(AvailabilityListing::byDay({}, tokyo).isEmpty());

    // Across the spring change in New York: a slot over the skipped hour stays on its day.
    const GregorianCalendar newYork(QTimeZone("America/New_York"));
    // 1:00 at -05:00 is 6:00 UTC and 4:00 at -04:00 is 8:00 UTC, so this slot lasts two hours
    // although the clock moves by three. The label below must give the wall times and the real
    // length.
    const Interval overChange = span("2026-03-08T01:00:00-05:00", "2026-03-08T04:00:00-04:00");
    const Interval nextDay = span("2026-03-09T00:00:00-04:00", "2026-03-09T01:00:00-04:00");
    const auto changed = AvailabilityListing::byDay({ nextDay, overChange }, newYork);
    ASSERT_EQ(changed.size(), 2);
    EXPECT_EQ(changed[0].day, instantAt("2026-03-08T00:00:00-05:00"));
    EXPECT_EQ(changed[1].day, instantAt("2026-03-09T00:00:00-04:00"));
    EXPECT_EQ(
        AvailabilityListing::slotAccessibleLabel(overChange, newYork), u"3月8日日曜日 1:00〜4:00、2時間、予定を作る");
}

TEST(AvailabilityListing, Texts)
{
    // The first two numbers are minutes from midnight: 540 is 9:00 and 65 is 1:05 with a padded
    // minute. An end of 1440 must read 24:00, not 0:00. Only a false flag adds the weekdays-only
    // note.
    const std::pair<WorkingHours, const char16_t*> captions[] = {
        { { 540, 1440, true }, u"勤務時間 9:00〜24:00" },
        { { 540, 1440, false }, u"勤務時間 9:00〜24:00・平日のみ" },
        { { 0, 65, true }, u"勤務時間 0:00〜1:05" },
    };
    for (const auto& [hours, text] : captions) {
        EXPECT_EQ(AvailabilityListing::workingHoursCaption(hours), QString::fromUtf16(text));
    }
    EXPECT_EQ(AvailabilityListing::peopleCountLine(0), u"0人の予定から計算");
    EXPECT_EQ(AvailabilityListing::joinedNames({ u"alice"_s, u"Bob Smith"_s }), u"alice、Bob Smith");
    EXPECT_EQ(AvailabilityListing::unreadableLine({ u"carol"_s, u"dave"_s }),
        u"carol、daveの予定は読めないため含めていません");

    // The picker's titles write 90 minutes as 1.5 hours, while the spoken slot label further down
    // writes the same length as one hour and thirty minutes.
    QList<int> minutes;
    QStringList titles;
    for (const auto& choice : AvailabilityListing::lengthChoices()) {
        minutes.append(choice.minutes);
        titles.append(choice.title);
    }
    EXPECT_EQ(minutes, (QList<int> { 15, 30, 60, 90, 120 }));
    EXPECT_EQ(titles.join(u' '), u"15分 30分 1時間 1.5時間 2時間");

    const GregorianCalendar tokyo(QTimeZone("Asia/Tokyo"));
    EXPECT_EQ(
        AvailabilityListing::slotAccessibleLabel(span("2026-12-16T09:00:00+09:00", "2026-12-16T10:30:00+09:00"), tokyo),
        u"12月16日水曜日 9:00〜10:30、1時間30分、予定を作る");
}

TEST(AvailabilityListing, DraftTimesCutTheDefaultLengthAtTheSlotsEnd)
{
    // The draft starts with the slot and ends at the earlier of start plus length and the slot's
    // end. With 90 minutes, 10:30 would pass 10:00, so the whole hour comes back.
    const Interval hour = span("2026-12-16T09:00:00+09:00", "2026-12-16T10:00:00+09:00");
    EXPECT_EQ(
        AvailabilityListing::draftTimes(hour, 30), span("2026-12-16T09:00:00+09:00", "2026-12-16T09:30:00+09:00"));
    EXPECT_EQ(AvailabilityListing::draftTimes(hour, 90), hour);
    EXPECT_EQ(AvailabilityListing::draftTimes(hour, 60), hour);
    // A slot shorter than the default length is never stretched: one minute stays one minute.
    const Interval minute = span("2026-12-16T09:00:00+09:00", "2026-12-16T09:01:00+09:00");
    EXPECT_EQ(AvailabilityListing::draftTimes(minute, 30), minute);
}

} // namespace
} // namespace nivlet
