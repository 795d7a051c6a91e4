#pragma once

#include <QString>

#include <cstdint>

struct pcre2_real_code_16;
struct pcre2_real_match_data_16;

// A pattern compiled straight with PCRE2 and its JIT: the floor the benchmarks measure the
// program's engine against.
class RawPcre2 {
public:
    RawPcre2(const QString& pattern, uint32_t options);
    ~RawPcre2();
    RawPcre2(const RawPcre2&) = delete;
    RawPcre2& operator=(const RawPcre2&) = delete;

    // Counts the matches in `text` with the program's iteration (one unit on after an
    // empty match).
    qint64 countMatches(const QString& text) const;

private:
    pcre2_real_code_16* m_code;
    pcre2_real_match_data_16* m_data;
};
