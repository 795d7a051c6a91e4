#include "regex/regexengine.h"

#include "regex/pcre2match.h"
#include "regex/regexdialect.h"
#include "regex/regexreplace.h"
#include "regex/searchbudget.h"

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

void RegexEngine::setUnicode(bool unicode) {
    if (unicode == m_unicode)
        return;
    m_unicode = unicode;
    m_program.reset();
    m_matched = false;
}

void RegexEngine::compile() {
    if (m_program)
        return;
    const TranslatedPattern translated =
        translateDialect(m_expression, m_caseInsensitive, m_unicode);
    m_program = std::make_unique<Pcre2Program>(translated.pattern, m_unicode);
    m_groupCount = translated.groupCount;
}

bool RegexEngine::exec(const QString& subject) {
    m_matched = false;
    compile();
    m_subject = subject;
    if (SearchBudget* budget = SearchBudget::current())
        budget->grant(subject.size());
    return searchFrom(0);
}

bool RegexEngine::execNext() {
    if (!m_matched)
        return false;
    const qsizetype start = m_program->start(0);
    const qsizetype end = m_program->end(0);
    qsizetype next = end == start ? end + 1 : end;
    // After an empty match before a surrogate pair, step over the whole character.
    if (m_unicode && end == start && end + 1 < m_subject.size() &&
        m_subject[end].isHighSurrogate() && m_subject[end + 1].isLowSurrogate())
        ++next;
    m_matched = false;
    if (next > m_subject.size())
        return false;
    return searchFrom(next);
}

bool RegexEngine::execPos(qsizetype pos) {
    m_matched = false;
    if (!m_program || pos < 1 || pos > m_subject.size() + 1)
        return false;
    return searchFrom(pos - 1);
}

bool RegexEngine::searchFrom(qsizetype offset) {
    m_matched = m_program->match(m_subject, offset) > 0;
    return m_matched;
}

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
    return matchView(n).toString();
}

QStringView RegexEngine::matchView(int n) const {
    const qsizetype pos = matchPos(n);
    return pos < 0 ? QStringView() : QStringView(m_subject).sliced(pos - 1, matchLen(n));
}

QString RegexEngine::replaceAll(const QString& subject, QStringView replaceTemplate,
                                qsizetype* matches) {
    QString result;
    return replaceAllInto(subject, replaceTemplate, result, matches) ? result : subject;
}

bool RegexEngine::replaceAllInto(const QString& subject, QStringView replaceTemplate, QString& out,
                                 qsizetype* matches) {
    if (matches)
        *matches = 0;
    if (!exec(subject))
        return false;
    const ReplaceTemplate expansion(replaceTemplate);
    const auto group = [this](int n) { return matchView(n); };
    // A first pass sizes the result exactly: growing a string of many megabytes step by
    // step costs more than searching the text twice.
    qsizetype size = subject.size();
    qsizetype count = 0;
    do {
        size += expansion.expandedSize(group) - matchLen();
        ++count;
    } while (execNext());

    out.resize(0);
    out.reserve(size);
    qsizetype copied = 0;
    for (bool found = exec(subject); found; found = execNext()) {
        out += QStringView(subject).sliced(copied, m_program->start(0) - copied);
        expansion.expandInto(out, group);
        copied = m_program->end(0);
    }
    out += QStringView(subject).sliced(copied);
    if (matches)
        *matches = count;
    return true;
}
