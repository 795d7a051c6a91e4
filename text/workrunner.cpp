#include "text/workrunner.h"

#include <algorithm>
#include <atomic>
#include <exception>

void WorkRunner::parallelFor(qsizetype count, const std::function<void(qsizetype)>& body) {
    std::exception_ptr first;
    for (qsizetype i = 0; i < count; ++i) {
        try {
            body(i);
        } catch (...) {
            if (!first)
                first = std::current_exception();
        }
    }
    if (first)
        std::rethrow_exception(first);
}

void forEachOnShares(WorkRunner& runner, qsizetype count, int shares,
                     const std::function<void(qsizetype)>& body) {
    std::atomic<qsizetype> next = 0;
    runner.parallelFor(std::clamp<qsizetype>(shares, 1, std::max<qsizetype>(count, 1)),
                       [&](qsizetype) {
                           for (qsizetype i; (i = next++) < count;)
                               body(i);
                       });
}

WorkRunner& serialRunner() {
    static WorkRunner runner;
    return runner;
}
