#include "app/exportcommands.h"
#include "bench/corpus.h"
#include "cli/clirunner.h"
#include "exchange/qdpxwriter.h"
#include "segments/codeddocument.h"
#include "segments/tagpairs.h"
#include "stats/statistics.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// The corpus of the statistics benchmark: 10 MB, 100,000 segments over 30 codes.
constexpr int kCodes = 30;

const QString& transcript() {
    static const QString text = syntheticTranscript(10, 100'000, kCodes);
    return text;
}

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Runs `work` as the benchmark's body and compares it with the floor, the statistics over the
// same text, run right before it in every iteration: on a shared machine the load changes
// from second to second, and a ratio of neighbours stays meaningful. Reports the median and
// the best ratio (the target is at most 2).
template <typename Work> void compareWithStatistics(benchmark::State& state, Work work) {
    const TTagArray tags = corpusCodeTable(kCodes);
    TStatArray stats;
    std::vector<double> ratios;
    double floorSum = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const Clock::time_point floorStart = Clock::now();
        ComputeStatistics(tags, {transcript()}, stats);
        const double floor = secondsSince(floorStart);
        state.ResumeTiming();
        const Clock::time_point start = Clock::now();
        work();
        ratios.push_back(secondsSince(start) / floor);
        floorSum += floor;
    }
    std::sort(ratios.begin(), ratios.end());
    state.counters["statistics_ms"] = floorSum * 1000 / double(ratios.size());
    state.counters["x_statistics"] = ratios[ratios.size() / 2];
    state.counters["x_statistics_best"] = ratios.front();
}

void BM_StatisticsFloor(benchmark::State& state) {
    const TTagArray tags = corpusCodeTable(kCodes);
    TStatArray stats;
    for (auto _ : state) {
        ComputeStatistics(tags, {transcript()}, stats);
        benchmark::DoNotOptimize(stats);
    }
}

// What the window's "Export Segments (CSV)" does with the open document: find the segments,
// write the table to a file.
void BM_SegmentTableCsv(benchmark::State& state) {
    const TTagArray tags = corpusCodeTable(kCodes);
    const QTemporaryDir folder;
    const QString path = folder.filePath(u"segments.csv"_s);
    compareWithStatistics(state, [&] {
        exportSegmentsCsv(tags, u"transcript.txt"_s, transcript(), path, cliRunner());
    });
    state.counters["MB"] = double(QFileInfo(path).size()) / 1e6;
}

// What "Export REFI-QDA Project" does: find the segments, write the project file.
void BM_QdpxExport(benchmark::State& state) {
    const TTagArray tags = corpusCodeTable(kCodes);
    const QTemporaryDir folder;
    const QString path = folder.filePath(u"transcript.qdpx"_s);
    compareWithStatistics(state, [&] {
        exportRefiQdaProject(tags, u"transcript.txt"_s, transcript(), path, cliRunner());
    });
    state.counters["MB"] = double(QFileInfo(path).size()) / 1e6;
}

} // namespace

BENCHMARK(BM_StatisticsFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SegmentTableCsv)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_QdpxExport)->Unit(benchmark::kMillisecond)->MinTime(2);

namespace {
// The two halves of an export, for telling where its time goes: finding the segments and
// their plain-text positions, and writing the project file from them.
void BM_CodedDocument(benchmark::State& state) {
    const TTagArray tags = corpusCodeTable(kCodes);
    for (auto _ : state)
        benchmark::DoNotOptimize(
            codeDocument(tags, u"transcript.txt"_s, transcript(), cliRunner()));
}

void BM_ProjectArchiveBytes(benchmark::State& state) {
    const TTagArray tags = corpusCodeTable(kCodes);
    const CodedDocument document =
        codeDocument(tags, u"transcript.txt"_s, transcript(), cliRunner());
    for (auto _ : state)
        benchmark::DoNotOptimize(
            projectArchiveBytes(tags, {document}, u"transcript"_s, cliRunner()));
}
} // namespace

BENCHMARK(BM_CodedDocument)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProjectArchiveBytes)->Unit(benchmark::kMillisecond);

namespace {
// Finding every code's tag pairs, the first step of coding a document, against its floor: a
// pass over the text for the "<" every tag of the corpus starts with.
void BM_TagPairs(benchmark::State& state) {
    const TTagArray tags = corpusCodeTable(kCodes);
    for (auto _ : state)
        benchmark::DoNotOptimize(findTagPairs(tags, transcript()));
}

void BM_TagPairsFloor(benchmark::State& state) {
    const QStringView text = transcript();
    for (auto _ : state) {
        qsizetype places = 0;
        for (qsizetype at = text.indexOf(u'<'); at >= 0; at = text.indexOf(u'<', at + 1))
            ++places;
        benchmark::DoNotOptimize(places);
    }
}
} // namespace

BENCHMARK(BM_TagPairsFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TagPairs)->Unit(benchmark::kMillisecond);
