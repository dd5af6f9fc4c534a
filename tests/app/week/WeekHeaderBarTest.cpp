#include "app/week/WeekHeaderBar.h"

#include "app/week/AllDayRow.h"
#include "app/week/DayHeader.h"
#include "app/week/WeekGrid.h"
#include "app/week/WeekView.h"
#include "tests/app/state/AppModelTestSupport.h"

#include <QAccessible>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <cmath>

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

TEST_F(WeekHeaderBarTest, EachDayHeaderIsOneElementNamedWithItsFullDate)
{
    WeekHeaderBar bar(*model);
    bar.resize(756, 100);
    bar.show();
    QStringList names;
    for (DayHeader* day : bar.dayHeaders()) {
        QAccessibleInterface* header = QAccessible::queryAccessibleInterface(day);
        ASSERT_NE(header, nullptr);
        EXPECT_EQ(header->role(), QAccessible::ColumnHeader);
        EXPECT_EQ(header->childCount(), 0); // the weekday and the number are drawn, not elements
        EXPECT_EQ(header->rect(), QRect(day->mapToGlobal(QPoint(0, 0)), day->size()));
        names.append(header->text(QAccessible::Name));
    }
    EXPECT_EQ(names,
        QStringList({ u"12月14日月曜日"_qs, u"12月15日火曜日"_qs, u"12月16日水曜日"_qs, u"12月17日木曜日"_qs,
            u"12月18日金曜日"_qs, u"12月19日土曜日"_qs, u"12月20日日曜日"_qs }));

    model->shiftWeek(-3); // into November
    EXPECT_EQ(
        QAccessible::queryAccessibleInterface(bar.dayHeaders().at(0))->text(QAccessible::Name), u"11月23日月曜日");
    waitForLoad(*model);
}

namespace {

// Runs of one colour along a row of device pixels, up to `width`: [first, end).
QList<std::pair<int, int>> runs(const QImage& image, int y, int width)
{
    QList<std::pair<int, int>> found;
    int first = 0;
    for (int x = 1; x <= width; ++x) {
        if (x == width || image.pixel(x, y) != image.pixel(first, y)) {
            found.append({ first, x });
            first = x;
        }
    }
    return found;
}

} // namespace

TEST_F(WeekHeaderBarTest, DayEdgesMeetOnDevicePixelsAtEveryScale)
{
    // The week column as the window stacks it: the days, the all-day row, then the scrolling grid, at a width that
    // gives the columns a fraction of a point. Only the user's calendar, none of whose events lies in the night.
    model->setCheckedIds({ DemoCalendarService::me });
    QWidget column;
    auto* stack = new QVBoxLayout(&column);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    auto* bar = new WeekHeaderBar(*model, &column);
    bar->setAllDayRow(new AllDayRow(*model, bar));
    auto* view = new WeekView(*model, &column);
    bar->lineUpWith(view->grid());
    stack->addWidget(bar);
    stack->addWidget(view, 1);
    column.setAttribute(Qt::WA_DontShowOnScreen);
    column.resize(1000, 400);
    column.show();
    QCoreApplication::processEvents();
    ASSERT_NE(std::fmod(view->grid()->gridGeometry().colWidth, 1.0), 0.0);
    view->verticalScrollBar()->setValue(0); // midnight at the top

    for (const double scale : { 1.0, 1.5, 2.0 }) {
        QImage image((QSizeF(column.size()) * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(scale);
        column.render(&image);
        const int weight = scale < 1.75 ? 1 : 2;
        const auto row = [&](double y) { return static_cast<int>(y * scale); };
        const int allDayTop = bar->allDayRow()->mapTo(&column, QPoint(0, 0)).y();
        const int gridTop = view->grid()->mapTo(&column, QPoint(0, 0)).y();
        // A row of each: the days above their names, the all-day row under its chips, the grid at 2:20, where only
        // lines, tints and the shade of the night lie.
        // Left of the grid's scroll bar.
        const int width = static_cast<int>(view->grid()->width() * scale);
        // Lines are the short runs; one over two backgrounds (the gutter and the shade) is two runs side by side.
        const auto linesAt = [&](int y) {
            QList<std::pair<int, int>> lines;
            for (const auto& run : runs(image, y, width)) {
                if (run.second - run.first > 3) {
                    continue;
                }
                if (!lines.isEmpty() && lines.last().second == run.first) {
                    lines.last().second = run.second;
                } else {
                    lines.append(run);
                }
            }
            return lines;
        };
        const auto allDayLines = linesAt(row(allDayTop + 24));
        // The line after Sunday is centred on the grid's right edge, so at most half of it shows; the all-day row
        // has none.
        const auto gridLines = linesAt(row(gridTop + 2.3 * 48)).mid(0, 7);
        ASSERT_EQ(gridLines.size(), 7) << scale;
        EXPECT_EQ(allDayLines, gridLines) << scale;
        for (const auto& line : gridLines) {
            EXPECT_EQ(line.second - line.first, weight) << scale << " at " << line.first;
        }
        // The weekend's tints in the header start on the grid's Saturday and Sunday lines and end at its edge.
        const auto tints = runs(image, 0, width);
        ASSERT_EQ(tints.size(), 3) << scale;
        for (int edge = 5; edge <= 6; ++edge) {
            const int tintEdge = tints.at(edge - 4).first;
            const auto& line = gridLines.at(edge);
            EXPECT_GE(tintEdge, line.first) << scale << " edge " << edge;
            EXPECT_LE(tintEdge, line.second) << scale << " edge " << edge;
        }
    }
}
