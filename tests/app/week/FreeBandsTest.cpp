/*
 * Checks where a free slot is drawn in the week grid, where its label goes, and which draft a
 * click on it makes. FreeBands::place takes the slot, the chips and the current time, and gives a
 * frame and the minute the label ends at, which labelRect turns into a rectangle. clickDraft works
 * from the current time, not from a position. The last test sends a mouse click through a WeekGrid
 * and reads the draft from the model.
 */
#include "app/week/FreeBands.h"

#include "app/week/WeekGrid.h"
#include "tests/app/state/AppModelTestSupport.h"
#include "tests/core/service/demo/DemoTestSupport.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace nivlet;
using namespace nivlet::test;

namespace {

const GridGeometry bandGrid { 120, 48 };
const WeekCalendar week = weekIn("Asia/Tokyo");
const Instant early = instantAt("2026-12-14T06:00:00+09:00"); // Monday morning: every band still ahead

// Times must be two-digit HH:MM, such as 09:50, because they are pasted into an ISO text. The
// temporary byte arrays live until the whole return expression is done, so their pointers stay
// valid during the calls.
Interval wednesday(const char* start, const char* end)
{
    return { instantAt((QByteArray("2026-12-16T") + start + ":00+09:00").constData()),
        instantAt((QByteArray("2026-12-16T") + end + ":00+09:00").constData()) };
}

TimedSegment chip(int day, double start, double end)
{
    TimedSegment segment;
    // The key is made from the start minute alone, so two chips with the same start would share
    // it, even on different days.
    segment.eventKey = QStringLiteral("c\x1f") + QString::number(start);
    segment.dayIndex = day;
    segment.startMinutes = start;
    segment.endMinutes = end;
    return segment;
}

} // namespace

TEST(FreeBandsTest, BandSitsInTheColumnOfItsDay)
{
    const auto band = FreeBands::place(wednesday("13:00", "15:00"), {}, bandGrid, week, early);
    EXPECT_EQ(band.column, 2);
    // The 56 points left of Monday, two columns of 120 and an inset of 3 put the left edge at 299;
    // the inset on both sides leaves 114 points.
    EXPECT_EQ(band.frame, QRectF(56 + 2 * 120 + 3, 13 * 48, 114, 2 * 48));
    EXPECT_FALSE(band.ended);

    // Into the next day: drawn to the bottom of its start day.
    const Interval overnight { instantAt("2026-12-16T22:00:00+09:00"), instantAt("2026-12-17T02:00:00+09:00") };
    const auto late = FreeBands::place(overnight, {}, bandGrid, week, early);
    EXPECT_DOUBLE_EQ(late.endMinutes, 1440);
    EXPECT_DOUBLE_EQ(late.frame.bottom(), 24 * 48);

    // A sliver is still 2 points tall, and has no label.
    const Interval sliver { instantAt("2026-12-16T10:00:00+09:00"), instantAt("2026-12-16T10:01:00+09:00") };
    const auto thin = FreeBands::place(sliver, {}, bandGrid, week, early);
    EXPECT_DOUBLE_EQ(thin.frame.height(), 2);
    EXPECT_FALSE(thin.labelEndMinute);
}

TEST(FreeBandsTest, LabelGoesInTheLowestGapBetweenChipsTallEnoughForIt)
{
    const Interval band = wednesday("13:00", "15:00");
    const auto clear = FreeBands::place(band, { chip(2, 780, 810) }, bandGrid, week, early);
    EXPECT_EQ(clear.labelEndMinute, 900.0);
    // A text of 60 by 12 gets a rectangle of 70 by 15, standing 3 points in from the frame's right
    // edge and 3 above the label's end minute.
    const QRectF atBottom = clear.labelRect({ 60, 12 }, bandGrid);
    EXPECT_DOUBLE_EQ(atBottom.right(), clear.frame.right() - 3);
    EXPECT_DOUBLE_EQ(atBottom.bottom(), 15 * 48 - 3);
    EXPECT_DOUBLE_EQ(atBottom.width(), 70);
    EXPECT_DOUBLE_EQ(atBottom.height(), 15);

    const auto raised = FreeBands::place(band, { chip(2, 780, 810), chip(2, 885, 900) }, bandGrid, week, early);
    EXPECT_EQ(raised.labelEndMinute, 885.0);
    EXPECT_DOUBLE_EQ(raised.labelRect({ 60, 12 }, bandGrid).bottom(), 15 * 48 - 3 - 12);

    // A chip on another day takes no room; a 5-minute chip takes its drawn 14 points (17.5 minutes).
    EXPECT_EQ(FreeBands::place(band, { chip(3, 780, 900) }, bandGrid, week, early).labelEndMinute, 900.0);
    // The chip is drawn down to minute 827.5, which leaves 12.5 minutes, or 10 points, before 840.
    // That is too little, so the label goes above the chip and ends where it starts.
    EXPECT_EQ(
        FreeBands::place(wednesday("13:00", "14:00"), { chip(2, 810, 815) }, bandGrid, week, early).labelEndMinute,
        810.0);
}

