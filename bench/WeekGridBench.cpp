// Painting the week grid offscreen at 1440 × 900, scrolled to the working morning, against painting the empty grid:
// a repaint with nothing changed of the demo week and of weeks of 1 to 100 people with 40 events each (the chips go
// from wide to slivers on the way, through the narrow ones that show only an ellipsis); the first paint of a week
// just shown in a new grid, whose texts were never laid out; and the repaint after the selection moved from one
// chip to another (the two chips' rectangles, as the grid asks for them). Under callgrind (tools/bench-paint) only
// the measured paints are counted, so the instructions divide by the iterations.
#include "app/week/WeekGrid.h"
#include "bench/BenchModel.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>

#include <benchmark/benchmark.h>
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#endif

#include <memory>

using namespace nivlet;

namespace {

constexpr int width = 1440;
constexpr int height = 900;

// Counts the instructions of its lifetime when callgrind starts with collection off; nothing otherwise.
struct Counted {
    Counted() { toggle(); }
    ~Counted() { toggle(); }
    Counted(const Counted&) = delete;
    Counted& operator=(const Counted&) = delete;

    static void toggle()
    {
#ifdef CALLGRIND_TOGGLE_COLLECT
        CALLGRIND_TOGGLE_COLLECT;
#endif
    }
};

// A week: none (0 people), the demo's (-1), or that many people's.
struct Week {
    int people = 0;
};
constexpr Week emptyWeek { 0 };
constexpr Week demoWeek { -1 };

struct Fixture : bench::BenchModel {
    std::unique_ptr<WeekGrid> grid;
    QImage image { width, height, QImage::Format_ARGB32_Premultiplied };
    QRegion visible;

    explicit Fixture(Week week)
    {
        if (week.people < 0) {
            auto started = model->start();
            QElapsedTimer waited;
            waited.start();
            while ((model->derivedWeek().layout.timed.isEmpty() || model->isLoading()) && waited.elapsed() < 10000) {
                QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            }
        } else if (week.people > 0) {
            show(bench::peopleWeek(week.people, QStringLiteral("定例ミーティング %1"), false));
        }
        newGrid();
        paint();
    }

    // A grid that has painted nothing yet, polished, with the model's layout of the week already made.
    void newGrid()
    {
        grid = std::make_unique<WeekGrid>(*model);
        grid->resize(width, grid->height());
        grid->ensurePolished();
        benchmark::DoNotOptimize(model->derivedWeek().version);
        const int top = static_cast<int>(grid->gridGeometry().hourAnchorY(7));
        visible = QRegion(0, top, width, height);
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
    Fixture fixture(emptyWeek);
    const Counted counted;
    for (auto _ : state) {
        fixture.paint();
    }
}

void paintWeek(benchmark::State& state, Week week)
{
    Fixture fixture(week);
    state.counters["chips"] = double(fixture.grid->chips().size());
    const Counted counted;
    for (auto _ : state) {
        fixture.paint();
    }
}

// Each paint is the first of a new grid, showing a week whose titles no paint has seen: the number of the fixture
// and of the paint are part of them. A week of other titles was shown before, as in a program that has run a while:
// the fonts are loaded and the glyphs of digits and common words drawn once.
void firstPaintOfWeek(benchmark::State& state, Week week)
{
    static int fixtures = 0;
    const int fixtureNumber = ++fixtures;
    Fixture fixture(week);
    int paints = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QString titles = QStringLiteral("定例ミーティング %1-%2 第%3回").arg(fixtureNumber).arg(++paints);
        fixture.show(bench::peopleWeek(week.people, titles, false));
        fixture.newGrid();
        state.ResumeTiming();
        const Counted counted;
        fixture.paint();
    }
    state.counters["chips"] = double(fixture.grid->chips().size());
}

void repaintAfterSelection(benchmark::State& state, Week week)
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
    const Counted counted;
    for (auto _ : state) {
        const QString& from = keys[turn % 2];
        const QString& to = keys[++turn % 2];
        fixture.model->setSelectedEventKey(to);
        fixture.paint(fixture.chipArea(from) + fixture.chipArea(to));
    }
}

} // namespace

BENCHMARK(paintEmpty)->Name("WeekGridPaint/baseline")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(paintWeek, demo, demoWeek)->Name("WeekGridPaint/demo")->Unit(benchmark::kMillisecond);
#define NIVLET_PEOPLE_SCENES(n)                                                                                        \
    BENCHMARK_CAPTURE(paintWeek, people##n, Week { n })                                                                \
        ->Name("WeekGridPaint/people" #n)                                                                              \
        ->Unit(benchmark::kMillisecond);                                                                               \
    BENCHMARK_CAPTURE(firstPaintOfWeek, people##n##Fresh, Week { n })                                                  \
        ->Name("WeekGridPaint/people" #n "Fresh")                                                                      \
        ->Unit(benchmark::kMillisecond);
NIVLET_PEOPLE_SCENES(1)
NIVLET_PEOPLE_SCENES(5)
NIVLET_PEOPLE_SCENES(10)
NIVLET_PEOPLE_SCENES(20)
NIVLET_PEOPLE_SCENES(50)
NIVLET_PEOPLE_SCENES(100)
BENCHMARK_CAPTURE(repaintAfterSelection, demo, demoWeek)
    ->Name("WeekGridPaint/demoSelection")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(repaintAfterSelection, people50, Week { 50 })
    ->Name("WeekGridPaint/people50Selection")
    ->Unit(benchmark::kMillisecond);
