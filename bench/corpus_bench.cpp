// tessmark-cli stats over a corpus, run as a user runs it: a child process per run.

#include "bench/childprocess.h"
#include "bench/corpus.h"
#include "bench/officertf.h"
#include "bench/twocoders.h"
#include "rtf/rtfreader.h"
#include "text/codepage.h"

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>

#include <sys/wait.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <stdexcept>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr int kCodes = 30;

// The 1 MB transcript (10,000 segments over 30 codes, as the 10 MB one in a tenth) and its
// code list, written once.
class CorpusFiles {
public:
    CorpusFiles() {
        QString codes;
        for (const TTagInfo& tag : corpusCodeTable(kCodes)) {
            codes += u"[%1]\nabbr=%2\nbegin=%3\nend=%4\ncolor=%5\n"_s.arg(
                tag.Name, tag.Abbr, tag.BeginTag, tag.EndTag, tag.ColorText);
        }
        write(u"codes.ini"_s, codes.toUtf8());
        write(u"transcript.txt"_s,
              "\xEF\xBB\xBF" + syntheticTranscript(1, 10'000, kCodes).toUtf8());
    }

    QString path(const QString& name) const { return m_folder.filePath(name); }

private:
    void write(const QString& name, const QByteArray& bytes) {
        QFile file(path(name));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            throw std::runtime_error("cannot write the benchmark corpus");
    }

    QTemporaryDir m_folder;
};

const CorpusFiles& corpus() {
    static const CorpusFiles files;
    return files;
}

// Starts `tessmark-cli stats` over `copies` copies of the transcript (the same file named
// that many times: each is read, counted and released like any other) with `jobs` threads,
// writing the report `report`.
pid_t startStats(int copies, int jobs, const QString& report) {
    const CorpusFiles& files = corpus();
    QStringList args{QString::fromUtf8(TESSMARK_CLI_PATH), u"stats"_s, files.path(u"codes.ini"_s)};
    for (int i = 0; i < copies; ++i)
        args.append(files.path(u"transcript.txt"_s));
    args += {u"--output"_s, files.path(report), u"--jobs"_s, QString::number(jobs)};
    return startChild(args);
}

ChildRun runStats(int copies, int jobs) {
    const auto start = std::chrono::steady_clock::now();
    return finishChild(startStats(copies, jobs, u"result.htm"_s), start);
}

// The floor of the speed-up: what the machine gives `processes` independent one-job runs
// that share `copies` between them, started together; the time until the last ends.
double concurrentProcessesSeconds(int copies, int processes) {
    const auto start = std::chrono::steady_clock::now();
    std::vector<pid_t> children;
    for (int i = 0; i < processes; ++i)
        children.push_back(startStats(copies / processes, 1, u"result%1.htm"_s.arg(i)));
    double seconds = 0;
    for (const pid_t child : children)
        seconds = std::max(seconds, finishChild(child, start).seconds);
    return seconds;
}

double loadAverage() {
    double load = 0;
    return getloadavg(&load, 1) == 1 ? load : -1;
}

// The two coders' copies of the 10 MB transcript as files, with two copies of its first lines
// for the floor, made in a child process: a process started later counts the peak memory of
// the one that started it, which so stays small. Returns the size of the two texts in UTF-16,
// in MB.
// Runs `write` in a child process: a process started later counts the peak memory of the one
// that started it, which so stays small. Throws when it fails.
void writeInChild(const std::function<void()>& write) {
    const pid_t child = fork();
    if (child == 0) {
        try {
            write();
        } catch (...) {
            _exit(1);
        }
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error("cannot write the benchmark's files");
}

void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write the benchmark's files");
}

double writeTwoCoderFiles(const CorpusFiles& files) {
    const QString size = files.path(u"texts_MB"_s);
    writeInChild([&files] {
        const TwoCopies two = twoCoderCopies(kCodes);
        const auto write = [&files](const QString& name, const QString& text) {
            writeBytes(files.path(name), "\xEF\xBB\xBF" + text.toUtf8());
        };
        write(u"first.txt"_s, two.first);
        write(u"second.txt"_s, two.second);
        const QString lines = two.first.first(two.first.indexOf(u"\r\n"_s, 2000) + 2);
        write(u"small1.txt"_s, lines);
        write(u"small2.txt"_s, lines);
        write(u"texts_MB"_s, QString::number(double(two.first.size() + two.second.size()) *
                                             sizeof(QChar) / 1048576.0));
    });
    QFile file(size);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot write the coders' copies");
    return QString::fromUtf8(file.readAll()).remove(u'\uFEFF').toDouble();
}

// tessmark-cli agree over two coders' copies of the 10 MB transcript (100,000 segments
// each), whole process. Its peak memory less the floor (the same command on two copies of a
// few lines: the program's own, Qt and its libraries) is held to the two texts in UTF-16, the
// target at most 3; its time to tessmark-cli stats over the first copy, run right before it.
void BM_AgreePeakMemory(benchmark::State& state) {
    const CorpusFiles& files = corpus();
    const double texts = writeTwoCoderFiles(files);
    const QString cli = QString::fromUtf8(TESSMARK_CLI_PATH);
    const auto agree = [&](const QString& first, const QString& second) {
        return runChild({cli, u"agree"_s, files.path(u"codes.ini"_s), files.path(first),
                         files.path(second), u"--csv"_s, files.path(u"agree.csv"_s)});
    };
    std::vector<double> ratios;
    ChildRun run;
    double statsSeconds = 0;
    for (auto _ : state) {
        const ChildRun stats =
            runChild({cli, u"stats"_s, files.path(u"codes.ini"_s), files.path(u"first.txt"_s),
                      u"--output"_s, files.path(u"stats.htm"_s)});
        run = agree(u"first.txt"_s, u"second.txt"_s);
        ratios.push_back(run.seconds / stats.seconds);
        statsSeconds += stats.seconds;
    }
    const double floor = agree(u"small1.txt"_s, u"small2.txt"_s).peakMegabytes;
    std::sort(ratios.begin(), ratios.end());
    state.counters["peak_MB"] = run.peakMegabytes;
    state.counters["floor_MB"] = floor;
    state.counters["texts_MB"] = texts;
    state.counters["x_two_texts"] = (run.peakMegabytes - floor) / texts;
    state.counters["stats_s"] = statsSeconds / double(ratios.size());
    state.counters["x_stats"] = ratios[ratios.size() / 2];
}

// Two coders' copies with a tag that opens or closes no segment after every segment, at 2 MB
// (20,000 segments each) and at four times that, and the same 8 MB copies without them (the
// floor), written once.
void writeStrayTagFiles(const CorpusFiles& files) {
    static const bool written = [&files] {
        writeInChild([&files] {
            const auto write = [&files](const QString& name, const TwoCopies& two) {
                writeBytes(files.path(name + u"-1.txt"_s), "\xEF\xBB\xBF" + two.first.toUtf8());
                writeBytes(files.path(name + u"-2.txt"_s), "\xEF\xBB\xBF" + two.second.toUtf8());
            };
            const TwoCopies large = twoCoderCopies(kCodes, 8, 80'000);
            write(u"clean4"_s, large);
            write(u"stray4"_s, withStrayTags(large));
            write(u"stray1"_s, withStrayTags(twoCoderCopies(kCodes, 2, 20'000)));
        });
        return true;
    }();
    (void)written;
}

// tessmark-cli agree and merge, whole process, over copies with a stray tag after every
// segment at 1x and 4x in one run: the ratio of the times of 4x to 1x (target: at most 5,
// where a step that grows with the square of the input gives 16), each against the floor, the
// same command over the 4x copies without stray tags.
void BM_AgreeAndMergeWithStrayTags(benchmark::State& state) {
    const CorpusFiles& files = corpus();
    writeStrayTagFiles(files);
    const QString cli = QString::fromUtf8(TESSMARK_CLI_PATH);
    const auto run = [&](const QString& command, const QString& pair) {
        QStringList args{cli, command, files.path(u"codes.ini"_s), files.path(pair + u"-1.txt"_s),
                         files.path(pair + u"-2.txt"_s)};
        args += command == u"agree"_s ? QStringList{u"--csv"_s, files.path(u"stray.csv"_s)}
                                      : QStringList{files.path(u"stray-merged.txt"_s)};
        return runChild(args).seconds;
    };
    std::vector<double> agreeRatios;
    std::vector<double> mergeRatios;
    std::vector<double> agreeOverClean;
    std::vector<double> mergeOverClean;
    double sums[6] = {};
    for (auto _ : state) {
        const double agree1 = run(u"agree"_s, u"stray1"_s);
        const double agree4 = run(u"agree"_s, u"stray4"_s);
        const double agreeClean = run(u"agree"_s, u"clean4"_s);
        const double merge1 = run(u"merge"_s, u"stray1"_s);
        const double merge4 = run(u"merge"_s, u"stray4"_s);
        const double mergeClean = run(u"merge"_s, u"clean4"_s);
        agreeRatios.push_back(agree4 / agree1);
        mergeRatios.push_back(merge4 / merge1);
        agreeOverClean.push_back(agree4 / agreeClean);
        mergeOverClean.push_back(merge4 / mergeClean);
        const double times[6] = {agree1, agree4, agreeClean, merge1, merge4, mergeClean};
        for (int i = 0; i < 6; ++i)
            sums[i] += times[i];
    }
    const auto median = [](std::vector<double> values) {
        std::sort(values.begin(), values.end());
        return values[values.size() / 2];
    };
    const double n = double(agreeRatios.size());
    const char* const names[6] = {"agree_1x_s", "agree_4x_s", "agree_clean_4x_s",
                                  "merge_1x_s", "merge_4x_s", "merge_clean_4x_s"};
    for (int i = 0; i < 6; ++i)
        state.counters[names[i]] = sums[i] / n;
    state.counters["x_agree_4x_over_1x"] = median(agreeRatios);
    state.counters["x_merge_4x_over_1x"] = median(mergeRatios);
    state.counters["x_agree_over_clean"] = median(agreeOverClean);
    state.counters["x_merge_over_clean"] = median(mergeOverClean);
}

// The 10 MB transcript as a word processor writes it in RTF (about 23 MB), its text as UTF-8
// (what the RTF reads as: the floor), and a 1 MB RTF document (a part of the transcript) with
// its text copy, written once. Returns the RTF's size in MB.
double writeRtfFiles(const CorpusFiles& files) {
    static const double megabytes = [&files] {
        writeInChild([&files] {
            const QString transcript = syntheticTranscript(10, 100'000, kCodes);
            const QByteArray rtf = officeStyleRtf(transcript);
            writeBytes(files.path(u"transcript.rtf"_s), rtf);
            const NarrowCodePage western(u"windows-1252"_s);
            writeBytes(files.path(u"transcript-text.txt"_s),
                       "\xEF\xBB\xBF" + readRtfText(rtf, western).toUtf8());
            const QString part = transcript.first(transcript.indexOf(u"\r\n"_s, 430'000) + 2);
            const QByteArray small = officeStyleRtf(part);
            writeBytes(files.path(u"one-mb.rtf"_s), small);
            writeBytes(files.path(u"one-mb.txt"_s),
                       "\xEF\xBB\xBF" + readRtfText(small, western).toUtf8());
        });
        return double(QFileInfo(files.path(u"transcript.rtf"_s)).size()) / 1e6;
    }();
    return megabytes;
}

// tessmark-cli convert of the 23 MB RTF to text, whole process, against the floor: convert of
// a UTF-8 file of the same text, run right before it (target: at most 1.5 times).
void BM_ConvertRtfToText(benchmark::State& state) {
    const CorpusFiles& files = corpus();
    const double megabytes = writeRtfFiles(files);
    const QString cli = QString::fromUtf8(TESSMARK_CLI_PATH);
    const auto convert = [&](const QString& input) {
        return runChild({cli, u"convert"_s, files.path(input), files.path(u"out.txt"_s),
                         u"--format"_s, u"unicode"_s});
    };
    std::vector<double> ratios;
    ChildRun rtf;
    ChildRun text;
    for (auto _ : state) {
        text = convert(u"transcript-text.txt"_s);
        rtf = convert(u"transcript.rtf"_s);
        ratios.push_back(rtf.seconds / text.seconds);
    }
    std::sort(ratios.begin(), ratios.end());
    state.counters["rtf_MB"] = megabytes;
    state.counters["rtf_s"] = rtf.seconds;
    state.counters["text_s"] = text.seconds;
    state.counters["rtf_peak_MB"] = rtf.peakMegabytes;
    state.counters["x_text"] = ratios[ratios.size() / 2];
}

// The same convert against an office suite converting the RTF to text on the command line,
// where one is installed (target: at least 40 times faster).
void BM_ConvertRtfAgainstOfficeSuite(benchmark::State& state) {
    const QString suite = QStandardPaths::findExecutable(u"soffice"_s).isEmpty()
                              ? QStandardPaths::findExecutable(u"libreoffice"_s)
                              : QStandardPaths::findExecutable(u"soffice"_s);
    if (suite.isEmpty()) {
        // This benchmark library has no skip without an error; the message says why.
        state.SkipWithError("skipped: no office suite (soffice or libreoffice) is installed");
        return;
    }
    const CorpusFiles& files = corpus();
    writeRtfFiles(files);
    const QString cli = QString::fromUtf8(TESSMARK_CLI_PATH);
    double ratio = 0;
    for (auto _ : state) {
        const ChildRun office =
            runChild({suite, u"--headless"_s, u"--convert-to"_s, u"txt:Text"_s, u"--outdir"_s,
                      files.path(u"office"_s), files.path(u"transcript.rtf"_s)});
        const ChildRun ours = runChild({cli, u"convert"_s, files.path(u"transcript.rtf"_s),
                                        files.path(u"out.txt"_s), u"--format"_s, u"unicode"_s});
        ratio = office.seconds / ours.seconds;
        state.counters["office_s"] = office.seconds;
        state.counters["convert_s"] = ours.seconds;
    }
    state.counters["x_faster"] = ratio;
}

// tessmark-cli stats over 100 RTF documents of 1 MB each against the same over their text
// copies, run right before it (target: at most 1.5 times); and the peak memory over 1, 10 and
// 100 of them on two threads, which stays that of the documents in flight, as for text.
void BM_StatsOverRtf(benchmark::State& state) {
    const CorpusFiles& files = corpus();
    writeRtfFiles(files);
    const QString cli = QString::fromUtf8(TESSMARK_CLI_PATH);
    // The memory with two threads, as BM_StatsPeakMemory measures text: with one per core it
    // is that of as many documents in flight as there are cores.
    const auto stats = [&](const QString& document, int copies, int jobs = 0) {
        QStringList args{cli, u"stats"_s, files.path(u"codes.ini"_s)};
        for (int i = 0; i < copies; ++i)
            args.append(files.path(document));
        args += {u"--output"_s, files.path(u"rtf-result.htm"_s)};
        if (jobs > 0)
            args += {u"--jobs"_s, QString::number(jobs)};
        return runChild(args);
    };
    std::vector<double> ratios;
    ChildRun rtf;
    ChildRun text;
    for (auto _ : state) {
        text = stats(u"one-mb.txt"_s, 100);
        rtf = stats(u"one-mb.rtf"_s, 100);
        ratios.push_back(rtf.seconds / text.seconds);
    }
    std::sort(ratios.begin(), ratios.end());
    const double one = stats(u"one-mb.rtf"_s, 1, 2).peakMegabytes;
    const double ten = stats(u"one-mb.rtf"_s, 10, 2).peakMegabytes;
    const double hundred = stats(u"one-mb.rtf"_s, 100, 2).peakMegabytes;
    state.counters["rtf_s"] = rtf.seconds;
    state.counters["text_s"] = text.seconds;
    state.counters["x_text"] = ratios[ratios.size() / 2];
    state.counters["peak_1_MB"] = one;
    state.counters["peak_10_MB"] = ten;
    state.counters["peak_100_MB"] = hundred;
    state.counters["text_peak_100_MB"] = stats(u"one-mb.txt"_s, 100, 2).peakMegabytes;
    state.counters["x_peak_100_over_10"] = hundred / ten;
}

// Peak memory of stats over 1, 10 and 100 copies with the default jobs (one per core): it
// should stay near the one-document figure, which is the floor here.
void BM_StatsPeakMemory(benchmark::State& state) {
    const int copies = int(state.range(0));
    ChildRun run;
    for (auto _ : state)
        run = runStats(copies, 2);
    state.counters["peak_MB"] = run.peakMegabytes;
    state.counters["x_one_document"] = run.peakMegabytes / runStats(1, 2).peakMegabytes;
}

// Speed-up of two threads over one on 100 copies (the program's start, about 0.1 s of one
// core for Qt and its fonts, is the same for both and counts against the ratio). Its floor
// is the speed-up the machine gives two independent one-job processes of 50 copies each at
// that moment: on a shared machine other work may leave less than two cores. Both runs are made
// in every iteration, one right after the other: on a shared machine the load changes from second
// to second, and a ratio of neighbours stays meaningful. Reports the median and the best ratio and
// the load average at the end.
void BM_StatsSpeedUp(benchmark::State& state) {
    const int jobs = int(state.range(0));
    std::vector<double> ratios;
    std::vector<double> machineRatios;
    double oneJob = 0;
    double severalJobs = 0;
    double oneJobCpu = 0;
    double severalJobsCpu = 0;
    for (auto _ : state) {
        const ChildRun one = runStats(100, 1);
        const ChildRun several = runStats(100, jobs);
        ratios.push_back(one.seconds / several.seconds);
        machineRatios.push_back(one.seconds / concurrentProcessesSeconds(100, jobs));
        oneJob += one.seconds;
        severalJobs += several.seconds;
        oneJobCpu += one.cpuSeconds;
        severalJobsCpu += several.cpuSeconds;
    }
    std::sort(ratios.begin(), ratios.end());
    std::sort(machineRatios.begin(), machineRatios.end());
    const double n = double(ratios.size());
    state.counters["one_job_s"] = oneJob / n;
    state.counters["jobs_s"] = severalJobs / n;
    state.counters["x_speedup"] = ratios[ratios.size() / 2];
    state.counters["x_speedup_best"] = ratios.back();
    state.counters["x_machine"] = machineRatios[machineRatios.size() / 2];
    state.counters["one_job_cpu_s"] = oneJobCpu / n;
    state.counters["jobs_cpu_s"] = severalJobsCpu / n;
    state.counters["load1"] = loadAverage();
}

} // namespace

BENCHMARK(BM_StatsPeakMemory)->Arg(1)->Arg(10)->Arg(100)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_ConvertRtfToText)->Iterations(5)->Unit(benchmark::kSecond);
BENCHMARK(BM_ConvertRtfAgainstOfficeSuite)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_StatsOverRtf)->Iterations(3)->Unit(benchmark::kSecond);
BENCHMARK(BM_AgreePeakMemory)->Iterations(5)->Unit(benchmark::kSecond);
BENCHMARK(BM_AgreeAndMergeWithStrayTags)->Iterations(3)->Unit(benchmark::kSecond);
BENCHMARK(BM_StatsSpeedUp)->Arg(2)->Iterations(3)->Unit(benchmark::kSecond);
