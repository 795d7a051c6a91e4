#include "coding/codematcher.h"

#include "text/lines.h"
#include "text/literalfinder.h"

#include <algorithm>
#include <vector>

bool isCaseSensitiveSwitch(QStringView regExprCase) {
    // Only A-Z fold, so a Turkish dotted I or a full-width letter never says "true".
    if (regExprCase.size() != 4)
        return false;
    const QLatin1StringView word("true");
    for (qsizetype i = 0; i < 4; ++i) {
        char16_t c = regExprCase[i].unicode();
        if (c >= u'A' && c <= u'Z')
            c = char16_t(c - u'A' + u'a');
        if (c != char16_t(word[i].unicode()))
            return false;
    }
    return true;
}

bool isUnicodeSwitch(QStringView regExprUnicode) {
    return isCaseSensitiveSwitch(regExprUnicode); // the same "true"
}

namespace {

// Tags are short: comparing in line beats a call into Qt for each of the many codes tried.
bool sameUnits(const QChar* a, QStringView b) {
    return std::equal(b.begin(), b.end(), a);
}

bool endsAt(QStringView text, qsizetype at, QStringView tag) {
    return at >= tag.size() && sameUnits(text.data() + at - tag.size(), tag);
}

bool startsAt(QStringView text, qsizetype at, QStringView tag) {
    return text.size() - at >= tag.size() && sameUnits(text.data() + at, tag);
}

// True when `at` falls between the CR and the LF of a line break.
bool splitsLineBreak(QStringView text, qsizetype at) {
    return at > 0 && at < text.size() && text[at - 1] == u'\r' && text[at] == u'\n';
}

} // namespace

CodeForm::CodeForm(const TTagInfo& tag) : before(tag.BeginTag), after(tag.EndTag) {}

TextSpans findTagSpans(const QList<CodeForm>& forms, const QString& text) {
    std::vector<QStringView> tags;
    for (const CodeForm& form : forms) {
        tags.push_back(form.before);
        tags.push_back(form.after);
    }
    // At every place where a tag begins the longest there, overlapping ones included; tags
    // that overlap give one span.
    const LiteralFinder finder(tags);
    TextSpans spans;
    for (qsizetype at = finder.nextCandidate(text, 0); at < text.size();
         at = finder.nextCandidate(text, at + 1)) {
        const qsizetype tag = finder.longestAt(text, at);
        if (tag < 0)
            continue;
        const TextRange next{at, at + finder.length(tag)};
        if (!spans.empty() && next.from < spans.back().to)
            spans.back().to = std::max(spans.back().to, next.to);
        else
            spans.push_back(next);
    }
    return spans;
}

CodeMatcher::CodeMatcher(const TTagArray& tags, const QList<CodeForm>& forms, qsizetype index)
    : m_form(forms[index]), m_forms(forms), m_index(index) {
    const TTagInfo& tag = tags[index];
    m_active = !isBlank(tag.RegExpr);
    m_engine.setExpression(tag.RegExpr);
    m_engine.setCaseInsensitive(!isCaseSensitiveSwitch(tag.RegExprCase));
    m_engine.setUnicode(isUnicodeSwitch(tag.RegExprUnicode));
}

void CodeMatcher::start(const QString& text, const TextSpans& spans) {
    m_text = &text;
    m_spans = &spans;
    m_first = true;
    m_pos = 0;
    m_span = 0;
    m_start = m_end = -1;
    m_skipped = 0;
    findOwnSegments();
}

void CodeMatcher::findOwnSegments() {
    m_segments.clear();
    m_segment = 0;
    const QStringView before = m_form.before;
    const QStringView after = m_form.after;
    if (before.isEmpty() || after.isEmpty())
        return;
    // The statistics' pairing: a begin tag with the nearest end tag after it; begin tags
    // in between belong to the segment's text.
    const QStringView text(*m_text);
    qsizetype open = -1;
    for (const TextRange& span : *m_spans) {
        const QStringView tag = text.sliced(span.from, span.to - span.from);
        if (open < 0) {
            if (tag == before)
                open = span.to;
        } else if (tag == after) {
            m_segments.push_back({open, span.from});
            open = -1;
        }
    }
}

bool CodeMatcher::insideOwnSegment(qsizetype start, qsizetype end) {
    // Matches come with growing starts, so the segments are walked once.
    const qsizetype count = qsizetype(m_segments.size());
    while (m_segment < count && m_segments[m_segment].to <= start)
        ++m_segment;
    return m_segment < count && m_segments[m_segment].from <= start &&
           end <= m_segments[m_segment].to;
}

bool CodeMatcher::next() {
    if (!m_active || !m_text)
        return false;
    const TextSpans& spans = *m_spans;
    const qsizetype count = qsizetype(spans.size());
    for (;;) {
        bool found = false;
        if (m_first) {
            m_first = false;
            found = m_engine.exec(*m_text);
        } else {
            while (m_span < count && spans[m_span].to <= m_pos)
                ++m_span;
            // No match may start inside a tag: the search goes on from the tag's end.
            if (m_span < count && spans[m_span].from < m_pos)
                m_pos = spans[m_span].to;
            if (m_pos > m_text->size())
                return false;
            found = m_engine.execPos(m_pos + 1);
        }
        if (!found)
            return false;
        const auto [start, end] = matchRange(m_engine);
        while (m_span < count && spans[m_span].to <= start)
            ++m_span;
        // The first tag that ends after the match's start: the match overlaps it when it
        // begins before the match ends (an empty match: when the match stands inside it).
        if (m_span < count && spans[m_span].from < end) {
            m_pos = start + 1;
            continue;
        }
        m_pos = end > start ? end : end + 1;
        // A tag between CR and LF would split the line break in two; the search still goes
        // on after the whole match.
        const qsizetype from = splitsLineBreak(*m_text, start) ? start + 1 : start;
        const qsizetype to = end > from && splitsLineBreak(*m_text, end) ? end - 1 : end;
        if (to <= from) {
            // An empty segment codes nothing, and an expression that matches everywhere
            // would write millions of them.
            ++m_skipped;
            continue;
        }
        if (isSegment(from, to) || insideOwnSegment(from, to))
            continue;
        m_start = from;
        m_end = to;
        return true;
    }
}

bool CodeMatcher::isSegment(qsizetype start, qsizetype end) const {
    const QStringView before = m_form.before;
    const QStringView after = m_form.after;
    if (before.isEmpty() && after.isEmpty())
        return false; // wrapping changes nothing, and counts as it always did
    // Every tag is a span: without one ending at the start (or starting at the end) there is
    // no tag right before (or after) the match.
    const TextSpans& spans = *m_spans;
    if (!before.isEmpty() && (m_span == 0 || spans[m_span - 1].to != start))
        return false;
    if (!after.isEmpty() && (m_span >= qsizetype(spans.size()) || spans[m_span].from != end))
        return false;
    const QStringView text(*m_text);
    qsizetype from = start;
    qsizetype to = end;
    for (;;) {
        if (endsAt(text, from, before) && startsAt(text, to, after))
            return true;
        // Another code's tags that wrap this stretch exactly.
        const auto wrapper =
            std::find_if(m_forms.begin(), m_forms.end(), [&](const CodeForm& other) {
                return &other != &m_forms[m_index] &&
                       !(other.before.isEmpty() && other.after.isEmpty()) &&
                       endsAt(text, from, other.before) && startsAt(text, to, other.after);
            });
        if (wrapper == m_forms.end())
            return false;
        from -= wrapper->before.size();
        to += wrapper->after.size();
    }
}
