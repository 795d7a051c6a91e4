#include "regex/pcre2match.h"

#include "regex/searchbudget.h"
#include "text/apperror.h"

#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

#include <limits>

using namespace Qt::StringLiterals;

namespace {

// A lazy group over a segment of several megabytes needs tens of MB of JIT stack.
constexpr size_t kJitStackStart = 32 * 1024;
constexpr size_t kJitStackMax = 64 * 1024 * 1024;

// The interpreter keeps its backtracking frames on the heap; a group repeated over several
// million characters needs hundreds of MB, and more than this is better an error.
constexpr uint32_t kHeapLimitKiB = 1024 * 1024;

QString pcre2Message(int code) {
    PCRE2_UCHAR buffer[256];
    const int length = pcre2_get_error_message(code, buffer, sizeof buffer / sizeof buffer[0]);
    return length > 0 ? QString::fromUtf16(reinterpret_cast<const char16_t*>(buffer), length)
                      : u"unknown error %1"_s.arg(code);
}

template <typename T, void (*Free)(T*)> struct Deleter {
    void operator()(T* p) const { Free(p); }
};

template <typename T, void (*Free)(T*)> using Owned = std::unique_ptr<T, Deleter<T, Free>>;

// One JIT stack per thread serves every program: a search never runs inside another on
// one thread, and mapping 64 MB for each of many short-lived programs shows in the
// statistics of a large document.
pcre2_jit_stack* threadJitStack() {
    thread_local const Owned<pcre2_jit_stack, pcre2_jit_stack_free> stack(
        pcre2_jit_stack_create(kJitStackStart, kJitStackMax, nullptr));
    return stack.get();
}

} // namespace

struct Pcre2Program::Handles {
    Owned<pcre2_code, pcre2_code_free> code;
    Owned<pcre2_match_data, pcre2_match_data_free> matchData;
    Owned<pcre2_match_context, pcre2_match_context_free> context;
    int lastCount = 0;
};

Pcre2Program::Pcre2Program(const QString& pattern, bool unicode)
    : m_handles(std::make_unique<Handles>()) {
    int errorCode = 0;
    PCRE2_SIZE errorOffset = 0;
    const uint32_t options =
        PCRE2_DOTALL | (unicode ? PCRE2_UTF | PCRE2_UCP | PCRE2_MATCH_INVALID_UTF : 0);
    m_handles->code.reset(pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.utf16()),
                                        PCRE2_SIZE(pattern.size()), options, &errorCode,
                                        &errorOffset, nullptr));
    if (!m_handles->code)
        throw AppError(pcre2Message(errorCode) + u" (pos 1)"_s);
    m_handles->matchData.reset(
        pcre2_match_data_create_from_pattern(m_handles->code.get(), nullptr));
    m_handles->context.reset(pcre2_match_context_create(nullptr));
    if (!m_handles->matchData || !m_handles->context)
        throw AppError(u"Out of memory for the regular expression"_s);
    pcre2_set_heap_limit(m_handles->context.get(), kHeapLimitKiB);
    m_jit = pcre2_jit_compile(m_handles->code.get(), PCRE2_JIT_COMPLETE) == 0;
    if (m_jit) {
        if (pcre2_jit_stack* stack = threadJitStack())
            pcre2_jit_stack_assign(m_handles->context.get(), nullptr, stack);
        else
            m_jit = false;
    }
}

Pcre2Program::~Pcre2Program() = default;

int Pcre2Program::match(QStringView subject, qsizetype offset) {
    const auto length = PCRE2_SIZE(subject.size());
    const auto start = PCRE2_SIZE(offset);
    // A lazy group over an unclosed tag runs to the end of the text: the step limit grows
    // with the text still to search, so that only runaway backtracking reaches it.
    qint64 limit = qMin<qint64>(kBaseStepLimit + kStepsPerUnit * qint64(length - start),
                                std::numeric_limits<uint32_t>::max());
    SearchBudget* budget = SearchBudget::current();
    if (!budget) {
        const int rc = matchWithin(subject, offset, limit, limit);
        if (rc == PCRE2_ERROR_MATCHLIMIT)
            throwForCode(rc);
        return rc;
    }
    // Within a run, a search that hits a small limit runs again with twice as many steps,
    // and the run pays for the limits it hit.
    limit = qMin(limit, budget->remaining());
    qint64 probe = qMin(kProbeStepLimit, limit);
    for (;;) {
        const int rc = matchWithin(subject, offset, probe, limit);
        if (rc != PCRE2_ERROR_MATCHLIMIT)
            return rc;
        budget->charge(probe);
        if (probe >= limit)
            throwForCode(rc);
        probe = qMin(2 * probe, limit);
    }
}

int Pcre2Program::matchWithin(QStringView subject, qsizetype offset, qint64 steps, qint64 depth) {
    const auto code = m_handles->code.get();
    // A null string has no data pointer, and the JIT's look-behind code reads before it.
    static const char16_t kEmpty[1] = {0};
    const auto text = reinterpret_cast<PCRE2_SPTR>(subject.isNull() ? kEmpty : subject.utf16());
    const auto length = PCRE2_SIZE(subject.size());
    const auto start = PCRE2_SIZE(offset);
    pcre2_set_match_limit(m_handles->context.get(), uint32_t(steps));
    pcre2_set_depth_limit(m_handles->context.get(), uint32_t(depth));
    // pcre2_jit_match skips pcre2_match's argument checks, which show on 100,000 short
    // matches. Without the JIT, or when its stack runs out, the interpreter searches.
    int rc = PCRE2_ERROR_JIT_STACKLIMIT;
    if (m_jit)
        rc = pcre2_jit_match(code, text, length, start, 0, m_handles->matchData.get(),
                             m_handles->context.get());
    if (rc == PCRE2_ERROR_JIT_STACKLIMIT)
        rc = pcre2_match(code, text, length, start, PCRE2_NO_JIT, m_handles->matchData.get(),
                         m_handles->context.get());
    if (rc == PCRE2_ERROR_NOMATCH) {
        m_handles->lastCount = 0;
        return 0;
    }
    if (rc < 0) {
        m_handles->lastCount = 0;
        // Hitting the step limit is for the caller to judge: a probe of a run may try again.
        if (rc != PCRE2_ERROR_MATCHLIMIT)
            throwForCode(rc);
        return rc;
    }
    m_handles->lastCount = rc;
    return rc;
}

void Pcre2Program::throwForCode(int rc) {
    if (rc == PCRE2_ERROR_MATCHLIMIT || rc == PCRE2_ERROR_DEPTHLIMIT)
        throw AppError(u"The regular expression needs too many steps on this text; "
                       u"simplify it (for example avoid nested repeats)"_s);
    if (rc == PCRE2_ERROR_HEAPLIMIT || rc == PCRE2_ERROR_NOMEMORY)
        throw AppError(u"The regular expression needs too much memory on this text; "
                       u"simplify it (for example use .*? instead of (.|\\n)*?)"_s);
    throw AppError(u"The regular expression failed: "_s + pcre2Message(rc));
}

qsizetype Pcre2Program::start(int n) const {
    if (n < 0 || n >= m_handles->lastCount)
        return -1;
    const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(m_handles->matchData.get());
    return ovector[2 * n] == PCRE2_UNSET ? -1 : qsizetype(ovector[2 * n]);
}

qsizetype Pcre2Program::end(int n) const {
    if (n < 0 || n >= m_handles->lastCount)
        return -1;
    const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(m_handles->matchData.get());
    return ovector[2 * n + 1] == PCRE2_UNSET ? -1 : qsizetype(ovector[2 * n + 1]);
}
