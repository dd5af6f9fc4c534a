// Reading and writing a large calendar API answer, against QJsonDocument on the same bytes.
// The decoding figures include releasing the document. Their instructions and cache misses per decoding, each variant
// in a run of its own so that neither starts with the other's heap:
//   valgrind --tool=callgrind --cache-sim=yes --toggle-collect='*decodeAndRelease*' build-bench/bench/JsonBench
//     --benchmark_filter=JsonDecode/nivlet/          (and the same for baseline)
// runs one iteration a repetition under valgrind; callgrind_annotate's totals (Ir, D1mr, D1mw) divided by the calls
// of decodeAndRelease (one a repetition) give the figures of one decoding.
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

// Repeated, so that each ratio is the median of nine pairs rather than one pair's chance.
BENCHMARK(decodeBaseline)->Name("JsonDecode/baseline")->Unit(benchmark::kMillisecond)->MinTime(0.3)->Repetitions(9);
BENCHMARK(decodeNivlet)->Name("JsonDecode/nivlet")->Unit(benchmark::kMillisecond)->MinTime(0.3)->Repetitions(9);
BENCHMARK(encodeBaseline)->Name("JsonEncode/baseline")->Unit(benchmark::kMillisecond)->MinTime(0.3)->Repetitions(9);
BENCHMARK(encodeNivlet)->Name("JsonEncode/nivlet")->Unit(benchmark::kMillisecond)->MinTime(0.3)->Repetitions(9);
