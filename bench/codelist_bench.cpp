#include "bench/corpus.h"
#include "coding/codelistcheck.h"
#include "regex/regexengine.h"

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

const QString& transcript() {
    static const QString text = syntheticTranscript(10, 100'000, 1);
    return text;
}

// Typical expressions of a code list: one word, a choice of words.
const char16_t* const kExpressions[] = {u"\\bgood\\b", u"\\b(mother|father|family)\\b"};

// The expression tester's count: every match counted, the first 100 kept for the list.
void BM_ExpressionTesterCount(benchmark::State& state) {
    const QString& text = transcript();
    const QString expression = QString::fromUtf16(kExpressions[state.range(0)]);
    const std::atomic<bool> cancel{false};
    TTagInfo code;
    code.Name = u"A"_s;
    code.BeginTag = u"<A>"_s; // the transcript's own tags
    code.EndTag = u"</A>"_s;
    code.RegExpr = expression;
    const TTagArray tags{code};
    qsizetype count = 0;
    for (auto _ : state) {
        const ExpressionMatches found = findExpressionMatches(text, tags, 0, 100, &cancel);
        count = found.count;
        benchmark::DoNotOptimize(found.first.data());
    }
    state.counters["matches"] = double(count);
}

// The floor: the engine's own exec/execNext loop over the same text, counting only.
void BM_ExpressionTesterFloor(benchmark::State& state) {
    const QString& text = transcript();
    const QString expression = QString::fromUtf16(kExpressions[state.range(0)]);
    qsizetype count = 0;
    for (auto _ : state) {
        RegexEngine engine;
        engine.setExpression(expression);
        engine.setCaseInsensitive(true);
        count = 0;
        for (bool found = engine.exec(text); found; found = engine.execNext())
            ++count;
    }
    state.counters["matches"] = double(count);
}

} // namespace

BENCHMARK(BM_ExpressionTesterCount)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExpressionTesterFloor)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
