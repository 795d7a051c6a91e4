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

} // namespace

BENCHMARK(BM_StatisticsAllCodes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawPcre2SegmentScans)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AutoCode30Expressions)->Unit(benchmark::kMillisecond);
