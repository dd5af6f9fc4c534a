// The derived week of the application state: rebuilt after a change of the week data, and read again without one,
// against laying out the same events alone.
#include "app/state/AppModel.h"
#include "app/state/Preferences.h"
#include "app/state/UserDefaults.h"
#include "core/model/layout/WeekLayout.h"

#include <QTemporaryDir>
#include <QTimeZone>

#include <benchmark/benchmark.h>

#include <memory>

using namespace nivlet;

namespace {

constexpr int eventsPerPerson = 40;

QString hourText(int day, int hour, int minute)
{
    return QStringLiteral("2026-12-%1T%2:%3:00+09:00")
        .arg(14 + day)
        .arg(hour, 2, 10, QLatin1Char('0'))
        .arg(minute, 2, 10, QLatin1Char('0'));
}

// Each person has eight events a working day; one in four is a meeting shared with the next person, so the
// visible list drops copies as a real week of colleagues does.
QMap<QString, QList<CalEvent>> weekOf(int people)
{
    QMap<QString, QList<CalEvent>> week;
    for (int person = 0; person < people; ++person) {
        const QString calendarId = QStringLiteral("p%1@example.com").arg(person);
        QList<CalEvent> events;
        for (int i = 0; i < eventsPerPerson; ++i) {
            const int day = i / 8;
            const int hour = 9 + i % 8;
            const bool shared = i % 4 == 0;
            CalEvent event;
            event.id = shared ? QStringLiteral("shared-%1-%2").arg(person / 2).arg(i)
                              : QStringLiteral("e%1-%2").arg(person).arg(i);
            event.calendarId = calendarId;
            event.summary = QStringLiteral("Meeting %1").arg(i);
            event.start.dateTime = hourText(day, hour, (person * 7) % 30);
            event.end.dateTime = hourText(day, hour + 1, 0);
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
    QMap<QString, QList<CalEvent>> week;

    explicit Fixture(int people)
        : prefs(std::make_unique<Preferences>(UserDefaults::standard(dir.path())))
        , week(weekOf(people))
    {
        AppModelParts parts;
        parts.dataFolder = dir.path() + QStringLiteral("/data");
        const Instant now
            = Instant::fromDateTime(QDateTime::fromString(QStringLiteral("2026-12-16T09:00:00+09:00"), Qt::ISODate));
        model = std::make_unique<AppModel>(prefs.get(), now, true, QTimeZone("Asia/Tokyo"), std::move(parts));
        model->setCheckedIds(week.keys());
        model->setEventsByCalendar(week);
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
