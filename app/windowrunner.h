#pragma once

#include "text/workrunner.h"

#include <QDeadlineTimer>
#include <QObject>
#include <QThread>

#include <atomic>
#include <exception>
#include <functional>
#include <memory>

// The window's runner: the one place that handles the window's events during a long routine
// and keeps threads beside it. A routine on the window's thread gives it turns, in which the
// events are handled; work beside the window runs on another thread while the events go on.
// Each call starts threads of its own, which end with it (what they allocated goes back
// with them).
class WindowRunner final : public WorkRunner {
public:
    WindowRunner();
    ~WindowRunner() override;
    WindowRunner(const WindowRunner&) = delete;
    WindowRunner& operator=(const WindowRunner&) = delete;

    bool takesTurns() const override { return true; }
    void between(bool withoutInput = false) override;
    // The events but the user's input are handled meanwhile: the caller's routine owns its
    // data until the work is done.
    void beside(const std::function<void()>& work) override;
    int threads() const override { return m_threads; }
    void parallelFor(qsizetype count, const std::function<void(qsizetype)>& body) override;

private:
    int m_threads;
};

// Work that runs on a thread of its own while the window goes on as usual, input included:
// counting a project's documents, searching them. It reports through queued calls to the
// window's objects; `cancelled` tells it to stop early. What it throws is kept and handed to
// the window's thread once it has ended (see failed). Destroying it cancels the work and
// waits a moment for it to end; work that is still running then (a read that does not
// return) is let go to end by itself, so that it never holds up the window (see
// leftoversEnded).
class BackgroundWork : public QObject {
    Q_OBJECT

public:
    using Work = std::function<void(const std::atomic<bool>& cancelled)>;
    explicit BackgroundWork(Work work, QObject* parent = nullptr);
    ~BackgroundWork() override;

    void start();
    void cancel();
    bool isRunning() const;
    // Whether the work has ended by throwing; asked on the window's thread once finished.
    bool hasFailed() const { return m_failure != nullptr; }

    // Whether every work let go while still running has ended by `deadline`; waits for them
    // until then. The window asks before it takes down what such work reports to.
    static bool leftoversEnded(QDeadlineTimer deadline);

Q_SIGNALS:
    // On the window's thread, once the work has ended (also when cancelled).
    void finished();
    // On the window's thread, after finished, when the work ended by throwing `failure`.
    void failed(const std::exception_ptr& failure);

private:
    struct State;
    std::shared_ptr<State> m_state; // shared with the thread, which may outlive this
    std::unique_ptr<QThread> m_thread;
    std::exception_ptr m_failure;
};
