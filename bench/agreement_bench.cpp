#include "agreement/figures.h"
#include "agreement/sharedcoding.h"
#include "bench/corpus.h"
#include "bench/twocoders.h"
#include "cli/clirunner.h"
#include "segments/codeddocument.h"
#include "stats/statistics.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr int kCodes = 30;

const TwoCopies& copies() {
    static const TwoCopies built = twoCoderCopies(kCodes);
    return built;
}

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The agreement of the two copies from their texts (coding both, lining them up, every
// figure) against its floor, the statistics over the first copy alone, run right before it
// in every iteration so that the ratio compares neighbours on a shared machine; the target is
// at most 1.5. The heap the agreement holds when done (both coded copies and their lined-up
// coding) is held to the two texts, the target at most 3.
void BM_AgreementTwoCoders(benchmark::State& state) {
    const TTagArray tags = corpusCodeTable(kCodes);
    const TwoCopies& two = copies();
    TStatArray stats;
    std::vector<double> ratios;
    double floorSum = 0;
    double held = 0;
    qint64 matched = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const Clock::time_point floorStart = Clock::now();
        ComputeStatistics(tags, {two.first}, stats);
        const double floor = secondsSince(floorStart);
        const size_t before = mallinfo2().uordblks;
        state.ResumeTiming();
        const Clock::time_point start = Clock::now();
        // As tessmark-cli agree does: the copies side by side, each on two threads.
        QList<CodedDocument> coded(2);
        cliRunner().parallelFor(2, [&](qsizetype i) {
            coded[i] = codeDocument(tags, i == 0 ? u"first.txt"_s : u"second.txt"_s,
                                    i == 0 ? two.first : two.second, pairRunner());
        });
        const SharedCoding shared = lineUpCopies(tags, coded, cliRunner());
        const AgreementFigures figures = compareCoders(shared);
        ratios.push_back(secondsSince(start) / floor);
        state.PauseTiming();
        held = double(mallinfo2().uordblks - before);
        matched = figures.pairs[0].all.segmentsMatched;
        coded.clear();
        state.ResumeTiming();
        floorSum += floor;
    }
    std::sort(ratios.begin(), ratios.end());
    const double texts = double(two.first.size() + two.second.size()) * sizeof(QChar);
    state.counters["statistics_ms"] = floorSum * 1000 / double(ratios.size());
    state.counters["x_statistics"] = ratios[ratios.size() / 2];
    state.counters["x_statistics_best"] = ratios.front();
    state.counters["held_MB"] = held / 1e6;
    state.counters["x_two_texts"] = (held + texts) / texts;
    state.counters["matched"] = double(matched);
}

} // namespace

BENCHMARK(BM_AgreementTwoCoders)->Unit(benchmark::kMillisecond);
