// Painting the week grid offscreen at 1440 × 900, scrolled to the working morning: a full paint with the demo week
// and with 50 people of 40 events each, and the repaint after the selection moved from one chip to another (the
// two chips' rectangles, as the grid asks for them), against painting the empty grid.
#include "app/state/AppModel.h"
#include "app/state/Preferences.h"
#include "app/state/UserDefaults.h"
#include "app/ui/Appearance.h"
#include "app/week/WeekGrid.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QTemporaryDir>
#include <QTimeZone>

#include <benchmark/benchmark.h>

#include <memory>

using namespace nivlet;

namespace {

constexpr int width = 1440;
constexpr int height = 900;
constexpr int eventsPerPerson = 40;

Instant at(const QString& text)
{
    return Instant::fromDateTime(QDateTime::fromString(text, Qt::ISODate));
}

QString timeText(int day, int hour, int minute)
{
    return QStringLiteral("2026-12-%1T%2:%3:00+09:00")
        .arg(14 + day)
        .arg(hour, 2, 10, QLatin1Char('0'))
        .arg(minute, 2, 10, QLatin1Char('0'));
}

// Eight events a working day per person, starting at staggered minutes so that people's events overlap.
QMap<QString, QList<CalEvent>> weekOf(int people)
{
    QMap<QString, QList<CalEvent>> week;
    for (int person = 0; person < people; ++person) {
        const QString calendarId = QStringLiteral("p%1@example.com").arg(person);
        QList<CalEvent> events;
        for (int i = 0; i < eventsPerPerson; ++i) {
            CalEvent event;
            event.id = QStringLiteral("e%1-%2").arg(person).arg(i);
            event.calendarId = calendarId;
            event.summary = QStringLiteral("定例ミーティング %1").arg(i);
            event.start.dateTime = timeText(i / 8, 9 + i % 8, (person * 7) % 30);
            event.end.dateTime = timeText(i / 8, 10 + i % 8, 0);
            events.append(event);
        }
        week.insert(calendarId, events);
    }
    return week;
}

struct Fixture {
    QTemporaryDir dir;
    std::unique_ptr<Preferences> prefs;
    std::unique_ptr<AppModel> model;
    std::unique_ptr<WeekGrid> grid;
    QImage image { width, height, QImage::Format_ARGB32_Premultiplied };
    QRegion visible;

    enum class Week { empty, demo, people50 };

    explicit Fixture(Week week)
        : prefs(std::make_unique<Preferences>(UserDefaults::standard(dir.path())))
    {
        AppModelParts parts;
        parts.dataFolder = dir.path() + QStringLiteral("/data");
        model = std::make_unique<AppModel>(prefs.get(), at(QStringLiteral("2026-12-16T09:00:00+09:00")), true,
            QTimeZone("Asia/Tokyo"), std::move(parts));
        if (week == Week::demo) {
            auto started = model->start();
            QElapsedTimer waited;
            waited.start();
            while ((model->derivedWeek().layout.timed.isEmpty() || model->isLoading()) && waited.elapsed() < 10000) {
                QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            }
        } else if (week == Week::people50) {
            const auto events = weekOf(50);
            model->setCheckedIds(events.keys());
            model->setEventsByCalendar(events);
        }
        grid = std::make_unique<WeekGrid>(*model);
        grid->resize(width, grid->height());
        const int top = static_cast<int>(grid->gridGeometry().hourAnchorY(7));
        visible = QRegion(0, top, width, height);
        paint();
    }

    void paint(const QRegion& region)
    {
        grid->render(&image, region.boundingRect().topLeft() - visible.boundingRect().topLeft(), region);
        benchmark::DoNotOptimize(image.constBits());
    }
    void paint() { paint(visible); }

    // What the grid repaints when the selection moves: the chips that lose and gain it.
    QRegion chipArea(const QString& key)
    {
        QRegion area;
        for (const auto& chip : grid->chips()) {
            if (chip.segment.eventKey == key) {
                area += chip.placement.frame.toAlignedRect().adjusted(-2, -2, 2, 2);
            }
        }
        return area & visible;
    }
};

void paintEmpty(benchmark::State& state)
{
    Fixture fixture(Fixture::Week::empty);
    for (auto _ : state) {
        fixture.paint();
    }
}

void paintWeek(benchmark::State& state, Fixture::Week week)
{
    Fixture fixture(week);
    state.counters["chips"] = double(fixture.grid->chips().size());
    for (auto _ : state) {
        fixture.paint();
    }
}

void repaintAfterSelection(benchmark::State& state, Fixture::Week week)
{
    Fixture fixture(week);
    const auto chips = fixture.grid->chips();
    if (chips.size() < 2) {
        state.SkipWithError("no chips to select");
        return;
    }
    // Two chips in the middle of the list, both in view.
    const QString keys[]
        = { chips.at(chips.size() / 2).segment.eventKey, chips.at(chips.size() / 2 + 1).segment.eventKey };
    int turn = 0;
    for (auto _ : state) {
        const QString& from = keys[turn % 2];
        const QString& to = keys[++turn % 2];
        fixture.model->setSelectedEventKey(to);
        fixture.paint(fixture.chipArea(from) + fixture.chipArea(to));
    }
}

} // namespace

BENCHMARK(paintEmpty)->Name("WeekGridPaint/baseline")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(paintWeek, demo, Fixture::Week::demo)->Name("WeekGridPaint/demo")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(paintWeek, people50, Fixture::Week::people50)
    ->Name("WeekGridPaint/people50")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(repaintAfterSelection, demo, Fixture::Week::demo)
    ->Name("WeekGridPaint/demoSelection")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(repaintAfterSelection, people50, Fixture::Week::people50)
    ->Name("WeekGridPaint/people50Selection")
    ->Unit(benchmark::kMillisecond);
