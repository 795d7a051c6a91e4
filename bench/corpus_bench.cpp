// tessmark-cli stats over a corpus, run as a user runs it: a child process per run, so that
// its peak memory (the kernel's maximum resident set of the child) is that run's alone.

#include "bench/corpus.h"

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

using namespace Qt::StringLiterals;

extern char** environ;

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

struct ChildRun {
    double seconds = 0;
    double cpuSeconds = 0; // user and system time of all its threads
    double peakMegabytes = 0;
};

// Starts `tessmark-cli stats` over `copies` copies of the transcript (the same file named
// that many times: each is read, counted and released like any other) with `jobs` threads,
// writing the report `report`.
pid_t startStats(int copies, int jobs, const QString& report) {
    const CorpusFiles& files = corpus();
    QStringList args{QString::fromUtf8(TESSMARK_CLI_PATH), u"stats"_s, files.path(u"codes.ini"_s)};
    for (int i = 0; i < copies; ++i)
        args.append(files.path(u"transcript.txt"_s));
    args += {u"--output"_s, files.path(report), u"--jobs"_s, QString::number(jobs)};
    std::vector<std::string> strings;
    for (const QString& arg : args)
        strings.push_back(arg.toStdString());
    std::vector<char*> argv;
    for (std::string& s : strings)
        argv.push_back(s.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    const int failed = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0)
        throw std::runtime_error("cannot start tessmark-cli");
    return child;
}

// Waits for a child started at `start`; its time counts until it ends.
ChildRun finishStats(pid_t child, std::chrono::steady_clock::time_point start) {
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error("tessmark-cli stats failed");
    const auto secondsOf = [](const timeval& t) { return double(t.tv_sec) + t.tv_usec / 1e6; };
    return {seconds, secondsOf(usage.ru_utime) + secondsOf(usage.ru_stime),
            double(usage.ru_maxrss) / 1024.0}; // ru_maxrss is in KiB
}

ChildRun runStats(int copies, int jobs) {
    const auto start = std::chrono::steady_clock::now();
    return finishStats(startStats(copies, jobs, u"result.htm"_s), start);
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
        seconds = std::max(seconds, finishStats(child, start).seconds);
    return seconds;
}

double loadAverage() {
    double load = 0;
    return getloadavg(&load, 1) == 1 ? load : -1;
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
BENCHMARK(BM_StatsSpeedUp)->Arg(2)->Iterations(3)->Unit(benchmark::kSecond);
