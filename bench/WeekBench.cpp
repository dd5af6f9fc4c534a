// The free time and the layout of one week of many people, against just reading every event's times.
// The week is the one in which New York turns its clocks back, so one day of it has a clock change.
#include "core/model/freetime/Availability.h"
#include "core/model/layout/WeekLayout.h"
#include "core/model/records/CalEvent.h"
#include "core/model/records/WeekEvents.h"
#include "core/model/time/DateOnly.h"
#include "core/model/time/ISO8601.h"
#include "core/model/time/WeekCalendar.h"

#include <QDateTime>
#include <QMap>
#include <QRandomGenerator>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <optional>

namespace {

using namespace nivlet;

constexpr int eventsPerPerson = 40;

struct Week {
    WeekCalendar calendar { QTimeZone("America/New_York"), QLocale(QStringLiteral("en_US")) };
    Instant start;
    QList<QString> people;
    QMap<QString, QList<CalEvent>> eventsByCalendar;
    QList<CalEvent> events;
    std::optional<WeekEvents> loaded; // as the week load keeps it
};

// Forty events a person: a few all-day ones (one begun the week before), two that cross midnight, and the rest
// spread over office hours so that they overlap one another; guests, answers and titles vary so that every test
// of the busy rule is reached. Nobody has anything between 12:00 and 13:00 on weekdays, and all-day events mostly do
// not block, so free time survives for any number of people and clipping and slots have work to do.
Week makeWeek(int people)
{
    Week week;
    week.start = week.calendar.monday(ISO8601::parse(u"2026-10-28T12:00:00-04:00").value());
    const auto& calendar = week.calendar.calendar;
    QRandomGenerator random(20261026);
    // A time as the event mapping makes it from the API's text.
    const auto local = [&](int day, int minutes) {
        return GTime::fromTexts(std::nullopt,
            ISO8601::localString(week.calendar.date(calendar.addingDays(week.start, day), minutes), calendar));
    };
    for (int person = 0; person < people; ++person) {
        const QString id = QStringLiteral("person%1@example.com").arg(person);
        week.people.append(id);
        QList<CalEvent> events;
        for (int n = 0; n < eventsPerPerson; ++n) {
            CalEvent event;
            event.id = QStringLiteral("event%1").arg(n);
            event.calendarId = id;
            event.summary = n % 13 == 0 ? QStringLiteral("午後休") : QStringLiteral("Project sync %1").arg(n);
            const int day = int(random.bounded(7));
            if (n < 3) {
                const int first = n == 0 ? -2 : day;
                event.start.date = DateOnly::string(calendar.addingDays(week.start, first), calendar);
                event.end.date = DateOnly::string(calendar.addingDays(week.start, first + 1 + n), calendar);
                event.start.read(); // as the event mapping reads them
                event.end.read();
            } else if (n < 5) {
                event.start = local(day, 22 * 60 + 30);
                event.end = local(day + 1, 60);
            } else {
                // Mornings end by noon, afternoons begin at 13:00.
                const bool morning = random.bounded(2) == 0;
                const int start
                    = morning ? 8 * 60 + 15 * int(random.bounded(16)) : 13 * 60 + 15 * int(random.bounded(20));
                const int longest = morning ? 12 * 60 - start : 180;
                event.start = local(day, start);
                event.end = local(day, start + std::min(15 * int(random.bounded(1, 13)), longest));
            }
            if (n % 2 == 0) {
                event.attendees = {
                    { .email = id,
                        .responseStatus = QString::fromLatin1(n % 10 == 0 ? "declined" : "accepted"),
                        .isSelf = true },
                    { .email = QStringLiteral("guest@example.com") },
                };
            }
            if (n % 9 == 0 || n == 2) {
                event.transparency = QStringLiteral("transparent");
            }
            events.append(event);
        }
        week.events.append(events);
        week.eventsByCalendar.insert(id, std::move(events));
    }
    week.loaded.emplace(week.eventsByCalendar, calendar);
    return week;
}

const Week& weekOf(int people)
{
    static std::map<int, Week> weeks;
    auto found = weeks.find(people);
    if (found == weeks.end()) {
        found = weeks.emplace(people, makeWeek(people)).first;
    }
    return found->second;
}

// Shown as time per event ("n" is nanoseconds).
void perEvent(benchmark::State& state, const Week& week)
{
    state.counters["per event"] = benchmark::Counter(
        double(week.events.size()), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Reading the start and end of every event, nothing more.
void parseBaseline(benchmark::State& state)
{
    const Week& week = weekOf(int(state.range(0)));
    for (auto _ : state) {
        int read = 0;
        for (const auto& event : week.events) {
            read += ISO8601::parse(event.start.dateTime.value_or(event.start.date.value_or(QString()))).has_value();
            read += ISO8601::parse(event.end.dateTime.value_or(event.end.date.value_or(QString()))).has_value();
        }
        benchmark::DoNotOptimize(read);
    }
    perEvent(state, week);
}

// For scale: the same reading with Qt's own ISO 8601 parser.
void qtParse(benchmark::State& state)
{
    const Week& week = weekOf(int(state.range(0)));
    for (auto _ : state) {
        int read = 0;
        for (const auto& event : week.events) {
            read += QDateTime::fromString(event.start.dateTime.value_or(QString()), Qt::ISODateWithMs).isValid();
            read += QDateTime::fromString(event.end.dateTime.value_or(QString()), Qt::ISODateWithMs).isValid();
        }
        benchmark::DoNotOptimize(read);
    }
    perEvent(state, week);
}

// What the week view does with a loaded week: everyone's common free time, cut to office hours and to the
// panel's slots, and the layout of every event.
void wholeWeek(benchmark::State& state)
{
    const Week& week = weekOf(int(state.range(0)));
    const Interval range = week.calendar.weekRange(week.start);
    for (auto _ : state) {
        const auto free = Availability::common(*week.loaded, week.people, range, AvailabilityRules::default_());
        const auto bands = Availability::clip(free, WorkingHours::default_(), week.calendar, std::nullopt);
        const auto slots = Availability::slots(
            Availability::clip(bands, { 0, 1440, true }, week.calendar, week.start.addingSeconds(86400)), 30);
        const auto layout = WeekLayout::layout(*week.loaded, week.people, week.start, week.calendar);
        benchmark::DoNotOptimize(slots.size() + layout.timed.size());
        state.counters["bands"] = double(bands.size());
        state.counters["slots"] = double(slots.size());
    }
    perEvent(state, week);
}

void commonOnly(benchmark::State& state)
{
    const Week& week = weekOf(int(state.range(0)));
    const Interval range = week.calendar.weekRange(week.start);
    for (auto _ : state) {
        const auto free = Availability::common(*week.loaded, week.people, range, AvailabilityRules::default_());
        benchmark::DoNotOptimize(free.size());
    }
    perEvent(state, week);
}

void layoutOnly(benchmark::State& state)
{
    const Week& week = weekOf(int(state.range(0)));
    for (auto _ : state) {
        const auto layout = WeekLayout::layout(*week.loaded, week.people, week.start, week.calendar);
        benchmark::DoNotOptimize(layout.timed.size());
    }
    perEvent(state, week);
}

// Once per load, not per computation: the loaded week's form, from events whose times the mapping has read.
void loadOnly(benchmark::State& state)
{
    const Week& week = weekOf(int(state.range(0)));
    for (auto _ : state) {
        const WeekEvents loaded(week.eventsByCalendar, week.calendar.calendar);
        benchmark::DoNotOptimize(loaded.eventCount());
    }
    perEvent(state, week);
}

// Repeated, so that each variant's ratio to the baseline is taken per repetition and its median reported;
// run with --benchmark_enable_random_interleaving (tools/bench does) so that the pairs run close together.
void sizes(benchmark::internal::Benchmark* benchmark)
{
    benchmark->Arg(50)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond)->MinTime(0.3)->Repetitions(9);
}

} // namespace

BENCHMARK(parseBaseline)->Name("Week/baseline")->Apply(sizes);
BENCHMARK(wholeWeek)->Name("Week/computation")->Apply(sizes);
BENCHMARK(commonOnly)->Name("Week/common")->Apply(sizes);
BENCHMARK(layoutOnly)->Name("Week/layout")->Apply(sizes);
BENCHMARK(loadOnly)->Name("Week/load")->Apply(sizes);
BENCHMARK(qtParse)->Name("Week/qtParse")->Apply(sizes);
