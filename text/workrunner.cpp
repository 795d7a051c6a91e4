#include "text/workrunner.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <utility>
#include <vector>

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

void forEachInOrder(WorkRunner& runner, qsizetype count, int jobs,
                    const std::function<void(qsizetype)>& make,
                    const std::function<void(qsizetype)>& take) {
    const int slots = std::max(1, jobs);
    struct Slot {
        bool ready = false;
        std::exception_ptr failure;
    };
    std::vector<Slot> made(static_cast<size_t>(slots));
    std::mutex lock;
    std::condition_variable taken;
    qsizetype next = 0;      // the next item to make
    qsizetype nextTaken = 0; // the next item to take
    bool taking = false;     // a share is taking the items that are ready
    std::exception_ptr failure;
    // Each share makes the next item when it has room, then takes what is ready in order
    // unless another share is doing that already, so that no share waits on a slow take but
    // one that has no room.
    runner.parallelFor(
        std::clamp<qsizetype>(slots, 1, std::max<qsizetype>(count, 1)), [&](qsizetype) {
            for (;;) {
                qsizetype i = 0;
                {
                    std::unique_lock hold(lock);
                    taken.wait(
                        hold, [&] { return failure || next == count || next < nextTaken + slots; });
                    if (failure || next == count)
                        return;
                    i = next++;
                }
                std::exception_ptr failed;
                try {
                    make(i);
                } catch (...) {
                    failed = std::current_exception();
                }
                std::unique_lock hold(lock);
                made[size_t(i % slots)] = {true, failed};
                if (taking)
                    continue;
                taking = true;
                while (!failure && nextTaken < count && made[size_t(nextTaken % slots)].ready) {
                    Slot slot = std::exchange(made[size_t(nextTaken % slots)], {});
                    if (slot.failure) {
                        failure = slot.failure;
                        break;
                    }
                    hold.unlock();
                    try {
                        take(nextTaken);
                    } catch (...) {
                        hold.lock();
                        failure = std::current_exception();
                        break;
                    }
                    hold.lock();
                    ++nextTaken;
                    taken.notify_all();
                }
                taking = false;
                taken.notify_all();
            }
        });
    if (failure)
        std::rethrow_exception(failure);
}

WorkRunner& serialRunner() {
    static WorkRunner runner;
    return runner;
}
