// The whole window on the 10-million-character transcript (100,000 coded segments, 30 codes),
// end to end on the offscreen platform, as a user runs it: Open, Code List, Auto Code,
// Statistics, Save as RTF. Each step reports the longest stretch in which the window handled
// no events (it must stay under 100 ms) and the peak memory of the sequence so far. Run in
// this order, in a process of its own.
#include "app/mainwindow.h"
#include "app/prompts.h"
#include "app/richeditor.h"
#include "bench/corpus.h"
#include "bench/eventgaps.h"
#include "bench/widgetmain.h"
#include "codelist/codelistfile.h"
#include "text/codepage.h"
#include "text/messages.h"
#include "text/programfiles.h"

#include <QApplication>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

constexpr int kCodes = 30;

// Takes the report's URL instead of a browser.
class UrlSink : public QObject {
    Q_OBJECT

public Q_SLOTS:
    void open(const QUrl&) {}
};

struct Fixture {
    QTemporaryDir folder;
    UrlSink urls;
    QString chosen;        // what the next file dialog answers
    WindowPrompts prompts; // before the window that asks through it
    std::unique_ptr<TForm1> form;

    Fixture() {
        setProgramDataFolder(folder.filePath(u"data"_s));
        QDesktopServices::setUrlHandler(u"file"_s, &urls, "open");
        setMessageSink([](MessageKind, const QString&) {});
        setQuestionSink([](const QString&) { return Answer::No; });
        prompts.fileDialog = [this](QFileDialog& dialog) {
            dialog.selectNameFilter(dialog.nameFilters().value(0));
            dialog.selectFile(chosen);
            return true;
        };
        write(u"interview.txt"_s, NarrowCodePage(u"windows-1252"_s)
                                      .fromUnicode(syntheticTranscript(10, 100'000, kCodes)));
        CodeListFile codes(NarrowCodePage::system());
        const TTagArray tags = corpusCodeTable(kCodes);
        for (qsizetype i = 0; i < tags.size(); ++i)
            codes.insert(i, tags[i]);
        write(u"codes.ini"_s, codes.toBytes());
        form = std::make_unique<TForm1>(&prompts);
        form->resize(1000, 750);
        form->show();
        QApplication::processEvents();
    }
    ~Fixture() {
        form.reset();
        setMessageSink({});
        setQuestionSink({});
        QDesktopServices::unsetUrlHandler(u"file"_s);
    }
    void write(const QString& name, const QByteArray& bytes) {
        QFile file(folder.filePath(name));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            throw std::runtime_error("cannot write the benchmark's files");
    }
    QToolButton* button(const QString& name) { return form->findChild<QToolButton*>(name); }

    // Clicks a toolbar command (its dialog answering `file`) and lets the window settle.
    void run(benchmark::State& state, const QString& command, const QString& file = {}) {
        chosen = file.isEmpty() ? QString() : folder.filePath(file);
        for (auto _ : state) {
            EventGaps gaps;
            button(command)->click();
            QApplication::processEvents(); // what the user sees is painted
            state.counters["longest_event_gap_ms"] = double(gaps.longest());
        }
        // The peak so far: the step that raised it is the one whose figure grew.
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        state.counters["peak_MB"] = double(usage.ru_maxrss) / 1024.0;
    }
};

std::unique_ptr<Fixture> g_fixture;

Fixture& fixture() {
    if (!g_fixture)
        g_fixture = std::make_unique<Fixture>();
    return *g_fixture;
}

void BM_Window1_OpenText(benchmark::State& state) {
    fixture().run(state, u"btnOpen"_s, u"interview.txt"_s);
}

void BM_Window2_CodeList(benchmark::State& state) {
    fixture().run(state, u"btnLoadTag"_s, u"codes.ini"_s);
}

void BM_Window3_AutoCode(benchmark::State& state) {
    fixture().run(state, u"btnAutoTag"_s);
}

void BM_Window4_Statistics(benchmark::State& state) {
    fixture().run(state, u"btnStat"_s);
}

void BM_Window5_SaveRtf(benchmark::State& state) {
    fixture().run(state, u"btnSaveAs"_s, u"coded.rtf"_s);
    state.counters["rtf_MB"] =
        double(QFile(fixture().folder.filePath(u"coded.rtf"_s)).size()) / 1e6;
}

} // namespace

BENCHMARK(BM_Window1_OpenText)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Window2_CodeList)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Window3_AutoCode)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Window4_Statistics)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Window5_SaveRtf)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char* argv[]) {
    return runWidgetBenchmarks(argc, argv, [] { g_fixture.reset(); });
}

#include "window_bench.moc"
