// The calendar client: mapping a full events.list page, and loading a week of many calendars over loopback.
#include "bench/EventsListGenerator.h"
#include "core/model/json/JSONValue.h"
#include "core/model/records/APIEvent.h"
#include "core/service/google/GoogleCalendarAPI.h"
#include "tests/support/Await.h"
#include "tests/support/FakeCalendarServer.h"
#include "tests/support/Http2Proxy.h"

#include <QDateTime>
#include <QJsonObject>
#include <QNetworkAccessManager>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace nivlet;

const QByteArray& page()
{
    static const QByteArray bytes = bench::eventsListAnswer(2500);
    return bytes;
}

// Decoding the page alone: what mapping is measured against.
void mappingBaseline(benchmark::State& state)
{
    for (auto _ : state) {
        JSONValue value = JSONValue::decode(page());
        benchmark::DoNotOptimize(value);
    }
    state.SetItemsProcessed(state.iterations() * 2500);
}

// Decoding and turning every item into an event, as reading a calendar does.
void mappingDecodeAndMap(benchmark::State& state)
{
    const QString calendarId = QStringLiteral("tanaka.hiroshi@example.co.jp");
    for (auto _ : state) {
        const JSONValue value = JSONValue::decode(page());
        QList<CalEvent> events;
        const auto& items = *value.member(QStringLiteral("items"))->ifArray();
        events.reserve(items.size());
        for (const auto& item : items) {
            events.append(APIEvent::event(item, calendarId));
        }
        benchmark::DoNotOptimize(events);
    }
    state.SetItemsProcessed(state.iterations() * 2500);
}

BENCHMARK(mappingBaseline)->Name("EventMapping/baseline")->Unit(benchmark::kMillisecond);
BENCHMARK(mappingDecodeAndMap)->Name("EventMapping/decodeAndMap")->Unit(benchmark::kMillisecond);

class TokenProvider : public AccessTokenProvider {
public:
    QCoro::Task<QString> accessToken(bool) override { co_return QStringLiteral("token"); }
};

constexpr auto latency = std::chrono::milliseconds(100);

enum class Protocol { http1, http2 };

// A fake with `count` calendars of a busy week each, answering every request `latency` late; over HTTP/1.1 the client
// talks to it directly, over HTTP/2 through the TLS proxy in front of it, as it reaches the API.
struct Loopback {
    Loopback(int count, Protocol protocol)
    {
        for (int c = 0; c < count; ++c) {
            const QString id = QStringLiteral("person%1@example.com").arg(c);
            ids.append(id);
            server.addCalendar({ id, id });
            for (int e = 0; e < 40; ++e) {
                const QDateTime start = QDateTime(QDate(2024, 4, 29 + e % 5), QTime(9 + e / 5, 0), QTimeZone::utc());
                server.addEvent(id,
                    { { QStringLiteral("summary"), QStringLiteral("会議 %1").arg(e) },
                        { QStringLiteral("status"), QStringLiteral("confirmed") },
                        { QStringLiteral("start"),
                            QJsonObject { { QStringLiteral("dateTime"), start.toString(Qt::ISODate) } } },
                        { QStringLiteral("end"),
                            QJsonObject {
                                { QStringLiteral("dateTime"), start.addSecs(1800).toString(Qt::ISODate) } } } });
            }
        }
        server.setLatency(latency);
        if (protocol == Protocol::http1) {
            api = std::make_unique<GoogleCalendarAPI>(tokens, &session, server.baseUrl());
            return;
        }
        proxy = std::make_unique<test::Http2Proxy>(server.baseUrl());
        failure = proxy->failure();
        api = std::make_unique<GoogleCalendarAPI>(tokens, &session, proxy->baseUrl());
        api->setTlsConfiguration(proxy->tlsConfiguration());
    }

    // Loads every calendar once, so that the connections are open; false (and the benchmark skipped) when the
    // proxy did not start or a calendar did not load.
    bool warmUp(benchmark::State& state);

