// The derived week of the application state: rebuilt after a change of the week data, and read again without one,
// against laying out the same events alone.
#include "bench/BenchModel.h"
#include "core/model/layout/WeekLayout.h"

#include <benchmark/benchmark.h>

using namespace nivlet;

namespace {

// The model of a week of people, each meeting shared with the next person one time in four.
struct Fixture : bench::BenchModel {
    QMap<QString, QList<CalEvent>> week;

    explicit Fixture(int people)
        : week(bench::peopleWeek(people, QStringLiteral("Meeting %1"), true))
    {
        show(week);
    }
};

void layoutAlone(benchmark::State& state)
{
    Fixture fixture(static_cast<int>(state.range(0)));
    const QList<CalEvent> visible = fixture.model->derivedWeek().events;
    for (auto _ : state) {
        benchmark::DoNotOptimize(WeekLayout::layout(visible, fixture.model->weekStart(), fixture.model->week()));
    }
}

void rebuiltAfterAChange(benchmark::State& state)
{
    Fixture fixture(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        fixture.model->setEventsByCalendar(fixture.week); // an equal week, written: the memo is stale
        benchmark::DoNotOptimize(fixture.model->derivedWeek().events.size());
    }
}

void readWithoutAChange(benchmark::State& state)
{
    Fixture fixture(static_cast<int>(state.range(0)));
    fixture.model->derivedWeek();
    for (auto _ : state) {
        benchmark::DoNotOptimize(fixture.model->derivedWeek().events.size());
    }
}

} // namespace

BENCHMARK(layoutAlone)->Name("DerivedWeek/baseline")->Arg(5)->Arg(50)->Arg(500)->Unit(benchmark::kMicrosecond);
BENCHMARK(rebuiltAfterAChange)->Name("DerivedWeek/rebuild")->Arg(5)->Arg(50)->Arg(500)->Unit(benchmark::kMicrosecond);
BENCHMARK(readWithoutAChange)->Name("DerivedWeek/memo")->Arg(5)->Arg(50)->Arg(500)->Unit(benchmark::kMicrosecond);
