#pragma once

#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>

// The longest time between two passes of the event loop while it lives: a timer that fires
// whenever events are handled notes how long it has been since the last time.
class EventGaps {
public:
    EventGaps() {
        m_timer.setInterval(1);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { note(); });
        m_sinceLast.start();
        m_timer.start();
    }
    qint64 longest() {
        note();
        return m_longest;
    }

private:
    void note() { m_longest = std::max(m_longest, m_sinceLast.restart()); }

    QTimer m_timer;
    QElapsedTimer m_sinceLast;
    qint64 m_longest = 0;
};
