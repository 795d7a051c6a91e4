// The runners long routines are handed: work beside the window's events (the events go on,
// the work's error comes back), work in the background (what it throws reaches the window
// as an error; work stuck in a read never holds the window up), and the parallel-for of the
// window, the command line and a program without threads.
#include "app/windowrunner.h"
#include "cli/clirunner.h"
#include "tests/app/mainwindowfixture.h"
#include "text/apperror.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <new>
#include <set>
#include <stdexcept>
#include <thread>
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

// Work that throws, as each kind of failure reaches the window.
struct Failure {
    std::string name;
    std::function<void()> raise;
    QString shown; // the window's error message
};

const QList<Failure>& failures() {
    static const QList<Failure> all = {
        {"AppError", [] { throw AppError(u"Cannot open file \"x.txt\". Gone"_s); },
         u"error: Cannot open file \"x.txt\". Gone."_s},
        {"OutOfMemory", [] { throw std::bad_alloc(); },
         u"error: Out of memory while running \"Count Project Documents\""_s},
        {"OtherException", [] { throw std::runtime_error("vector::reserve"); },
         u"error: vector::reserve."_s},
    };
    return all;
}

// The window's thread, handling events, until `done` holds; false after 20 s.
bool eventsUntil(const std::function<bool()>& done) {
    QElapsedTimer waited;
    waited.start();
    while (!done()) {
        if (waited.elapsed() > 20'000)
            return false;
        QTest::qWait(5);
    }
    return true;
}

void PrintTo(const Failure& failure, std::ostream* out) {
    *out << failure.name;
}

class BackgroundFailure : public MainWindowTest, public testing::WithParamInterface<Failure> {};

// Left to end the program, what the work threw took the window and the user's work with it.
TEST_P(BackgroundFailure, ReachesTheWindowAsAnErrorAndTheWindowGoesOn) {
    bool stopped = false;
    BackgroundWork work([](const std::atomic<bool>&) { GetParam().raise(); });
    QSignalSpy finished(&work, &BackgroundWork::finished);
    form.startBeside(work, u"Count Project Documents"_s, [&stopped] { stopped = true; });
    ASSERT_TRUE(eventsUntil([this] { return !messages.isEmpty(); }));
    EXPECT_EQ(messages, QStringList{GetParam().shown});
    EXPECT_EQ(finished.count(), 1);
    EXPECT_TRUE(work.hasFailed());
    EXPECT_TRUE(stopped) << "the pane that waited for the work was not told";

    // The window goes on: a document opens and is coded as ever.
    messages.clear();
    const QString document = folder.write(u"doc.txt"_s, "my mother\n");
    open(document);
    EXPECT_EQ(form.panelText(2), document);
    EXPECT_EQ(rich().text(), u"my mother\r\n"_s);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Kinds, BackgroundFailure, testing::ValuesIn(failures()), CaseName());

TEST(BackgroundWorkEnd, WorkThatEndsWellHasNotFailed) {
    std::atomic<int> runs = 0;
    BackgroundWork work([&runs](const std::atomic<bool>&) { ++runs; });
    QSignalSpy finished(&work, &BackgroundWork::finished);
    QSignalSpy failed(&work, &BackgroundWork::failed);
    work.start();
    ASSERT_TRUE(eventsUntil([&finished] { return finished.count() == 1; }));
    QTest::qWait(20);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(failed.count(), 0);
    EXPECT_FALSE(work.hasFailed());
}

// Work stuck in a read that does not return: letting it go does not wait for it, the window
// learns that it is still running, and it is accounted for once it has ended.
class StuckWork : public MainWindowTest {};

TEST_F(StuckWork, NeverHoldsTheWindowUp) {
    std::atomic<bool> release = false;
    std::atomic<bool> ended = false;
    // Lets the work go in any case, so that a wait for it fails the test instead of hanging.
    std::thread watchdog([&release] {
        for (int i = 0; i < 600 && !release; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        release = true;
    });
    auto work = std::make_unique<BackgroundWork>([&release, &ended](const std::atomic<bool>&) {
        while (!release) // deaf to cancelling, as a read that does not return is
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ended = true;
    });
    form.startBeside(*work, u"Find in Project"_s);
    QElapsedTimer took;
    took.start();
    work.reset();
    EXPECT_LT(took.elapsed(), 2000) << "letting the work go waited for it";
    EXPECT_FALSE(ended);
    EXPECT_FALSE(form.endBackgroundWork(QDeadlineTimer(50))) << "the stuck work was forgotten";
    EXPECT_LT(took.elapsed(), 2000);

    release = true;
    EXPECT_TRUE(form.endBackgroundWork(QDeadlineTimer(10'000)));
    EXPECT_TRUE(ended);
    watchdog.join();
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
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

// The in-order walk every runner gives: later items finish first (the first is made
// slowest), yet each is taken after its own make, one take at a time, in the order of the
// items, and never more than `jobs` are made and not yet taken.
TEST_P(ParallelFor, TheInOrderWalkTakesEachItemInItsTurnWithinItsJobs) {
    const std::unique_ptr<WorkRunner> runner = GetParam().make();
    constexpr int kJobs = 3;
    constexpr qsizetype kCount = 12;
    std::atomic<int> inFlight = 0;
    std::atomic<int> mostInFlight = 0;
    std::atomic<int> taking = 0;
    std::vector<qsizetype> taken;
    forEachInOrder<qsizetype>(
        *runner, kCount, kJobs,
        [&](qsizetype i) {
            const int now = ++inFlight;
            for (int most = mostInFlight;
                 now > most && !mostInFlight.compare_exchange_weak(most, now);) {
            }
            QThread::msleep(i == 0 ? 40 : 1); // the first is made last
            return i * i;
        },
        [&](qsizetype i, qsizetype&& square) {
            EXPECT_EQ(++taking, 1) << "two takes at once";
            EXPECT_EQ(square, i * i) << "item " << i << " was handed another's result";
            taken.push_back(i);
            --inFlight;
            --taking;
        });
    std::vector<qsizetype> expected(kCount);
    for (qsizetype i = 0; i < kCount; ++i)
        expected[size_t(i)] = i;
    EXPECT_EQ(taken, expected);
    EXPECT_LE(mostInFlight, kJobs);
}

// A failing make is thrown at its own turn, after every item before it was taken and before
// any after it; a failing take ends the walk there. Nothing runs once the walk returns.
TEST_P(ParallelFor, TheInOrderWalkEndsAtTheFirstFailureInOrder) {
    const std::unique_ptr<WorkRunner> runner = GetParam().make();
    for (const bool inTake : {false, true}) {
        SCOPED_TRACE(inTake ? "take fails" : "make fails");
        std::vector<qsizetype> taken;
        std::atomic<int> running = 0;
        try {
            forEachInOrder(
                *runner, 20, 4,
                [&](qsizetype i) {
                    ++running;
                    if (!inTake && (i == 5 || i == 7)) {
                        if (i == 5)
                            QThread::msleep(20); // item 7 fails first where they run side by side
                        --running;
                        throw AppError(u"make %1"_s.arg(i));
                    }
                    --running;
                },
                [&](qsizetype i) {
                    if (inTake && i == 5)
                        throw AppError(u"take 5"_s);
                    taken.push_back(i);
                });
            ADD_FAILURE() << "no error";
        } catch (const AppError& error) {
            EXPECT_EQ(error.message(), inTake ? u"take 5"_s : u"make 5"_s);
        }
        EXPECT_EQ(taken, (std::vector<qsizetype>{0, 1, 2, 3, 4}));
        EXPECT_EQ(running, 0) << "a make still ran after the walk returned";
    }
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
