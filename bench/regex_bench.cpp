/*
 * Times three regex engines on the same two patterns and the same 10-million-character transcript:
 * the program's own, PCRE2 with its JIT, and std::regex. Each reports its number of matches, so
 * the counts can be compared beside the times.
 */
#include "bench/corpus.h"
#include "bench/rawpcre2.h"
#include "regex/regexengine.h"

#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

#include <benchmark/benchmark.h>

#include <regex>
#include <string>

using namespace Qt::StringLiterals;

namespace {

const QString& transcript() {
    // One code gives the tags <A> and </A> that the first pattern looks for. The text is built on
    // first use and shared by the benchmarks.
    static const QString text = syntheticTranscript(10, 100'000, 1);
    return text;
}

// Indexed by the benchmark argument: 0 is a lazy capture between tags, found once per segment, and
// 1 a whole word.
const char16_t* const kPatterns[] = {u"<A>(.*?)</A>", u"\\bgood\\b"};

void BM_DialectScan(benchmark::State& state) {
    const QString& text = transcript();
    RegexEngine engine;
    engine.setExpression(QString::fromUtf16(kPatterns[state.range(0)]));
    engine.setCaseInsensitive(true);
    qint64 count = 0;
    for (auto _ : state) {
        // Starts afresh each iteration, so the counter reports one scan, not the sum.
        count = 0;
        for (bool found = engine.exec(text); found; found = engine.execNext())
            ++count;
    }
    state.counters["matches"] = double(count);
}

// The same scan straight on PCRE2 with its JIT: the floor our engine is measured against.
void BM_RawPcre2JitScan(benchmark::State& state) {
    const QString& text = transcript();
    const RawPcre2 raw(QString::fromUtf16(kPatterns[state.range(0)]),
                       PCRE2_DOTALL | PCRE2_CASELESS);
    qint64 count = 0;
    for (auto _ : state)
        count = raw.countMatches(text);
    state.counters["matches"] = double(count);
}

void BM_StdRegexScan(benchmark::State& state) {
    const QString& text = transcript();
    // Converted before the loop, so the copy to wide characters isn't timed.
    const std::wstring subject = text.toStdWString();
    // std::regex has no "." that takes line breaks; [\s\S] stands in for it.
    std::wstring pattern = QString::fromUtf16(kPatterns[state.range(0)]).toStdWString();
    if (state.range(0) == 0)
        pattern = L"<A>([\\s\\S]*?)</A>";
    const std::wregex expression(pattern, std::regex::ECMAScript | std::regex::icase);
    qint64 count = 0;
    for (auto _ : state) {
        // Counting walks the iterator to its end, and each step runs the next search.
        count = std::distance(std::wsregex_iterator(subject.begin(), subject.end(), expression),
                              std::wsregex_iterator());
    }
    state.counters["matches"] = double(count);
}

} // namespace

BENCHMARK(BM_DialectScan)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawPcre2JitScan)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
// Fixed at one scan, while the library picks the number of iterations for the other two.
BENCHMARK(BM_StdRegexScan)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);
