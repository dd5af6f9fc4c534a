// Painting the week grid offscreen at 1440 × 900, scrolled to the working morning: a full paint with the demo week
// and with 50 people of 40 events each, and the repaint after the selection moved from one chip to another (the
// two chips' rectangles, as the grid asks for them), against painting the empty grid. Under callgrind
// (tools/bench-paint) only the measured loops are counted, so the instructions divide by the iterations.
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

struct Fixture : bench::BenchModel {
    std::unique_ptr<WeekGrid> grid;
    QImage image { width, height, QImage::Format_ARGB32_Premultiplied };
    QRegion visible;

    enum class Week { empty, demo, people50 };

    explicit Fixture(Week week)
    {
        if (week == Week::demo) {
            auto started = model->start();
            QElapsedTimer waited;
            waited.start();
            while ((model->derivedWeek().layout.timed.isEmpty() || model->isLoading()) && waited.elapsed() < 10000) {
                QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            }
        } else if (week == Week::people50) {
            show(bench::peopleWeek(50, QStringLiteral("定例ミーティング %1"), false));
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
    const Counted counted;
    for (auto _ : state) {
        fixture.paint();
    }
}

void paintWeek(benchmark::State& state, Fixture::Week week)
{
    Fixture fixture(week);
    state.counters["chips"] = double(fixture.grid->chips().size());
    const Counted counted;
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