    test::FakeCalendarServer server;
    std::unique_ptr<test::Http2Proxy> proxy;
    QString failure;
    TokenProvider tokens;
    QNetworkAccessManager session;
    std::unique_ptr<GoogleCalendarAPI> api;
    QList<QString> ids;
    const Interval week { Instant::fromDateTime(QDateTime(QDate(2024, 4, 29), QTime(0, 0), QTimeZone::utc())),
        Instant::fromDateTime(QDateTime(QDate(2024, 5, 6), QTime(0, 0), QTimeZone::utc())) };
    const QTimeZone zone { "Asia/Tokyo" };
};

QCoro::Task<QList<CalendarEventsResult>> oneAfterAnother(
    GoogleCalendarAPI* api, QList<QString> ids, Interval range, QTimeZone zone)
{
    QList<CalendarEventsResult> results;
    for (const auto& id : ids) {
        results.append(co_await api->fetchCalendarEvents(id, range, zone));
    }
    co_return results;
}

bool checkLoaded(benchmark::State& state, const QList<CalendarEventsResult>& results)
{
    for (const auto& result : results) {
        if (!result.events || result.events->size() != 40) {
            state.SkipWithError("a calendar failed to load");
            return false;
        }
    }
    return true;
}

bool Loopback::warmUp(benchmark::State& state)
{
    if (!failure.isEmpty()) {
        state.SkipWithError(failure.toStdString().c_str());
        return false;
    }
    return checkLoaded(state, test::await(api->listEvents(ids, week, zone)));
}

Protocol protocolOf(const benchmark::State& state)
{
    return state.range(1) == 2 ? Protocol::http2 : Protocol::http1;
}

// One calendar of the fake's `range(0)`: a single answer's latency plus the client's own work.
void weekLoadBaseline(benchmark::State& state)
{
    Loopback loopback(static_cast<int>(state.range(0)), protocolOf(state));
    const QList<QString> one { loopback.ids.first() };
    if (!loopback.warmUp(state)) {
        return;
    }
    for (auto _ : state) {
        checkLoaded(state, test::await(loopback.api->listEvents(one, loopback.week, loopback.zone)));
    }
}

// Every calendar at once, as a week load does.
void weekLoadParallel(benchmark::State& state)
{
    Loopback loopback(static_cast<int>(state.range(0)), protocolOf(state));
    if (!loopback.warmUp(state)) {
        return;
    }
    for (auto _ : state) {
        checkLoaded(state, test::await(loopback.api->listEvents(loopback.ids, loopback.week, loopback.zone)));
    }
}

// The same calendars one after another: what the parallel load saves.
void weekLoadSequential(benchmark::State& state)
{
    Loopback loopback(static_cast<int>(state.range(0)), protocolOf(state));
    if (!loopback.warmUp(state)) {
        return;
    }
    for (auto _ : state) {
        checkLoaded(
            state, test::await(oneAfterAnother(loopback.api.get(), loopback.ids, loopback.week, loopback.zone)));
    }
}

// Arguments: the number of calendars, then the HTTP version (1 or 2). Over HTTP/1.1 (the loopback fake itself) Qt
// opens at most six connections to one host, so six calendars show the client's own concurrency and thirty show that
// limit as well. Over HTTP/2 with TLS, as the API is reached, every request shares one connection. Ten iterations:
// on a busy machine three leave the ratio to chance.
BENCHMARK(weekLoadBaseline)
    ->Name("WeekLoad/baseline")
    ->ArgNames({ "calendars", "http" })
    ->ArgsProduct({ { 6, 30 }, { 1, 2 } })
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(10);
BENCHMARK(weekLoadParallel)
    ->Name("WeekLoad/parallel")
    ->ArgNames({ "calendars", "http" })
    ->ArgsProduct({ { 6, 30 }, { 1, 2 } })
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(10);
BENCHMARK(weekLoadSequential)
    ->Name("WeekLoad/sequential")
    ->ArgNames({ "calendars", "http" })
    ->Args({ 30, 1 })
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

} // namespace
