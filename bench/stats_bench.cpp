#include "bench/corpus.h"
#include "bench/rawpcre2.h"
#include "coding/autocode.h"
#include "stats/statistics.h"

#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr int kCodes = 30;

const QString& transcript() {
    static const QString text = syntheticTranscript(10, 100'000, kCodes);
    return text;
}

void BM_StatisticsAllCodes(benchmark::State& state) {
    const QString& text = transcript();
    const TTagArray tags = corpusCodeTable(kCodes);
    TStatArray stats;
    for (auto _ : state) {
        ComputeStatistics(tags, {text}, stats);
        benchmark::DoNotOptimize(stats);
    }
    state.counters["segments"] = double(stats.first().Frequency) * kCodes;
}

// The floor for the statistics: the 30 segment scans alone, straight on PCRE2's JIT.
void BM_RawPcre2SegmentScans(benchmark::State& state) {
    const QString& text = transcript();
    std::vector<std::unique_ptr<RawPcre2>> codes;
    for (int i = 0; i < kCodes; ++i)
        codes.push_back(std::make_unique<RawPcre2>(corpusBeginTag(i) + u"(.*?)"_s + corpusEndTag(i),
                                                   PCRE2_DOTALL));
    qint64 count = 0;
    for (auto _ : state) {
        count = 0;
        for (const auto& code : codes)
            count += code->countMatches(text);
    }
    state.counters["segments"] = double(count);
}

void BM_AutoCode30Expressions(benchmark::State& state) {
    const TTagArray tags = corpusCodeTable(kCodes);
    qint64 wrapped = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QString text = transcript();
        text.detach();
        state.ResumeTiming();
        wrapped = 0;
        autoCodeString(tags, text, [&](qsizetype, qsizetype n) { wrapped += n; });
        benchmark::DoNotOptimize(text);
    }
    state.counters["wrapped"] = double(wrapped);
}

// An expression that matches empty at every word boundary of the 10 MB transcript: each such
// match is skipped, so the text must not grow (it once took a pair of tags per place).
void BM_AutoCodeWordBoundaries(benchmark::State& state) {
    TTagArray tags = corpusCodeTable(1);
    tags[0].RegExpr = u"\\b"_s;
    qint64 skipped = 0;
    qint64 grown = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QString text = transcript();
        text.detach();
        state.ResumeTiming();
        skipped = autoCodeString(tags, text).front();
        grown = text.size() - transcript().size();
        benchmark::DoNotOptimize(text);
    }
    state.counters["skipped"] = double(skipped);
    state.counters["grown"] = double(grown);
}

// Its floor: the same matches counted straight on PCRE2's JIT.
void BM_RawPcre2WordBoundaries(benchmark::State& state) {
    const RawPcre2 code(u"\\b"_s, PCRE2_DOTALL | PCRE2_CASELESS);
    qint64 count = 0;
    for (auto _ : state)
        count = code.countMatches(transcript());
    state.counters["matches"] = double(count);
}

} // namespace

BENCHMARK(BM_StatisticsAllCodes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawPcre2SegmentScans)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AutoCode30Expressions)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AutoCodeWordBoundaries)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawPcre2WordBoundaries)->Unit(benchmark::kMillisecond);
