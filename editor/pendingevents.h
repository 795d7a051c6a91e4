#pragma once

#include <QElapsedTimer>

// Lets the application handle its pending events (painting, timers, input) during a long
// run on the user-interface thread, at most about every 30 ms however often it is asked.
class PendingEvents {
public:
    PendingEvents() { m_sinceLast.start(); }

    // True when the events are due to be processed.
    bool due() const { return m_sinceLast.elapsed() >= kIntervalMs; }

    // Processes them now.
    void process();

private:
    static constexpr qint64 kIntervalMs = 30;
    QElapsedTimer m_sinceLast;
};
