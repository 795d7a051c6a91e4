// A project in the window against the command line on the same files, in one run: 10 and 100
// documents of about 1 MB each (1,000 coded segments, 30 codes). Opening a project and
// waiting for the document list's counts is held to `tessmark-cli stats --jobs 2` over the
// same documents, a retrieval of one code to `tessmark-cli segments --code` with that code;
// the window's longest event gap meanwhile must stay under 100 ms, and the 100-document
// project's peak memory within 1.5 times the 10-document one's. Run in this order, in a
// process of its own (the peak is the process's).
#include "app/mainwindow.h"
#include "app/project/projectpane.h"
#include "app/project/retrievalpane.h"
#include "bench/corpus.h"
#include "bench/eventgaps.h"
#include "bench/widgetmain.h"
#include "codelist/codelistfile.h"
#include "project/projectfile.h"
#include "text/codepage.h"
#include "text/messages.h"
#include "text/programfiles.h"

#include <QApplication>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

constexpr int kCodes = 30;

double peakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

// Handles events until `done` holds.
void waitUntil(const std::function<bool()>& done) {
    QElapsedTimer waited;
    waited.start();
    while (!done()) {
        if (waited.elapsed() > 600'000)
            throw std::runtime_error("the window never finished");
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    }
}

struct Fixture {
    QTemporaryDir folder;
    QStringList documents;
    QString codes;
    double floorStatsMs = 0;
    double floorSegmentsMs = 0;
    double peak10 = 0;

    Fixture() {
        setProgramDataFolder(folder.filePath(u"data"_s));
        setMessageSink([](MessageKind, const QString&) {});
        setQuestionSink([](const QString&) { return Answer::No; });
        CodeListFile list(NarrowCodePage::system());
        const TTagArray tags = corpusCodeTable(kCodes);
        for (qsizetype i = 0; i < tags.size(); ++i)
            list.insert(i, tags[i]);
        codes = write(u"codes.ini"_s, list.toBytes());
        const QByteArray text =
            NarrowCodePage(u"windows-1252"_s).fromUnicode(syntheticTranscript(1, 1000, kCodes));
        for (int i = 0; i < 100; ++i)
            documents.append(write(u"interview-%1.txt"_s.arg(i, 3, 10, QChar(u'0')), text));
        for (const int size : {10, 100}) {
            Project project(folder.filePath(u"p%1.tessmark"_s.arg(size)));
            project.setCodeListPath(codes);
            project.addDocuments(documents.mid(0, size));
            project.write();
        }
    }
    QString write(const QString& name, const QByteArray& bytes) {
        QFile file(folder.filePath(name));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            throw std::runtime_error("cannot write the benchmark's files");
        return file.fileName();
    }
    // Milliseconds tessmark-cli takes for `args`.
    double cli(const QStringList& args) {
        QProcess process;
        process.setStandardOutputFile(QProcess::nullDevice());
        QElapsedTimer took;
        took.start();
        process.start(QString::fromUtf8(TESSMARK_CLI_PATH), args);
        if (!process.waitForFinished(600'000) || process.exitCode() != 0)
            throw std::runtime_error("tessmark-cli failed");
        return double(took.elapsed());
    }
};

std::unique_ptr<Fixture> g_fixture;

Fixture& fixture() {
    if (!g_fixture)
        g_fixture = std::make_unique<Fixture>();
    return *g_fixture;
}

// Opens the project of `size` documents in a new window and waits for the list's counts.
void openProject(benchmark::State& state, int size, const std::function<void(TForm1&)>& then) {
    Fixture& f = fixture();
    for (auto _ : state) {
        TForm1 form;
        form.resize(1000, 750);
        form.show();
        QApplication::processEvents();
        EventGaps gaps;
        QElapsedTimer took;
        took.start();
        form.openProject(f.folder.filePath(u"p%1.tessmark"_s.arg(size)));
        ProjectPane* pane = form.projectPane();
        waitUntil([pane] { return pane->summariesComplete(); });
        const double ms = double(took.elapsed());
        state.counters["longest_event_gap_ms"] = double(gaps.longest());
        state.counters["open_ms"] = ms;
        if (then)
            then(form);
    }
}

void BM_Floor1_CliStatsJobs2(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state)
        f.floorStatsMs = f.cli(
            QStringList{u"stats"_s, f.codes} + f.documents +
            QStringList{u"--jobs"_s, u"2"_s, u"--output"_s, f.folder.filePath(u"report.htm"_s)});
    state.counters["ms"] = f.floorStatsMs;
}

void BM_Floor2_CliSegmentsOneCode(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state)
        f.floorSegmentsMs = f.cli(QStringList{u"segments"_s, f.codes} + f.documents +
                                  QStringList{u"--code"_s, u"Code 3"_s, u"--output"_s,
                                              f.folder.filePath(u"segments.csv"_s)});
    state.counters["ms"] = f.floorSegmentsMs;
}

void BM_Project10_OpenAndCount(benchmark::State& state) {
    openProject(state, 10, {});
    fixture().peak10 = peakMegabytes();
    state.counters["peak_MB"] = fixture().peak10;
}

void BM_Project100_OpenCountAndRetrieve(benchmark::State& state) {
    Fixture& f = fixture();
    openProject(state, 100, [&](TForm1& form) {
        state.counters["x_cli_stats"] = state.counters["open_ms"] / f.floorStatsMs;
        // One code over every document, as a user asks it.
        form.retrieveClick();
        QListWidget* codes = form.retrievalPane()->codes();
        for (int i = 0; i < codes->count(); ++i)
            codes->item(i)->setCheckState(codes->item(i)->text() == u"Code 3"_s ? Qt::Checked
                                                                                : Qt::Unchecked);
        auto* status = form.findChild<QLabel*>(u"lblRetrievalStatus"_s);
        EventGaps gaps;
        QElapsedTimer took;
        took.start();
        form.findChild<QPushButton*>(u"btnRetrieve"_s)->click();
        waitUntil([status] { return status->text().contains(u" in "_s); });
        const double ms = double(took.elapsed());
        state.counters["retrieve_ms"] = ms;
        state.counters["x_cli_segments"] = ms / f.floorSegmentsMs;
        state.counters["retrieve_longest_event_gap_ms"] = double(gaps.longest());
        state.counters["rows"] = double(form.retrievalPane()->rows().size());
    });
    const double peak = peakMegabytes();
    state.counters["peak_MB"] = peak;
    state.counters["x_peak_10"] = peak / f.peak10;
}

} // namespace

BENCHMARK(BM_Floor1_CliStatsJobs2)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Floor2_CliSegmentsOneCode)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Project10_OpenAndCount)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Project100_OpenCountAndRetrieve)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char* argv[]) {
    return runWidgetBenchmarks(argc, argv, [] { g_fixture.reset(); });
}
