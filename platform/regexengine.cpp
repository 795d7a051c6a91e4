/*
 * Runs one expression over a subject: it is translated and compiled on first use, then searched
 * match by match or used for replacing. The setters drop the compiled program and the current
 * match, and exec compiles again when needed. exec stores the subject and searches from its start;
 * execNext goes on from the match before. m_matched guards the position methods, which would
 * otherwise read a program that may not exist.
 */
#include "platform/regexengine.h"

#include "platform/pcre2match.h"
#include "platform/regexdialect.h"
#include "platform/regexreplace.h"

RegexEngine::RegexEngine() = default;
RegexEngine::~RegexEngine() = default;

void RegexEngine::setExpression(const QString& expression) {
    if (expression == m_expression && m_program)
        return;
    m_expression = expression;
    m_program.reset();
    m_matched = false;
}

void RegexEngine::setCaseInsensitive(bool caseInsensitive) {
    if (caseInsensitive == m_caseInsensitive)
        return;
    m_caseInsensitive = caseInsensitive;
    m_program.reset();
    m_matched = false;
}

void RegexEngine::compile() {
    if (m_program)
        return;
    const TranslatedPattern translated = translateDialect(m_expression, m_caseInsensitive);
    // Assigned only once translation and compilation succeed, so an expression that throws leaves
    // no program behind.
    m_program = std::make_unique<Pcre2Program>(translated.pattern);
    m_groupCount = translated.groupCount;
}

bool RegexEngine::exec(const QString& subject) {
    m_matched = false;
    compile();
    m_subject = subject;
    return searchFrom(0);
}

bool RegexEngine::execNext() {
    if (!m_matched)
        return false;
    const qsizetype start = m_program->start(0);
    const qsizetype end = m_program->end(0);
    // An empty match moves the search on by one character, or it would be found again for ever: at
    // 3, the next search starts at 4.
    const qsizetype next = end == start ? end + 1 : end;
    m_matched = false;
    if (next > m_subject.size())
        return false;
    return searchFrom(next);
}

bool RegexEngine::searchFrom(qsizetype offset) {
    m_matched = m_program->match(m_subject, offset) > 0;
    return m_matched;
}

// Positions are 1-based: a PCRE2 start of 0 becomes 1.
qsizetype RegexEngine::matchPos(int n) const {
    if (!m_matched || n > m_groupCount)
        return -1;
    const qsizetype start = m_program->start(n);
    return start < 0 ? -1 : start + 1;
}

qsizetype RegexEngine::matchLen(int n) const {
    if (!m_matched || n > m_groupCount)
        return -1;
    const qsizetype start = m_program->start(n);
    return start < 0 ? -1 : m_program->end(n) - start;
}

QString RegexEngine::match(int n) const {
    const qsizetype pos = matchPos(n);
    return pos < 0 ? QString() : m_subject.sliced(pos - 1, matchLen(n));
}

QString RegexEngine::replaceAll(const QString& subject, QStringView replaceTemplate,
                                qsizetype* matches) {
    qsizetype count = 0;
    if (matches)
        *matches = 0;
    if (!exec(subject))
        return subject;
    const ReplaceTemplate expansion(replaceTemplate);
    QString result;
    result.reserve(subject.size() + subject.size() / 8);
    qsizetype copied = 0;
    // Empty matches drop no text: x* on "ab", each match expanded to "-", gives "-a-b-" and a
    // count of 3.
    do {
        const qsizetype start = m_program->start(0);
        result += QStringView(subject).sliced(copied, start - copied);
        expansion.expandInto(result, *this);
        copied = m_program->end(0);
        ++count;
    } while (execNext());
    if (matches)
        *matches = count;
    result += QStringView(subject).sliced(copied);
    return result;
}
