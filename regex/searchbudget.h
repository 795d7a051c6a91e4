#pragma once

#include <QtGlobal>

// PCRE2's own default step limit, and what a search may add for every unit of text ahead
// of it: a lazy group over an unclosed tag runs to the end of the text, and only runaway
// backtracking should reach the limit.
inline constexpr qint64 kBaseStepLimit = 10'000'000;
inline constexpr qint64 kStepsPerUnit = 8;

// Within a run a search first gets this step limit and, while it hits the limit, runs again
// with twice as many: the limits it hit are what it spent at least, and what it takes from
// the run's budget. Only searches above this limit repeat work, at most as much again.
inline constexpr qint64 kProbeStepLimit = 10'000;

// The search steps one run (an Auto Code, a highlighting pass, a statistics run) may spend
// in all its searches together. While a SearchBudget lives, every search on its thread
// draws from it, so thousands of matches that each stay under the per-search limit still
// end the run with the "too many steps" error. A budget made while another lives on the
// same thread does nothing: a run inside a run shares the outer one's steps.
class SearchBudget {
public:
    SearchBudget();
    ~SearchBudget();
    SearchBudget(const SearchBudget&) = delete;
    SearchBudget& operator=(const SearchBudget&) = delete;

    // The budget in force on this thread, or null outside every run.
    static SearchBudget* current();

    // Adds what a search of a whole subject of `units` UTF-16 units may spend.
    void grant(qsizetype units);

    // Steps still to spend; never negative.
    qint64 remaining() const { return m_remaining; }

    // Takes `steps` off the budget (down to zero).
    void charge(qint64 steps);

private:
    bool m_active = false;
    qint64 m_remaining = 0;
};
