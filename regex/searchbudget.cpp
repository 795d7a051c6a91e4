#include "regex/searchbudget.h"

namespace {

thread_local SearchBudget* t_current = nullptr;

} // namespace

SearchBudget::SearchBudget() : m_remaining(kBaseStepLimit) {
    if (t_current)
        return;
    t_current = this;
    m_active = true;
}

SearchBudget::~SearchBudget() {
    if (m_active)
        t_current = nullptr;
}

SearchBudget* SearchBudget::current() {
    return t_current;
}

void SearchBudget::grant(qsizetype units) {
    m_remaining += kStepsPerUnit * qint64(units);
}

void SearchBudget::charge(qint64 steps) {
    m_remaining = qMax<qint64>(0, m_remaining - steps);
}
