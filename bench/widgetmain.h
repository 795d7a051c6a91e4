#pragma once

#include <functional>

// The main of a benchmark program that needs widgets: an application on the offscreen
// platform (unless QT_QPA_PLATFORM names another), the benchmarks, then `beforeExit`, where
// the program drops its widgets, which must go before the application.
int runWidgetBenchmarks(int argc, char* argv[], const std::function<void()>& beforeExit = {});
