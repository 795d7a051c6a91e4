#pragma once

#include <QPointer>
#include <QWidget>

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

// Disables a window for a command's run and enables it again on every path.
class WindowDisabled {
public:
    explicit WindowDisabled(QWidget* window) : m_window(window) { m_window->setEnabled(false); }
    ~WindowDisabled() { m_window->setEnabled(true); }
    WindowDisabled(const WindowDisabled&) = delete;
    WindowDisabled& operator=(const WindowDisabled&) = delete;

private:
    QWidget* m_window;
};
