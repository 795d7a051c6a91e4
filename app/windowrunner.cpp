#include "app/windowrunner.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QPointer>
#include <QThread>

#include <algorithm>
#include <exception>
#include <memory>
#include <mutex>
#include <vector>

namespace {

// A thread that runs `work` and keeps what it throws; each call has threads of its own, which
// end with it, so that what they allocated goes back with them.
std::unique_ptr<QThread> threadFor(const std::function<void()>& work, std::exception_ptr& failure) {
    return std::unique_ptr<QThread>(QThread::create([&work, &failure] {
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
    }));
}

} // namespace

WindowRunner::WindowRunner() : m_threads(std::max(1, QThread::idealThreadCount())) {}

WindowRunner::~WindowRunner() = default;

void WindowRunner::between(bool withoutInput) {
    QCoreApplication::processEvents(withoutInput ? QEventLoop::ExcludeUserInputEvents
                                                 : QEventLoop::AllEvents);
}

void WindowRunner::beside(const std::function<void()>& work) {
    if (!QCoreApplication::instance() || QThread::currentThread() != qApp->thread()) {
        work(); // no events to handle here
        return;
    }
    std::exception_ptr failure;
    QEventLoop loop;
    const std::unique_ptr<QThread> thread = threadFor(work, failure);
    QObject::connect(thread.get(), &QThread::finished, &loop, &QEventLoop::quit,
                     Qt::QueuedConnection);
    thread->start();
    // Input stays out: the caller's routine owns its data until the work is done.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    // The loop may also have been ended from outside (the application quitting); the work
    // uses this frame until it is done.
    thread->wait();
    if (failure)
        std::rethrow_exception(failure);
}

void WindowRunner::parallelFor(qsizetype count, const std::function<void(qsizetype)>& body) {
    std::mutex lock;
    qsizetype next = 0;
    qsizetype failedAt = count;
    std::exception_ptr failure;
    const std::function<void()> share = [&] {
        for (;;) {
            qsizetype i;
            {
                const std::lock_guard hold(lock);
                if (next == count)
                    return;
                i = next++;
            }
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
    const qsizetype helpers = std::min<qsizetype>(count, m_threads) - 1;
    std::vector<std::exception_ptr> lost(size_t(std::max<qsizetype>(helpers, 0)));
    std::vector<std::unique_ptr<QThread>> threads;
    for (qsizetype h = 0; h < helpers; ++h) {
        threads.push_back(threadFor(share, lost[size_t(h)]));
        threads.back()->start();
    }
    share();
    for (const std::unique_ptr<QThread>& thread : threads)
        thread->wait();
    if (failure)
        std::rethrow_exception(failure);
}

struct BackgroundWork::State {
    Work work;
    std::atomic<bool> cancelled = false;
    std::exception_ptr failure;
};

namespace {

// A work's wait for its end when it is let go: long enough for work that was told to stop
// to finish the document it is at, short enough not to be felt.
constexpr int kEndWaitMs = 500;

// The threads of works let go while still running; only the window's thread touches them.
std::vector<std::unique_ptr<QThread>>& leftovers() {
    static std::vector<std::unique_ptr<QThread>> threads;
    return threads;
}

} // namespace

BackgroundWork::BackgroundWork(Work work, QObject* parent)
    : QObject(parent), m_state(std::make_shared<State>()) {
    m_state->work = std::move(work);
}

BackgroundWork::~BackgroundWork() {
    cancel();
    // A QThread must not be destroyed while its thread runs: one that has not ended is kept
    // until it has.
    std::vector<std::unique_ptr<QThread>>& threads = leftovers();
    std::erase_if(threads,
                  [](const std::unique_ptr<QThread>& thread) { return thread->isFinished(); });
    if (m_thread && !m_thread->wait(QDeadlineTimer(kEndWaitMs)))
        threads.push_back(std::move(m_thread));
}

void BackgroundWork::start() {
    // An exception that left the thread would end the program: it is kept for the window.
    m_thread.reset(QThread::create([state = m_state] {
        try {
            state->work(state->cancelled);
        } catch (...) {
            state->failure = std::current_exception();
        }
    }));
    connect(
        m_thread.get(), &QThread::finished, this,
        [this] {
            m_failure = m_state->failure;
            const std::exception_ptr failure = m_failure;
            const QPointer<BackgroundWork> alive(this);
            Q_EMIT finished(); // which may let this work go
            if (alive && failure)
                Q_EMIT failed(failure);
        },
        Qt::QueuedConnection);
    m_thread->start();
}

void BackgroundWork::cancel() {
    m_state->cancelled = true;
}

bool BackgroundWork::isRunning() const {
    return m_thread && m_thread->isRunning();
}

bool BackgroundWork::leftoversEnded(QDeadlineTimer deadline) {
    std::vector<std::unique_ptr<QThread>>& threads = leftovers();
    while (!threads.empty()) {
        if (!threads.back()->wait(deadline))
            return false;
        threads.pop_back();
    }
    return true;
}
