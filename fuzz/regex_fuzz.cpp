// libFuzzer target: random expressions, subjects and templates through the whole engine.
// Input: one flag byte (bit 0: case-insensitive, bit 1: Unicode mode), then expression,
// subject and template separated by NUL bytes, each read as UTF-8.
// Oracles: every match and group lies inside the subject, matches come in order without
// overlapping (in Unicode mode never cutting a surrogate pair), replacing every match by
// itself gives the subject back, and outside Unicode mode, where the
// expression means the same in the dialect and in PCRE2 the engine finds what raw PCRE2
// finds with the same iteration.
#include "regex/regexengine.h"
#include "text/apperror.h"

#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

[[noreturn]] void fail(const char* what, const QString& detail = {}) {
    std::fprintf(stderr, "oracle failed: %s %s\n", what, detail.toUtf8().constData());
    std::abort();
}

// True when `expression` uses only what the dialect hands to PCRE2 unchanged in meaning:
// no "$" (PCRE2's matches before a final line break), no back-references, "\s", mode
// groups or comments, no escapes the dialect reads as literals, no POSIX or Cyrillic
// classes.
bool sameMeaningInPcre2(const QString& expression) {
    bool inClass = false;
    bool classFirst = false;
    for (qsizetype i = 0; i < expression.size(); ++i) {
        const char16_t c = expression[i].unicode();
        const char16_t next = i + 1 < expression.size() ? expression[i + 1].unicode() : 0;
        if (c == u'\\') {
            if (!QStringView(inClass ? u"dw" : u"dDwWbB").contains(QChar(next)))
                return false;
            ++i;
            classFirst = false;
            continue;
        }
        if (inClass) {
            if (c > 0x7F || c == u'[')
                return false;
            if (c == u'^' && classFirst && expression[i - 1] == u'[')
                continue;
            if (c == u']' && !classFirst)
                inClass = false;
            classFirst = false;
            continue;
        }
        if (c == u'$' || (c == u'(' && (next == u'?' || next == u'*')))
            return false;
        if (c == u'[') {
            inClass = true;
            classFirst = true;
        }
    }
    return true;
}

// The matches of raw PCRE2 as "pos:len" (1-based), searching on at the end of each match
// and one unit further after an empty one; nothing when PCRE2 refuses the pattern or gives
// up on the subject.
std::optional<QStringList> rawPcre2Matches(const QString& pattern, const QString& subject,
                                           bool caseless) {
    int error = 0;
    PCRE2_SIZE offset = 0;
    pcre2_code* code =
        pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.utf16()), PCRE2_SIZE(pattern.size()),
                      PCRE2_DOTALL | (caseless ? PCRE2_CASELESS : 0), &error, &offset, nullptr);
    if (!code)
        return std::nullopt;
    pcre2_match_context* context = pcre2_match_context_create(nullptr);
    pcre2_set_match_limit(context, 1'000'000);
    pcre2_set_depth_limit(context, 1'000'000);
    pcre2_set_heap_limit(context, 64 * 1024);
    pcre2_match_data* data = pcre2_match_data_create_from_pattern(code, nullptr);
    static const char16_t kEmpty[1] = {0};
    const auto text = subject.isNull() ? reinterpret_cast<PCRE2_SPTR>(kEmpty)
                                       : reinterpret_cast<PCRE2_SPTR>(subject.utf16());
    std::optional<QStringList> found = QStringList();
    PCRE2_SIZE start = 0;
    while (start <= PCRE2_SIZE(subject.size())) {
        const int rc = pcre2_match(code, text, PCRE2_SIZE(subject.size()), start, 0, data, context);
        if (rc == PCRE2_ERROR_NOMATCH)
            break;
        if (rc < 0) {
            found.reset();
            break;
        }
        const PCRE2_SIZE* ov = pcre2_get_ovector_pointer(data);
        found->append(u"%1:%2"_s.arg(ov[0] + 1).arg(ov[1] - ov[0]));
        start = ov[1] == ov[0] ? ov[1] + 1 : ov[1];
    }
    pcre2_match_data_free(data);
    pcre2_match_context_free(context);
    pcre2_code_free(code);
    return found;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    const bool caseInsensitive = data[0] & 1;
    const bool unicode = data[0] & 2;
    const QList<QByteArray> parts =
        QByteArray(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1)).split('\0');
    const auto part = [&](qsizetype i) {
        return i < parts.size() ? QString::fromUtf8(parts[i]) : QString();
    };
    const QString expression = part(0);
    const QString subject = part(1);
    RegexEngine engine;
    engine.setExpression(expression);
    engine.setCaseInsensitive(caseInsensitive);
    engine.setUnicode(unicode);
    // In Unicode mode a match never starts or ends between the halves of a pair.
    const auto insidePair = [&](qsizetype at) {
        return unicode && at > 0 && at < subject.size() && subject[at - 1].isHighSurrogate() &&
               subject[at].isLowSurrogate();
    };
    QStringList found;
    try {
        qsizetype next = 0; // 0-based: where the next match may start at the earliest
        for (bool more = engine.exec(subject); more; more = engine.execNext()) {
            const qsizetype start = engine.matchPos() - 1;
            const qsizetype end = start + engine.matchLen();
            if (start < next || end > subject.size() || end < start)
                fail("match out of order or outside the subject:",
                     u"%1..%2 (earliest %3)"_s.arg(start).arg(end).arg(next));
            if (insidePair(start) || insidePair(end))
                fail("a match cuts a surrogate pair:", u"%1..%2"_s.arg(start).arg(end));
            for (int g = 1; g <= engine.groupCount(); ++g) {
                if (engine.matchPos(g) < 0)
                    continue;
                const qsizetype from = engine.matchPos(g) - 1;
                if (from < start || from + engine.matchLen(g) > end)
                    fail("group outside its match:", u"group %1 at %2"_s.arg(g).arg(from));
            }
            found.append(u"%1:%2"_s.arg(start + 1).arg(end - start));
            next = end == start ? end + 1 : end;
        }
        qsizetype replaced = 0;
        if (engine.replaceAll(subject, u"$0", &replaced) != subject)
            fail("replacing every match by itself changed the subject");
        if (replaced != found.size())
            fail("replaceAll counted other matches than the search:",
                 u"%1 and %2"_s.arg(replaced).arg(found.size()));
        (void)engine.replaceAll(subject, part(2));
    } catch (const AppError&) {
        // A malformed expression, or one that needs too many steps: nothing to compare.
        return 0;
    }
    if (unicode || !sameMeaningInPcre2(expression))
        return 0;
    const std::optional<QStringList> raw = rawPcre2Matches(expression, subject, caseInsensitive);
    if (raw && *raw != found)
        fail("the engine and raw PCRE2 differ:",
             u"engine %1, PCRE2 %2"_s.arg(found.join(u' '), raw->join(u' ')));
    return 0;
}
