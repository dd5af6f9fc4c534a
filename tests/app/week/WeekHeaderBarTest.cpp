#include "app/week/WeekHeaderBar.h"

#include "app/week/DayHeader.h"
#include "tests/app/state/AppModelTestSupport.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace nivlet;
using namespace nivlet::test;

class WeekHeaderBarTest : public AppModelTest {
protected:
    std::unique_ptr<AppModel> model = demoModel(demoNow());

    void SetUp() override
    {
        await(model->start());
        waitForLoad(*model);
    }
};

TEST_F(WeekHeaderBarTest, DaysLineUpWithTheGridsColumnsAndFollowTheWeek)
{
    WeekHeaderBar bar(*model);
    bar.resize(756, 100);
    bar.show();
    const auto& days = bar.dayHeaders();
    ASSERT_EQ(days.size(), 7);
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(days[i]->geometry(), QRect(56 + i * 100, 0, 100, 54)) << i;
        EXPECT_EQ(days[i]->day(), model->week().addDays(demoMonday(), i)) << i;
        EXPECT_EQ(days[i]->isToday(), i == 2) << i; // the demo's now is a Wednesday
    }
    EXPECT_EQ(days[2]->accessibleName(), u"12月16日水曜日");

    // A scroll bar beside the grid narrows its columns; the header keeps to them.
    QWidget grid;
    grid.resize(742, 100);
    grid.show();
    bar.lineUpWith(&grid);
    EXPECT_EQ(days[6]->geometry(), QRect(644, 0, 98, 54));
    grid.resize(756, 100);
    EXPECT_EQ(days[6]->geometry(), QRect(656, 0, 100, 54));
    bar.lineUpWith(nullptr);

    model->shiftWeek(1);
    EXPECT_EQ(days[0]->day(), instantAt("2026-12-21T00:00:00+09:00"));
    EXPECT_EQ(days[0]->accessibleName(), u"12月21日月曜日");
    EXPECT_FALSE(days[2]->isToday());
    waitForLoad(*model);
}

TEST_F(WeekHeaderBarTest, DoubleClickOnADayStartsAnAllDayDraft)
{
    WeekHeaderBar bar(*model);
    bar.resize(756, 100);
    bar.show();
    DayHeader* wednesday = bar.dayHeaders()[2];

    model->setSelectedEventKey(QStringLiteral("some-event"));
    QTest::mouseClick(wednesday, Qt::LeftButton);
    EXPECT_FALSE(model->draft()); // a single click does nothing
    EXPECT_TRUE(model->selectedEventKey());

    const qint64 rooms = model->roomsGeneration();
    QTest::mouseDClick(wednesday, Qt::LeftButton);
    ASSERT_TRUE(model->draft());
    EXPECT_TRUE(model->draft()->allDay);
    EXPECT_EQ(model->draft()->start, instantAt("2026-12-16T00:00:00+09:00"));
    EXPECT_EQ(model->draft()->end, instantAt("2026-12-17T00:00:00+09:00"));
    EXPECT_EQ(model->selectedEventKey(), std::nullopt);
    EXPECT_GT(model->roomsGeneration(), rooms);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !model->roomsLoading(); }, 10000));
}

TEST_F(WeekHeaderBarTest, TheAllDayRowSitsUnderTheDays)
{
    WeekHeaderBar bar(*model);
    auto* row = new QWidget();
    row->setFixedHeight(28);
    bar.setAllDayRow(row);
    bar.resize(756, bar.sizeHint().height());
    bar.show();
    EXPECT_EQ(bar.sizeHint().height(), 54 + 28);
    EXPECT_EQ(row->geometry(), QRect(0, 54, 756, 28));
    EXPECT_EQ(row->parentWidget(), &bar);

    QPointer<QWidget> old(row);
    auto* replacement = new QWidget();
    replacement->setFixedHeight(50);
    bar.setAllDayRow(replacement);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(old.isNull());
    EXPECT_EQ(bar.sizeHint().height(), 54 + 50);
}

// In a zone with a clock change the days are still whole calendar days, and an all-day draft on the day of the
// change ends at the next midnight, 23 hours later.
TEST_F(AppModelTest, DayHeadersAcrossAClockChange)
{
    AppModelParts parts;
    parts.clock = clock;
    parts.dataFolder = dataFolder();
    AppModel model(
        &prefs, instantAt("2026-03-04T09:00:00-05:00"), true, QTimeZone("America/New_York"), std::move(parts));
    model.setWeekStart(instantAt("2026-03-02T00:00:00-05:00"));
    WeekHeaderBar bar(model);
    bar.resize(756, 60);
    const auto& days = bar.dayHeaders();
    EXPECT_EQ(days[6]->day(), instantAt("2026-03-08T00:00:00-05:00"));
    EXPECT_EQ(days[6]->accessibleName(), u"3月8日日曜日");
    QTest::mouseDClick(days[6], Qt::LeftButton);
    ASSERT_TRUE(model.draft());
    EXPECT_EQ(model.draft()->end, instantAt("2026-03-09T00:00:00-04:00"));
    EXPECT_EQ(model.draft()->end.secondsSince(model.draft()->start), 23 * 3600);
}
