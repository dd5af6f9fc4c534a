// Reading and writing a large calendar API answer, against QJsonDocument on the same bytes.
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

void decodeBaseline(benchmark::State& state)
{
    const QByteArray& bytes = answer();
    for (auto _ : state) {
        QJsonDocument document = QJsonDocument::fromJson(bytes);
        benchmark::DoNotOptimize(document);
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

void decodeNivlet(benchmark::State& state)
{
    const QByteArray& bytes = answer();
    for (auto _ : state) {
        nivlet::JSONValue value = nivlet::JSONValue::decode(bytes);
        benchmark::DoNotOptimize(value);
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
