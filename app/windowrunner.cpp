#include "app/windowrunner.h"

#include <QCoreApplication>
#include <QEventLoop>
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

BackgroundWork::BackgroundWork(Work work, QObject* parent)
    : QObject(parent), m_work(std::move(work)) {}

BackgroundWork::~BackgroundWork() {
    cancel();
    if (m_thread)
        m_thread->wait();
}

void BackgroundWork::start() {
    m_thread.reset(QThread::create([this] { m_work(m_cancelled); }));
    connect(m_thread.get(), &QThread::finished, this, &BackgroundWork::finished,
            Qt::QueuedConnection);
    m_thread->start();
}

bool BackgroundWork::isRunning() const {
    return m_thread && m_thread->isRunning();
}
