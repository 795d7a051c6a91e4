#pragma once

#include <QString>
#include <QStringView>

#include <memory>

// RAII owners of PCRE2's 16-bit handles, and one match call with the fallbacks we need.
class Pcre2Program {
public:
    // Compiles `pattern` with PCRE2_DOTALL (and, when `unicode`, as UTF-16 with Unicode
    // properties for \w, \d, \s, \b and case folding, lone surrogates in the subject
    // matching nothing) and JIT-compiles it where the JIT is available; throws AppError with
    // PCRE2's message when it refuses the pattern.
    explicit Pcre2Program(const QString& pattern, bool unicode = false);
    ~Pcre2Program();
    Pcre2Program(const Pcre2Program&) = delete;
    Pcre2Program& operator=(const Pcre2Program&) = delete;

    // Searches `subject` from `offset` (0-based). Returns the number of groups set plus one,
    // or 0 when nothing matches; throws AppError when the search exceeds PCRE2's limits or,
    // within a run, what is left of the run's SearchBudget.
    // The JIT is tried first; on a JIT stack overflow the interpreter takes over.
    int match(QStringView subject, qsizetype offset);

    // Start and end (0-based, end exclusive) of group `n` of the last match; -1 when unset.
    qsizetype start(int n) const;
    qsizetype end(int n) const;

private:
    // One search with at most `steps` steps and backtracking `depth`: as match(), but
    // hitting the step limit returns PCRE2_ERROR_MATCHLIMIT instead of throwing.
    int matchWithin(QStringView subject, qsizetype offset, qint64 steps, qint64 depth);
    // Throws the AppError that explains PCRE2's error code `rc`.
    [[noreturn]] static void throwForCode(int rc);

    struct Handles;
    std::unique_ptr<Handles> m_handles;
    bool m_jit = false;
};
