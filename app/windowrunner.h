#pragma once

#include "text/workrunner.h"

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
