// The runners long routines are handed: work beside the window's events (the events go on,
// the work's error comes back), and the parallel-for of the window, the command line and a
// program without threads.
#include "app/windowrunner.h"
#include "cli/clirunner.h"
#include "text/apperror.h"

#include <QElapsedTimer>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

TEST(RunBesideEvents, EventsAreHandledWhileTheWorkRuns) {
    WindowRunner runner;
    std::atomic<bool> ticked = false;
    QTimer timer;
    timer.setInterval(1);
    QObject::connect(&timer, &QTimer::timeout, [&ticked] { ticked = true; });
    timer.start();
    bool sawTick = false;
    // The work waits for a tick of this thread's timer, which only an event loop delivers.
    runner.beside([&] {
        QElapsedTimer waited;
        waited.start();
        while (!ticked && waited.elapsed() < 10'000)
            QThread::msleep(1);
        sawTick = ticked;
    });
    EXPECT_TRUE(sawTick);
}

TEST(RunBesideEvents, TheWorksErrorIsThrownToTheCaller) {
    WindowRunner runner;
    EXPECT_THROW(runner.beside([] { throw AppError(u"Regular Expression Error!"_s); }), AppError);
    int done = 0;
    runner.beside([&done] { ++done; });
    EXPECT_EQ(done, 1);
}

TEST(RunBesideEvents, TheWindowTakesTurnsOnlyWhereItsRunnerHasThem) {
    WindowRunner window;
    std::atomic<int> ticks = 0;
    QTimer timer;
    timer.setInterval(0);
    QObject::connect(&timer, &QTimer::timeout, [&ticks] { ++ticks; });
    timer.start();
    for (WorkRunner* runner : {static_cast<WorkRunner*>(&window), &serialRunner()}) {
        ticks = 0;
        Turns turns(*runner, 0);
        if (turns.due())
            turns.take();
        EXPECT_EQ(ticks > 0, runner == &window);
    }
}

struct RunnerCase {
    const char* name;
    std::function<std::unique_ptr<WorkRunner>()> make;
};

class ParallelFor : public testing::TestWithParam<RunnerCase> {};

TEST_P(ParallelFor, EveryBodyRunsOnceAndTheLowestFailureComesBack) {
    const std::unique_ptr<WorkRunner> runner = GetParam().make();
    for (const qsizetype count : {0, 1, 7, 64}) {
        SCOPED_TRACE(count);
        std::vector<std::atomic<int>> runs(static_cast<size_t>(count));
        runner->parallelFor(count, [&runs](qsizetype i) { ++runs[size_t(i)]; });
        for (const std::atomic<int>& run : runs)
            EXPECT_EQ(run, 1);
    }
    // Bodies 3 and 5 fail: every other body still runs, and body 3's error is the one thrown,
    // whichever thread got there first.
    std::vector<std::atomic<int>> runs(9);
    try {
        runner->parallelFor(9, [&runs](qsizetype i) {
            ++runs[size_t(i)];
            if (i == 5)
                throw AppError(u"five"_s);
            if (i == 3) {
                QThread::msleep(20); // lets body 5 fail first where they run side by side
                throw AppError(u"three"_s);
            }
        });
        FAIL() << "no error";
    } catch (const AppError& error) {
        EXPECT_EQ(error.message(), u"three"_s);
    }
    for (const std::atomic<int>& run : runs)
        EXPECT_EQ(run, 1);
}

TEST_P(ParallelFor, UsesThreadsBesideThisOneWhereItHasThem) {
    const std::unique_ptr<WorkRunner> runner = GetParam().make();
    std::mutex lock;
    std::set<Qt::HANDLE> threads;
    std::atomic<int> waiting = 0;
    const int count = std::min(runner->threads(), 4);
    runner->parallelFor(count, [&](qsizetype) {
        {
            const std::lock_guard hold(lock);
            threads.insert(QThread::currentThreadId());
        }
        // Each body waits a while for the others, so that a runner with threads has them all
        // started at once.
        ++waiting;
        QElapsedTimer waited;
        waited.start();
        while (waiting < count && waited.elapsed() < 2000)
            QThread::msleep(1);
    });
    EXPECT_EQ(qsizetype(threads.size()), count);
}

INSTANTIATE_TEST_SUITE_P(
    Runners, ParallelFor,
    testing::Values(RunnerCase{"Serial", [] { return std::make_unique<WorkRunner>(); }},
                    RunnerCase{"CommandLine", [] { return std::make_unique<CliRunner>(3); }},
                    RunnerCase{"Window", [] { return std::make_unique<WindowRunner>(); }},
                    RunnerCase{"WindowBeside",
                               [] {
                                   // The window's parallel-for called from work beside the window,
                                   // as highlighting does.
                                   struct Beside final : WorkRunner {
                                       WindowRunner window;
                                       int threads() const override { return window.threads(); }
                                       void parallelFor(
                                           qsizetype count,
                                           const std::function<void(qsizetype)>& body) override {
                                           window.beside([&] { window.parallelFor(count, body); });
                                       }
                                   };
                                   return std::make_unique<Beside>();
                               }}),
    [](const testing::TestParamInfo<RunnerCase>& info) { return std::string(info.param.name); });

} // namespace
