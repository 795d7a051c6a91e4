// Undo on the 10-million-character transcript with 100,000 coded segments and 30 codes, in
// a shown editor: a whole Auto Code run (auto-coding and highlighting, as the window runs it)
// is the floor for its undo and redo; one manual coding's undo includes the repaint. Run in
// this order; the peaks are of the whole process so far.
#include "app/richeditor.h"
#include "app/windowrunner.h"
#include "bench/corpus.h"
#include "bench/widgetmain.h"
#include "highlight/autocodetext.h"
#include "highlight/highlight.h"
#include "highlight/manualcoding.h"
#include "text/lines.h"

#include <QApplication>

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

constexpr int kCodes = 30;

double peakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

struct Fixture {
    WindowRunner runner; // as the window hands it
    RichEditor editor;
    TTagArray tags = corpusCodeTable(kCodes);
    double peakAfterRun = 0;

    Fixture() {
        editor.resize(900, 700);
        editor.show();
        // A redone run is recoloured, as the window does it.
        QObject::connect(&editor.rich(), &RichText::recolourNeeded,
                         [this] { HighlightTags(tags, editor.rich(), runner); });
        // Open, then Code List, as the window does them.
        editor.rich().appendLines(splitLines(syntheticTranscript(10, 100'000, kCodes)));
        HighlightTags(tags, editor.rich(), runner);
        QApplication::processEvents();
    }
};

std::unique_ptr<Fixture> g_fixture;

Fixture& fixture() {
    if (!g_fixture)
        g_fixture = std::make_unique<Fixture>();
    return *g_fixture;
}

void BM_AutoCodeRunFloor(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        AutoCodeText(f.tags, f.editor.rich(), f.runner);
        HighlightTags(f.tags, f.editor.rich(), f.runner);
        QApplication::processEvents();
    }
    f.peakAfterRun = peakMegabytes();
    state.counters["peak_MB"] = f.peakAfterRun;
    state.counters["characters"] = double(f.editor.rich().textLength());
}

void BM_UndoAutoCode(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        f.editor.rich().undo();
        QApplication::processEvents();
    }
    state.counters["characters"] = double(f.editor.rich().textLength());
}

void BM_RedoAutoCode(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        f.editor.rich().redo();
        QApplication::processEvents();
    }
    const double peak = peakMegabytes();
    state.counters["peak_MB"] = peak;
    state.counters["peak_vs_run"] = peak / f.peakAfterRun;
}

void BM_UndoManualCoding(benchmark::State& state) {
    Fixture& f = fixture();
    RichText& rich = f.editor.rich();
    TextView& view = f.editor.view();
    f.editor.setFocus();
    for (auto _ : state) {
        state.PauseTiming();
        view.setSelStart(1000);
        view.setSelLength(40);
        CodeSelection(view, f.tags[0]);
        QApplication::processEvents();
        state.ResumeTiming();
        rich.undo();
        QApplication::processEvents(); // the repaint belongs to the undo
    }
}

} // namespace

BENCHMARK(BM_AutoCodeRunFloor)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_UndoAutoCode)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_RedoAutoCode)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_UndoManualCoding)->Unit(benchmark::kMillisecond)->Iterations(20);

int main(int argc, char* argv[]) {
    return runWidgetBenchmarks(argc, argv, [] { g_fixture.reset(); });
}
