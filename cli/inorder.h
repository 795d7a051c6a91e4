#pragma once

#include <QThreadPool>

#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <optional>

// Runs `make(i)` for every i in [0, count) on up to `jobs` threads and hands each result to
// `take(i, result)` on the calling thread, in the order of i whatever the order they finish
// in. At most `jobs` results exist at once (being made or waiting for their turn), so memory
// stays that of `jobs` items whatever `count` is; one job runs everything on the calling
// thread. An exception from `make(i)` is thrown from here at i's turn, after the items before
// it were taken; one from `take` ends the run. Either way the threads are done on return.
template <typename Result, typename Make, typename Take>
void forEachInOrder(qsizetype count, int jobs, const Make& make, const Take& take) {
    if (jobs <= 1) {
        for (qsizetype i = 0; i < count; ++i)
            take(i, make(i));
        return;
    }
    struct Slot {
        std::optional<Result> result;
        std::exception_ptr error;
        bool ready = false;
    };
    std::mutex mutex;
    std::condition_variable readied;
    std::deque<Slot> slots; // of the items from `next` on; a deque keeps them in place
    // Declared last, so that it waits for its threads before the slots go.
    QThreadPool pool;
    pool.setMaxThreadCount(jobs);
    qsizetype started = 0;
    for (qsizetype next = 0; next < count; ++next) {
        for (; started < count && started - next < jobs; ++started) {
            Slot* slot = nullptr;
            {
                const std::lock_guard lock(mutex);
                slot = &slots.emplace_back();
            }
            pool.start([&make, &mutex, &readied, slot, i = started] {
                std::optional<Result> result;
                std::exception_ptr error;
                try {
                    result.emplace(make(i));
                } catch (...) {
                    error = std::current_exception();
                }
                {
                    const std::lock_guard lock(mutex);
                    slot->result = std::move(result);
                    slot->error = error;
                    slot->ready = true;
                }
                readied.notify_all();
            });
        }
        Slot slot;
        {
            std::unique_lock lock(mutex);
            readied.wait(lock, [&slots] { return slots.front().ready; });
            slot = std::move(slots.front());
            slots.pop_front();
        }
        if (slot.error)
            std::rethrow_exception(slot.error);
        take(next, std::move(*slot.result));
    }
}
