// Reading and writing a large calendar API answer, against QJsonDocument on the same bytes.
// The decoding figures include releasing the document. Their instructions and cache misses, for one decoding each
// (a run of one variant alone, so that neither starts with the other's heap):
//   valgrind --tool=callgrind --cache-sim=yes --toggle-collect='*decodeAndRelease*' build-bench/bench/JsonBench
//     --benchmark_filter='JsonDecode/nivlet$' --benchmark_min_time=0.01          (and the same for baseline)
// which under valgrind runs one iteration; callgrind_annotate prints the totals (Ir, D1mr, D1mw).
#include "bench/EventsListGenerator.h"
#include "core/model/json/JSONValue.h"

#include <QJsonDocument>

#include <benchmark/benchmark.h>

namespace {

const QByteArray& answer()
{
    static const QByteArray bytes = nivlet::bench::eventsListAnswer();
    return bytes;
}

// Not inlined, so that a profiler can single out one decoding and release.
[[gnu::noinline]] void decodeAndReleaseBaseline(const QByteArray& bytes)
{
    QJsonDocument document = QJsonDocument::fromJson(bytes);
    benchmark::DoNotOptimize(document);
}

[[gnu::noinline]] void decodeAndReleaseNivlet(const QByteArray& bytes)
{
    nivlet::JSONValue value = nivlet::JSONValue::decode(bytes);
    benchmark::DoNotOptimize(value);
}

void decodeBaseline(benchmark::State& state)
{
    const QByteArray& bytes = answer();
    for (auto _ : state) {
        decodeAndReleaseBaseline(bytes);
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

void decodeNivlet(benchmark::State& state)
{
    const QByteArray& bytes = answer();
    for (auto _ : state) {
        decodeAndReleaseNivlet(bytes);
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

void encodeBaseline(benchmark::State& state)
{
    const QJsonDocument document = QJsonDocument::fromJson(answer());
    qsizetype written = 0;
    for (auto _ : state) {
        const QByteArray bytes = document.toJson(QJsonDocument::Compact);
        written = bytes.size();
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetBytesProcessed(state.iterations() * written);
}

void encodeNivlet(benchmark::State& state)
{
    const nivlet::JSONValue value = nivlet::JSONValue::decode(answer());
    qsizetype written = 0;
    for (auto _ : state) {
        const QByteArray bytes = value.encode();
        written = bytes.size();
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetBytesProcessed(state.iterations() * written);
}

} // namespace

BENCHMARK(decodeBaseline)->Name("JsonDecode/baseline")->Unit(benchmark::kMillisecond);
BENCHMARK(decodeNivlet)->Name("JsonDecode/nivlet")->Unit(benchmark::kMillisecond);
BENCHMARK(encodeBaseline)->Name("JsonEncode/baseline")->Unit(benchmark::kMillisecond);
BENCHMARK(encodeNivlet)->Name("JsonEncode/nivlet")->Unit(benchmark::kMillisecond);