TEST(FreeBandsTest, NoLabelOnShortNarrowOrEndedBands)
{
    const Interval band = wednesday("13:00", "15:00");
    EXPECT_FALSE(FreeBands::place(band, {}, GridGeometry { 83, 48 }, week, early).labelEndMinute);
    EXPECT_TRUE(FreeBands::place(band, {}, GridGeometry { 84, 48 }, week, early).labelEndMinute);
    // At 0.8 points a minute, 27 minutes is 21.6 points and 28 is 22.4; the least height for a
    // label lies between.
    EXPECT_FALSE(FreeBands::place(wednesday("13:00", "13:27"), {}, bandGrid, week, early).labelEndMinute);
    EXPECT_TRUE(FreeBands::place(wednesday("13:00", "13:28"), {}, bandGrid, week, early).labelEndMinute);

    // A band that ends exactly now already counts as ended.
    const auto ended = FreeBands::place(band, {}, bandGrid, week, band.end);
    EXPECT_TRUE(ended.ended);
    EXPECT_FALSE(ended.labelEndMinute);
}

TEST(FreeBandsTest, ClickStartsAtTheNearestQuarterHourWithinTheBand)
{
    // Now at 10:20 rounds to 10:15, and the 60 minutes asked for end at 11:15. 10:05 rounds to
    // 10:00 and moves up to the band's start, 10:30. 15:53 is nearer to 16:00, the band's end, so
    // it falls back to 15:45.
    const struct {
        const char* bandStart;
        const char* bandEnd;
        const char* now;
        std::optional<std::pair<const char*, const char*>> draft;
    } cases[] = {
        { "10:00", "12:00", "10:20", std::pair { "10:15", "11:15" } },
        { "10:00", "12:00", "11:40", std::pair { "11:45", "12:00" } }, // cut at the band's end
        { "10:30", "11:00", "10:05", std::pair { "10:30", "11:00" } }, // not before the band
        // Rounded now is at or past the band's end: the quarter hour now lies in, never a time already gone, and
        // never an event that ends before it starts.
        { "12:00", "16:00", "15:58", std::pair { "15:45", "16:00" } },
        { "12:00", "16:00", "15:53", std::pair { "15:45", "16:00" } },
        { "15:50", "16:00", "15:58", std::pair { "15:50", "16:00" } }, // that quarter began before the band
        { "09:50", "10:14", "10:08", std::pair { "10:00", "10:14" } },
        { "10:00", "10:14", "10:08", std::pair { "10:00", "10:14" } },
        { "10:00", "12:00", "12:00", std::nullopt }, // ended
        { "10:00", "12:00", "13:00", std::nullopt },
    };
    for (const auto& c : cases) {
        const Interval band = wednesday(c.bandStart, c.bandEnd);
        const Instant now = wednesday(c.now, c.now).start;
        const auto draft = FreeBands::clickDraft(band, now, week, 60);
        if (!c.draft) {
            EXPECT_FALSE(draft) << c.now;
            continue;
        }
        ASSERT_TRUE(draft) << c.now;
        EXPECT_EQ(*draft, wednesday(c.draft->first, c.draft->second)) << c.bandStart << " " << c.now;
        EXPECT_LT(draft->start, draft->end);
    }
}

// A click on a band in the painted grid, late in the band.
class FreeBandClickTest : public AppModelTest { };

TEST_F(FreeBandClickTest, LateInABandTheDraftStartsAtTheCurrentQuarterHour)
{
    const auto model = demoModel(instantAt("2026-12-16T15:58:00+09:00"));
    model->setCalendars(
        { { me, me, QStringLiteral("#039be5"), QStringLiteral("#ffffff"), true, QStringLiteral("owner"), true } });
    AvailabilityRules rules = prefs.availabilityRules();
    rules.countPersonalEventsAsBusy = true;
    prefs.setAvailabilityRules(rules);
    const auto busy = [](const char* id, const char* start, const char* end) {
        CalEvent event { .id = QString::fromLatin1(id), .calendarId = me, .summary = QString::fromLatin1(id) };
        event.start = GTime::fromTexts(std::nullopt, QString::fromLatin1(start));
        event.end = GTime::fromTexts(std::nullopt, QString::fromLatin1(end));
        return event;
    };
    model->setCheckedIds({ me });
    model->setEventsByCalendar({ { me,
        { busy("morning", "2026-12-16T09:00:00+09:00", "2026-12-16T12:00:00+09:00"),
            busy("evening", "2026-12-16T16:00:00+09:00", "2026-12-16T18:00:00+09:00") } } });
    model->setAvailabilityMode(true);
    // Without this slot between the two events the click would meet no band, and the draft would
    // prove nothing about one.
    ASSERT_TRUE(model->weekFreeSlots().contains(wednesday("12:00", "16:00")));

    WeekGrid grid(*model);
    // 56 points of gutter and seven columns of 100, which the click position counts on.
    grid.resize(756, grid.height());
    grid.show();
    // The pointer is at 14:00, yet the draft starts at 15:45, because the start comes from the
    // model's now, 15:58.
    QTest::mouseClick(&grid, Qt::LeftButton, {}, QPoint(56 + 2 * 100 + 50, 14 * 48)); // Wednesday 14:00
    ASSERT_TRUE(model->draft());
    EXPECT_EQ(model->draft()->start, wednesday("15:45", "16:00").start);
    EXPECT_EQ(model->draft()->end, wednesday("15:45", "16:00").end);
}
