#include "bench/corpus.h"
#include "coding/autocode.h"
#include "stats/statistics.h"

#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

constexpr int kCodes = 30;

const QString& transcript() {
    static const QString text = syntheticTranscript(10, 100'000, kCodes);
    return text;
}

TTagArray codeTable() {
    TTagArray tags;
    for (int i = 0; i < kCodes; ++i) {
        TTagInfo tag;
        tag.Name = u"Code %1"_s.arg(i);
        tag.BeginTag = corpusBeginTag(i);
        tag.EndTag = corpusEndTag(i);
        tag.ColorText = u"FF0000"_s;
        // Auto-coding words that occur in the transcript at different rates.
        static const char16_t* const words[] = {u"good",   u"family", u"hospital", u"loud",
                                                u"mother", u"market", u"money",    u"we"};
        tag.RegExpr = u"\\b"_s + QString::fromUtf16(words[i % 8]) + u"\\b"_s;
        tags.append(tag);
    }
    return tags;
}

void BM_StatisticsAllCodes(benchmark::State& state) {
    const QString& text = transcript();
    const TTagArray tags = codeTable();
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
    QList<pcre2_code*> codes;
    for (int i = 0; i < kCodes; ++i) {
        const QString pattern = corpusBeginTag(i) + u"(.*?)"_s + corpusEndTag(i);
        int error = 0;
        PCRE2_SIZE offset = 0;
        pcre2_code* code =
            pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.utf16()), PCRE2_SIZE(pattern.size()),
                          PCRE2_DOTALL, &error, &offset, nullptr);
        pcre2_jit_compile(code, PCRE2_JIT_COMPLETE);
        codes.append(code);
    }
    pcre2_match_data* data = pcre2_match_data_create(4, nullptr);
    const auto subject = reinterpret_cast<PCRE2_SPTR>(text.utf16());
    const auto length = PCRE2_SIZE(text.size());
    qint64 count = 0;
    for (auto _ : state) {
        count = 0;
        for (pcre2_code* code : codes) {
            PCRE2_SIZE start = 0;
            while (start <= length &&
                   pcre2_jit_match(code, subject, length, start, 0, data, nullptr) > 0) {
                const PCRE2_SIZE* ov = pcre2_get_ovector_pointer(data);
                start = ov[1] == ov[0] ? ov[1] + 1 : ov[1];
                ++count;
            }
        }
    }
    state.counters["segments"] = double(count);
    pcre2_match_data_free(data);
    for (pcre2_code* code : codes)
        pcre2_code_free(code);
}

void BM_AutoCode30Expressions(benchmark::State& state) {
    const TTagArray tags = codeTable();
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
