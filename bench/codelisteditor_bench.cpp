// The code list editor's expression tester on the 10-million-character transcript: the count
// itself, and what the user waits for from a keystroke in the expression field to the
// updated count, with the part of it the window's thread is busy (typing must not stall).
#include "app/codelisteditor.h"
#include "bench/corpus.h"
#include "bench/widgetmain.h"
#include "codelist/codelistfile.h"
#include "coding/codelistcheck.h"
#include "text/codepage.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>

#include <benchmark/benchmark.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

struct Fixture {
    QString text = syntheticTranscript(10, 100'000, 30);
    TTagArray tags = corpusCodeTable(30);
    NarrowCodePage narrow{u"windows-1252"_s};
    std::unique_ptr<CodeListEditor> editor;

    Fixture() {
        CodeListFile file(narrow);
        file.insert(0, tags[0]);
        editor = std::make_unique<CodeListEditor>(std::move(file), QString());
        editor->setDocumentText(text);
        editor->selectEntry(0);
        editor->show();
        editor->waitForTester();
    }
};

std::unique_ptr<Fixture> g_fixture;

Fixture& fixture() {
    if (!g_fixture)
        g_fixture = std::make_unique<Fixture>();
    return *g_fixture;
}

// The floor: the tester's search alone, on the caller's thread.
void BM_TesterCountOnly(benchmark::State& state) {
    Fixture& f = fixture();
    // The editor's list: the first code, with the expression typed into it.
    TTagArray tags{f.tags[0]};
    tags[0].RegExpr = f.tags[1].RegExpr;
    qsizetype count = 0;
    for (auto _ : state)
        count = findExpressionMatches(f.text, tags, 0, 100).count;
    state.counters["matches"] = double(count);
}

void BM_TesterKeystrokeToCount(benchmark::State& state) {
    Fixture& f = fixture();
    auto* field = f.editor->findChild<QLineEdit*>(u"edtExpression"_s);
    auto* count = f.editor->findChild<QLabel*>(u"lblMatchCount"_s);
    double busy = 0;
    int typed = 0;
    for (auto _ : state) {
        // Alternate two expressions, so each keystroke changes what is searched.
        const QString expression = f.tags[1 + typed % 2].RegExpr;
        QElapsedTimer keystroke;
        keystroke.start();
        field->setText(expression);
        busy += double(keystroke.nsecsElapsed()) / 1e6;
        f.editor->waitForTester();
        ++typed;
    }
    state.counters["ui_thread_ms"] = busy / typed;
    state.SetLabel(count->text().toStdString());
}

} // namespace

BENCHMARK(BM_TesterCountOnly)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_TesterKeystrokeToCount)->Unit(benchmark::kMillisecond)->Iterations(10);

int main(int argc, char* argv[]) {
    return runWidgetBenchmarks(argc, argv, [] { g_fixture.reset(); });
}
