/*
 * Compiles a pattern once for the JIT, then counts matches by calling the JIT matcher directly,
 * reusing one match data block for each search.
 */
#include "bench/rawpcre2.h"

// Must precede the header: it maps the generic PCRE2 names to the 16-bit library, which fits
// QString's UTF-16 units.
#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

RawPcre2::RawPcre2(const QString& pattern, uint32_t options) {
    int error = 0;
    PCRE2_SIZE offset = 0;
    m_code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.utf16()),
                           PCRE2_SIZE(pattern.size()), options, &error, &offset, nullptr);
    pcre2_jit_compile(m_code, PCRE2_JIT_COMPLETE);
    m_data = pcre2_match_data_create_from_pattern(m_code, nullptr);
}

RawPcre2::~RawPcre2() {
    pcre2_match_data_free(m_data);
    pcre2_code_free(m_code);
}

qint64 RawPcre2::countMatches(const QString& text) const {
    const auto subject = reinterpret_cast<PCRE2_SPTR>(text.utf16());
    const auto length = PCRE2_SIZE(text.size());
    qint64 count = 0;
    PCRE2_SIZE start = 0;
    while (start <= length &&
           pcre2_jit_match(m_code, subject, length, start, 0, m_data, nullptr) > 0) {
        const PCRE2_SIZE* ov = pcre2_get_ovector_pointer(m_data);
        // An empty match at 3 resumes at 4, as resuming at 3 would find it forever.
        start = ov[1] == ov[0] ? ov[1] + 1 : ov[1];
        ++count;
    }
    return count;
}
