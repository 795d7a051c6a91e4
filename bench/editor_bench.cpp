// The editor on a 10-million-character transcript with 100,000 coded segments: loading,
// highlighting, RTF out and in, and typing into the shown document. Run in this order; the
// last benchmark reports the peak memory of the whole sequence.
#include "app/richeditor.h"
#include "bench/corpus.h"
#include "document/rtffile.h"
#include "highlight/highlight.h"
#include "rtf/rtfreader.h"
#include "text/codepage.h"
#include "text/lines.h"

#include <QApplication>
#include <QTest>
#include <QTextDocument>

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

constexpr int kCodes = 30;

struct Fixture {
    QStringList lines = splitLines(syntheticTranscript(10, 100'000, kCodes));
    RichEditor editor;
    TTagArray tags = corpusCodeTable(kCodes);
    QByteArray rtf;
    NarrowCodePage narrow{u"windows-1252"_s};

    Fixture() {
        editor.resize(900, 700);
        editor.show();
    }
};

// Made on first use and destroyed before the application, as widgets must be.
std::unique_ptr<Fixture> g_fixture;

Fixture& fixture() {
    if (!g_fixture)
        g_fixture = std::make_unique<Fixture>();
    return *g_fixture;
}

void BM_AppendTranscriptLines(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        f.editor.rich().clear();
        f.editor.rich().appendLines(f.lines);
        QApplication::processEvents();
    }
    state.counters["characters"] = double(f.editor.rich().textLength());
}

void BM_HighlightTags30Codes(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state)
        HighlightTags(f.tags, f.editor.rich());
}

void BM_WriteRtf(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state)
        f.rtf = documentRtf(f.editor.rich(), f.narrow);
    state.counters["bytes"] = double(f.rtf.size());
}

void BM_ReadRtf(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        const std::unique_ptr<QTextDocument> document(RichText::newDocument());
        readRtf(f.rtf, *document, f.narrow);
        benchmark::DoNotOptimize(document->characterCount());
    }
}

void BM_TypeNearTheStart(benchmark::State& state) {
    Fixture& f = fixture();
    RichText& rich = f.editor.rich();
    f.editor.setFocus();
    rich.setSelStart(10);
    QApplication::processEvents();
    for (auto _ : state) {
        QTest::keyClick(&f.editor, Qt::Key_X);
        QApplication::processEvents(); // the repaint belongs to the keystroke
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_MB"] = double(usage.ru_maxrss) / 1024.0;
}

} // namespace

BENCHMARK(BM_AppendTranscriptLines)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_HighlightTags30Codes)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_WriteRtf)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ReadRtf)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_TypeNearTheStart)->Unit(benchmark::kMillisecond)->Iterations(50);

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_fixture.reset();
    return 0;
}
