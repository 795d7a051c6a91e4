#pragma once

#include <QElapsedTimer>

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

    // Processes them now.
    void process();

private:
    static constexpr qint64 kIntervalMs = 30;
    qint64 m_intervalMs;
    QElapsedTimer m_sinceLast;
};
