#include "bench/corpus.h"
#include "cli/clirunner.h"
#include "segments/codeddocument.h"
#include "segments/retrieval.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr int kCodes = 5;
constexpr int kBlocks = 25'000;

// 100,000 short segments in blocks of two crossing ones and one nested in another, and a
// long segment of code 4 over the first half of every thousand blocks.
const QString& crossingTranscript() {
    static const QString text = [] {
        const auto open = [](int code) { return corpusBeginTag(code); };
        const auto close = [](int code) { return corpusEndTag(code); };
        QString built;
        for (int block = 0; block < kBlocks; ++block) {
            if (block % 1000 == 0)
                built += open(4);
            built += open(0) + u"we moved "_s + open(1) + u"because of "_s + close(0) +
                     u"the ward"_s + close(1) + u", and "_s + open(2) + u"my mother "_s + open(3) +
                     u"lives with us"_s + close(3) + u" now"_s + close(2) + u".\r\n"_s;
            if (block % 1000 == 499)
                built += close(4);
        }
        return built;
    }();
    return text;
}

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Runs the retrieval `query` as the benchmark's body against the floor, coding the same text,
// which every retrieval needs first, run right before it in every iteration. Reports the
// median and the best ratio.
void compareWithCoding(benchmark::State& state, const RetrievalQuery& query) {
    const TTagArray tags = corpusCodeTable(kCodes);
    std::vector<double> ratios;
    qsizetype kept = 0;
    qsizetype segments = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const Clock::time_point floorStart = Clock::now();
        const CodedDocument document =
            codeDocument(tags, u"transcript.txt"_s, crossingTranscript(), cliRunner());
        const double floor = secondsSince(floorStart);
        segments = document.segments.size();
        state.ResumeTiming();
        const Clock::time_point start = Clock::now();
        kept = retrieveSegments(document, query).size();
        ratios.push_back(secondsSince(start) / floor);
    }
    std::sort(ratios.begin(), ratios.end());
    state.counters["segments"] = double(segments);
    state.counters["kept"] = double(kept);
    state.counters["x_coding"] = ratios[ratios.size() / 2];
    state.counters["x_coding_best"] = ratios.front();
}

void BM_RetrieveCrossing(benchmark::State& state) {
    compareWithCoding(state, {{0}, {1}, {}});
}

void BM_RetrieveNotInsideLong(benchmark::State& state) {
    compareWithCoding(state, {{3}, {}, {4}});
}

void BM_RetrieveEveryCodeOverlappingEvery(benchmark::State& state) {
    compareWithCoding(state, {{0, 1, 2, 3, 4}, {0, 1, 2, 3, 4}, {}});
}

} // namespace

BENCHMARK(BM_RetrieveCrossing)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RetrieveNotInsideLong)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RetrieveEveryCodeOverlappingEvery)->Unit(benchmark::kMillisecond);
