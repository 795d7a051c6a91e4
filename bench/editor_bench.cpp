// The editor on a 10-million-character transcript with 100,000 coded segments: loading,
// highlighting, RTF out and in, and typing into the shown document. Run in this order; the
// last benchmark reports the peak memory of the whole sequence.
#include "app/richeditor.h"
#include "app/windowrunner.h"
#include "bench/corpus.h"
#include "bench/widgetmain.h"
#include "files/rtffile.h"
#include "highlight/highlight.h"
#include "regex/regexengine.h"
#include "rtf/rtfreader.h"
#include "text/codepage.h"
#include "text/lines.h"

#include <QApplication>
#include <QTest>
#include <QTextDocument>

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr int kCodes = 30;

struct Fixture {
    QStringList lines = splitLines(syntheticTranscript(10, 100'000, kCodes));
    RichEditor editor;
    TTagArray tags = corpusCodeTable(kCodes);
    QByteArray rtf;
    NarrowCodePage narrow{u"windows-1252"_s};
    WindowRunner runner; // as the window hands it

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

// The transcript without any format, as HighlightTags and its floor both start from it.
void plainAgain(Fixture& f) {
    f.editor.rich().clear();
    f.editor.rich().appendLines(f.lines);
    // The window has the text at hand by then: opening a document asks whether it is blank.
    f.editor.rich().text();
    QApplication::processEvents();
}

// The ranges HighlightTags colours, in the document's positions (a paragraph break counts one),
// with the format each gets: every code's segments, then every tag in 9-point type.
struct Range {
    int start;
    int end;
    int format;
};

std::vector<Range> highlightRanges(const Fixture& f, QList<QTextCharFormat>& formats) {
    const QString text = f.editor.rich().text();
    // Document position of a text position: minus one for every CR LF before it.
    std::vector<int> breaksBefore(size_t(text.size()) + 1, 0);
    for (qsizetype i = 0, breaks = 0; i <= text.size(); ++i) {
        breaksBefore[size_t(i)] = int(breaks);
        if (i + 1 < text.size() && text[i] == u'\r' && text[i + 1] == u'\n')
            ++breaks;
    }
    std::vector<Range> ranges;
    const auto collect = [&](const QString& expression, const QTextCharFormat& format) {
        formats.append(format);
        RegexEngine engine;
        engine.setExpression(expression);
        engine.setCaseInsensitive(true);
        for (bool found = engine.exec(text); found; found = engine.execNext()) {
            const qsizetype start = engine.matchPos() - 1;
            const qsizetype end = start + engine.matchLen();
            ranges.push_back({int(start) - breaksBefore[size_t(start)],
                              int(end) - breaksBefore[size_t(end)], int(formats.size() - 1)});
        }
    };
    for (const TTagInfo& tag : f.tags) {
        QTextCharFormat colour;
        colour.setForeground(toQColor(tag.Color));
        collect(tag.BeginTag + u"(.*?)"_s + tag.EndTag, colour);
    }
    QTextCharFormat small;
    small.setFontPointSize(9);
    collect(u"<.*?>"_s, small);
    return ranges;
}

// Bare Qt giving each range its format, all in one edit block.
void applyInOneEditBlock(QTextDocument* document, const std::vector<Range>& ranges,
                         const QList<QTextCharFormat>& formats) {
    QTextCursor cursor(document);
    cursor.beginEditBlock();
    for (const Range& range : ranges) {
        cursor.setPosition(range.start);
        cursor.setPosition(range.end, QTextCursor::KeepAnchor);
        cursor.mergeCharFormat(formats[range.format]);
    }
    cursor.endEditBlock();
}

// The floor of highlighting: bare Qt applying the same formats to the same ranges of the same
// shown editor in one edit block, with no search.
void BM_HighlightFloorBareQt(benchmark::State& state) {
    Fixture& f = fixture();
    QList<QTextCharFormat> formats;
    const std::vector<Range> ranges = highlightRanges(f, formats);
    QTextDocument* document = f.editor.document();
    const bool undo = document->isUndoRedoEnabled();
    document->setUndoRedoEnabled(false);
    for (auto _ : state) {
        state.PauseTiming();
        plainAgain(f);
        state.ResumeTiming();
        applyInOneEditBlock(document, ranges, formats);
        QApplication::processEvents();
    }
    document->setUndoRedoEnabled(undo);
    state.counters["ranges"] = double(ranges.size());
}

void BM_HighlightTags30Codes(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        state.PauseTiming();
        plainAgain(f);
        state.ResumeTiming();
        HighlightTags(f.tags, f.editor.rich(), f.runner);
        QApplication::processEvents();
    }
}

void BM_WriteRtf(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state)
        f.rtf = documentRtf(f.editor.rich(), f.narrow, f.runner);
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

// The floor of reading: bare Qt putting the same text into a document of the same kind and
// giving it the same formats in one edit block.
void BM_ReadRtfFloorBareQt(benchmark::State& state) {
    Fixture& f = fixture();
    QList<QTextCharFormat> formats;
    const std::vector<Range> ranges = highlightRanges(f, formats);
    const QString plain = f.lines.join(u'\n');
    for (auto _ : state) {
        const std::unique_ptr<QTextDocument> document(RichText::newDocument());
        document->setUndoRedoEnabled(false);
        document->setPlainText(plain);
        applyInOneEditBlock(document.get(), ranges, formats);
        benchmark::DoNotOptimize(document->characterCount());
    }
}

void BM_TypeNearTheStart(benchmark::State& state) {
    Fixture& f = fixture();
    TextView& view = f.editor.view();
    f.editor.setFocus();
    view.setSelStart(10);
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
BENCHMARK(BM_HighlightFloorBareQt)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_HighlightTags30Codes)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_WriteRtf)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ReadRtf)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ReadRtfFloorBareQt)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_TypeNearTheStart)->Unit(benchmark::kMillisecond)->Iterations(50);

int main(int argc, char* argv[]) {
    return runWidgetBenchmarks(argc, argv, [] { g_fixture.reset(); });
}
