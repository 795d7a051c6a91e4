#include "codelist/codelistfile.h"
#include "codelist/codelistini.h"
#include "coding/codelistcheck.h"
#include "exchange/codebooklist.h"
#include "exchange/codebookxml.h"
#include "text/codepage.h"

#include <QUuid>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

using Clock = std::chrono::steady_clock;

const NarrowCodePage& western() {
    static const NarrowCodePage page(u"windows-1252"_s);
    return page;
}

double secondsOf(const std::function<void()>& work) {
    const Clock::time_point start = Clock::now();
    work();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Runs `small` and `large` (four times the input) one after the other in every iteration, so
// that on a shared machine both see the same load, and reports their times and the median and
// worst ratio of neighbours. Near-linear work gives about 4; the target is at most 5.
void compareGrowth(benchmark::State& state, const std::function<void()>& small,
                   const std::function<void()>& large) {
    std::vector<double> ratios;
    double smallSum = 0;
    double largeSum = 0;
    bool smallFirst = true;
    for (auto _ : state) {
        // Taking turns at going first, neither always runs on the heap the other left.
        double one = 0;
        double four = 0;
        if (smallFirst) {
            one = secondsOf(small);
            four = secondsOf(large);
        } else {
            four = secondsOf(large);
            one = secondsOf(small);
        }
        smallFirst = !smallFirst;
        ratios.push_back(four / one);
        smallSum += one;
        largeSum += four;
    }
    std::sort(ratios.begin(), ratios.end());
    state.counters["1x_ms"] = smallSum * 1000 / double(ratios.size());
    state.counters["4x_ms"] = largeSum * 1000 / double(ratios.size());
    state.counters["x_4x_over_1x"] = ratios[ratios.size() / 2];
    state.counters["x_4x_over_1x_worst"] = ratios.back();
}

// `i` in five digits: the inputs of 1x and 4x differ in their number of codes only, not in
// the length of each.
QByteArray number(int i) {
    return QByteArray::number(i).rightJustified(5, '0');
}

// A codebook of `count` top-level codes without colours whose names all start alike, as a
// long list from another tool does: each needs a numbered abbreviation and a palette colour.
QByteArray flatCodebook(int count) {
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                     "<CodeBook xmlns=\"urn:QDA-XML:codebook:1.0\">\n<Codes>\n";
    for (int i = 0; i < count; ++i) {
        const QUuid guid = QUuid::createUuidV5(QUuid(), QByteArray::number(i));
        xml += "<Code guid=\"" + guid.toByteArray(QUuid::WithoutBraces) +
               "\" name=\"Interview topic " + number(i) + "\" isCodable=\"true\"/>\n";
    }
    return xml + "</Codes>\n</CodeBook>\n";
}

// What codelist-from-qdc does between reading the file and writing the code list.
void importCodebook(const QByteArray& bytes) {
    const Codebook codes = readCodebookFile(bytes, u"in.qdc"_s);
    benchmark::DoNotOptimize(codeListFileBytes(codeListFromCodebook(codes, western())));
}

void BM_CodebookImportGrowth(benchmark::State& state) {
    const QByteArray small = flatCodebook(12'500);
    const QByteArray large = flatCodebook(50'000);
    compareGrowth(
        state, [&] { importCodebook(small); }, [&] { importCodebook(large); });
}

// A code list of `length` codes, each the child of the one before.
QByteArray parentChain(int length) {
    QByteArray list;
    for (int i = 0; i < length; ++i) {
        const QByteArray n = number(i);
        list += "[C" + n + "]\nabbr=C\nbegin=<C" + n + ">\nend=</C" + n + ">\ncolor=000000\n";
        if (i > 0)
            list += "parent=C" + number(i - 1) + "\n";
    }
    return list;
}

// What tessmark-cli check does with a code list: read it, find its problems, name the line of
// each.
void checkList(const QByteArray& bytes) {
    const CodeListFile file = CodeListFile::fromBytes(bytes, western());
    const QList<int> sections = file.sectionLines();
    qint64 lines = 0;
    for (const CodeListProblem& problem : checkCodeList(file))
        lines += file.lineOf(problem.entry, u"parent", sections[problem.entry]);
    benchmark::DoNotOptimize(lines);
}

void BM_CheckDeepChainGrowth(benchmark::State& state) {
    const QByteArray small = parentChain(5'000);
    const QByteArray large = parentChain(20'000);
    compareGrowth(
        state, [&] { checkList(small); }, [&] { checkList(large); });
}

void BM_CodebookOfDeepChainGrowth(benchmark::State& state) {
    const TTagArray small = CodeListFile::fromBytes(parentChain(5'000), western()).tags();
    const TTagArray large = CodeListFile::fromBytes(parentChain(20'000), western()).tags();
    compareGrowth(
        state, [&] { benchmark::DoNotOptimize(codebookFileBytes(small)); },
        [&] { benchmark::DoNotOptimize(codebookFileBytes(large)); });
    state.counters["4x_MB"] = double(codebookFileBytes(large).size()) / 1e6;
}

} // namespace

BENCHMARK(BM_CodebookImportGrowth)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_CheckDeepChainGrowth)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_CodebookOfDeepChainGrowth)->Unit(benchmark::kMillisecond)->MinTime(2);
