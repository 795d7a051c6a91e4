#include "text/workrunner.h"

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

WorkRunner& serialRunner() {
    static WorkRunner runner;
    return runner;
}
