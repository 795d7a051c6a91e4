#pragma once

// A program run as a user runs it, in a child process of its own, so that its peak memory
// (the kernel's maximum resident set of the child) is that run's alone.

#include <QStringList>

#include <sys/types.h>

#include <chrono>

struct ChildRun {
    double seconds = 0;
    double cpuSeconds = 0; // user and system time of all its threads
    double peakMegabytes = 0;
};

// Starts `args` (the program first) with its standard output thrown away; throws
// std::runtime_error when it cannot be started.
pid_t startChild(const QStringList& args);

// Waits for a child started at `start`; its time counts until it ends. Throws
// std::runtime_error when it fails.
ChildRun finishChild(pid_t child, std::chrono::steady_clock::time_point start);

// Starts `args` and waits for it.
ChildRun runChild(const QStringList& args);
