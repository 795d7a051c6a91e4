#pragma once

#include <QElapsedTimer>
#include <QtGlobal>

#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

// How a long routine shares its thread with the program that called it and spreads its work
// over threads. The program hands one in: the window one that handles its events and keeps
// threads beside them, the command line one that uses every core. The libraries never run
// the event loop or start a thread themselves.
class WorkRunner {
public:
    virtual ~WorkRunner() = default;

    // Whether the owner of the thread takes turns during a routine (the window paints and
    // runs its timers); when it does not, a routine need not watch the clock for them.
    virtual bool takesTurns() const { return false; }

    // Gives the owner its turn now; `withoutInput` leaves the user's input for later, for
    // routines that must not see their data change under them.
    virtual void between([[maybe_unused]] bool withoutInput = false) {}

    // Runs `work` off this thread while the owner keeps its turns and returns when it is done;
    // what the work throws is thrown here. The work must not touch what the turns may touch.
    virtual void beside(const std::function<void()>& work) { work(); }

    // The number of threads parallelFor spreads its work over, 1 or more.
    virtual int threads() const { return 1; }

    // Runs `body(i)` for every i in [0, count), at once on up to threads() threads, this one
    // among them; every body runs even when one throws, and afterwards the exception of the
    // lowest i that threw is thrown here.
    virtual void parallelFor(qsizetype count, const std::function<void(qsizetype)>& body);
};

// The runner of a program without events or threads to spare: everything here, in order.
WorkRunner& serialRunner();

// Runs `make(i)` for every i in [0, count) on up to `jobs` of the runner's threads, and
// `take(i)` once make(i) is done: one take at a time, in the order of i, whatever the order
// the makes end in. At most `jobs` items are made and not yet taken at once, so what they
// hold stays that of `jobs` of them however long the walk. An exception from make(i) is
// thrown here at i's turn, after the items before it were taken; one from take(i) ends the
// walk and is thrown here. Either way no make or take runs once this returns.
void forEachInOrder(WorkRunner& runner, qsizetype count, int jobs,
                    const std::function<void(qsizetype)>& make,
                    const std::function<void(qsizetype)>& take);

// The same with each item's Result made by `make(i)` and handed to `take(i, result)`; a
// result lives from its make to its take.
template <typename Result, typename Make, typename Take>
void forEachInOrder(WorkRunner& runner, qsizetype count, int jobs, const Make& make,
                    const Take& take) {
    // No two items in flight are `slots` apart, so each has a slot of its own.
    const int slots = std::max(1, jobs);
    std::vector<std::optional<Result>> made(static_cast<size_t>(slots));
    forEachInOrder(
        runner, count, slots, [&](qsizetype i) { made[size_t(i % slots)].emplace(make(i)); },
        [&](qsizetype i) {
            std::optional<Result>& slot = made[size_t(i % slots)];
            Result result = std::move(*slot);
            slot.reset();
            take(i, std::move(result));
        });
}

// The turns a routine gives while it works on the owner's thread: one is due every
// `intervalMs` since the routine started or last gave one, and never when the runner takes
// none.
class Turns {
public:
    // Most routines give one every 30 ms; one whose every turn costs the layout some work may
    // give them less often, within what still feels immediate.
    explicit Turns(WorkRunner& runner, qint64 intervalMs = 30)
        : m_runner(runner), m_intervalMs(intervalMs), m_taken(runner.takesTurns()) {
        m_sinceLast.start();
    }

    // True when a turn is due; cheap, asked often.
    bool due() const { return m_taken && m_sinceLast.elapsed() >= m_intervalMs; }

    // Gives the owner its turn now (see WorkRunner::between).
    void take(bool withoutInput = false) {
        m_runner.between(withoutInput);
        m_sinceLast.start();
    }

private:
    WorkRunner& m_runner;
    qint64 m_intervalMs;
    bool m_taken;
    QElapsedTimer m_sinceLast;
};
