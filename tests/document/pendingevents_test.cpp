// A long run's work beside the window's events: the events go on, the work's error comes back.
#include "document/pendingevents.h"
#include "text/apperror.h"

#include <QElapsedTimer>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>

using namespace Qt::StringLiterals;

namespace {

TEST(RunBesideEvents, EventsAreHandledWhileTheWorkRuns) {
    std::atomic<bool> ticked = false;
    QTimer timer;
    timer.setInterval(1);
    QObject::connect(&timer, &QTimer::timeout, [&ticked] { ticked = true; });
    timer.start();
    bool sawTick = false;
    // The work waits for a tick of this thread's timer, which only an event loop delivers.
    runBesideEvents([&] {
        QElapsedTimer waited;
        waited.start();
        while (!ticked && waited.elapsed() < 10'000)
            QThread::msleep(1);
        sawTick = ticked;
    });
    EXPECT_TRUE(sawTick);
}

TEST(RunBesideEvents, TheWorksErrorIsThrownToTheCaller) {
    EXPECT_THROW(runBesideEvents([] { throw AppError(u"Regular Expression Error!"_s); }), AppError);
    int done = 0;
    runBesideEvents([&done] { ++done; });
    EXPECT_EQ(done, 1);
}

} // namespace
