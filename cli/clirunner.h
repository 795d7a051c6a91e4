#pragma once

#include "text/workrunner.h"

#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>

// The command line's runner: no events to handle, so work beside runs here, and parallelFor
// spreads its bodies over threads of its own.
class CliRunner final : public WorkRunner {
public:
    // On `threads` threads; 0: one per core.
    explicit CliRunner(int threads = 0)
        : m_threads(threads > 0 ? threads : std::max(1, QThread::idealThreadCount())) {}

    int threads() const override { return m_threads; }

    void parallelFor(qsizetype count, const std::function<void(qsizetype)>& body) override {
        std::atomic<qsizetype> next = 0;
        std::mutex lock;
        qsizetype failedAt = count;
        std::exception_ptr failure;
        // Each share takes the next body when it is done with one; every body runs, and the
        // failure of the lowest that threw is kept.
        const auto share = [&] {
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
        // The shares run on threads of the pool, none on this one, whose arena glibc would
        // trim as a document's memory is let go (see keepFreedMemoryForTheNextDocument).
        const qsizetype shares = std::min<qsizetype>(count, m_threads);
        if (shares > 1) {
            QThreadPool pool;
            pool.setMaxThreadCount(int(shares));
            for (qsizetype s = 0; s < shares; ++s)
                pool.start(share);
            pool.waitForDone();
        } else {
            share();
        }
        if (failure)
            std::rethrow_exception(failure);
    }

private:
    int m_threads;
};
// The runner of a command that works on one thing at a time: every core.
inline CliRunner& cliRunner() {
    static CliRunner runner;
    return runner;
}

// The runner for one document among many coded side by side: two threads, as the corpus
// commands already keep every core busy.
inline CliRunner& pairRunner() {
    static CliRunner runner(2);
    return runner;
}
