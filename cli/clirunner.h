#pragma once

#include "cli/inorder.h"

#include "text/workrunner.h"

#include <QThread>

#include <algorithm>
#include <exception>

// The command line's runner: no events to handle, so work beside runs here, and parallelFor
// spreads its bodies over threads as forEachInOrder does the documents.
class CliRunner final : public WorkRunner {
public:
    // On `threads` threads; 0: one per core.
    explicit CliRunner(int threads = 0)
        : m_threads(threads > 0 ? threads : std::max(1, QThread::idealThreadCount())) {}

    int threads() const override { return m_threads; }

    void parallelFor(qsizetype count, const std::function<void(qsizetype)>& body) override {
        // forEachInOrder ends at the first failure in order: each body's own is kept instead,
        // so that every body runs.
        std::exception_ptr first;
        forEachInOrder<std::exception_ptr>(
            count, int(std::min<qsizetype>(count, m_threads)),
            [&body](qsizetype i) {
                try {
                    body(i);
                } catch (...) {
                    return std::current_exception();
                }
                return std::exception_ptr();
            },
            [&first](qsizetype, std::exception_ptr&& failure) {
                if (failure && !first)
                    first = failure;
            });
        if (first)
            std::rethrow_exception(first);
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
