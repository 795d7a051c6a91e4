#pragma once

#include <QElapsedTimer>

#include <functional>

// Lets the application handle its pending events (painting, timers, input) during a long
// run on the user-interface thread, at most about every 30 ms however often it is asked.
class PendingEvents {
public:
    // Every `intervalMs` at most; a run whose every pass costs the layout some work may ask
    // less often, within what still feels immediate.
    explicit PendingEvents(qint64 intervalMs = kIntervalMs) : m_intervalMs(intervalMs) {
        m_sinceLast.start();
    }

    // True when the events are due to be processed.
    bool due() const { return m_sinceLast.elapsed() >= m_intervalMs; }

    // Processes them now; `withoutInput` leaves the user's input for later, for runs that
    // read the document and must not see it change.
    void process(bool withoutInput = false);

private:
    static constexpr qint64 kIntervalMs = 30;
    qint64 m_intervalMs;
    QElapsedTimer m_sinceLast;
};

// Runs `work` on a thread of its own while this thread goes on handling its events (the
// window repaints and its timers run), and returns when the work is done; an exception of the
// work is thrown again here. Without an application, the work runs here and now. The work
// must not touch what the events may touch.
void runBesideEvents(const std::function<void()>& work);
