#pragma once

#include <QPointer>

class QProgressBar;
class QStatusBar;
class QTimer;

// Shows that a command is working: a busy cursor at once and, once it has run for half a
// second, a moving bar at the end of the status bar. Both go when this ends.
class BusyIndicator {
public:
    explicit BusyIndicator(QStatusBar* status);
    ~BusyIndicator();
    BusyIndicator(const BusyIndicator&) = delete;
    BusyIndicator& operator=(const BusyIndicator&) = delete;

private:
    QPointer<QStatusBar> m_status;
    QPointer<QProgressBar> m_bar;
    QTimer* m_delay;
};
