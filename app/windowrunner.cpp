#include "app/windowrunner.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>

WindowRunner::WindowRunner() : m_threads(std::max(1, QThread::idealThreadCount())) {
    // Work beside the window may spread itself over every core: one thread more than those.
    m_pool.setMaxThreadCount(m_threads + 1);
}

WindowRunner::~WindowRunner() {
    m_pool.waitForDone();
}

void WindowRunner::between(bool withoutInput) {
    QCoreApplication::processEvents(withoutInput ? QEventLoop::ExcludeUserInputEvents
                                                 : QEventLoop::AllEvents);
}

void WindowRunner::beside(const std::function<void()>& work) {
    std::exception_ptr failure;
    std::mutex lock;
    std::condition_variable finished;
    bool done = false;
    QEventLoop loop;
    m_pool.start([&] {
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
        // Queued: the loop may not run yet when the work is done.
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
        const std::lock_guard hold(lock);
        done = true;
        finished.notify_all(); // under the lock: the waiter's locals live until it is released
    });
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    // The loop may also have been ended from outside (the application quitting); the work
    // uses this frame until it is done.
    std::unique_lock wait(lock);
    finished.wait(wait, [&done] { return done; });
    if (failure)
        std::rethrow_exception(failure);
}

void WindowRunner::parallelFor(qsizetype count, const std::function<void(qsizetype)>& body) {
    std::atomic<qsizetype> next = 0;
    std::mutex lock;
    std::condition_variable finished;
    int helping = 0;
    qsizetype failedAt = count;
    std::exception_ptr failure;
    const auto takeTurns = [&] {
        for (qsizetype i; (i = next++) < count;) {
            try {
                body(i);
            } catch (...) {
                const std::lock_guard hold(lock);
                if (i < failedAt) {
                    failedAt = i;
                    failure = std::current_exception();
                }
            }
        }
    };
    // Only threads free now help (this may be one of the pool's own, beside the window): one
    // that had to wait would keep nothing waiting, as this thread does all that is left.
    for (qsizetype helper = 1; helper < std::min<qsizetype>(count, m_threads); ++helper) {
        {
            const std::lock_guard hold(lock);
            ++helping;
        }
        const bool started = m_pool.tryStart([&] {
            takeTurns();
            const std::lock_guard hold(lock);
            --helping;
            finished.notify_all(); // under the lock: the waiter's locals live until it is released
        });
        if (!started) {
            const std::lock_guard hold(lock);
            --helping;
            break;
        }
    }
    takeTurns();
    std::unique_lock wait(lock);
    finished.wait(wait, [&helping] { return helping == 0; });
    if (failure)
        std::rethrow_exception(failure);
}
