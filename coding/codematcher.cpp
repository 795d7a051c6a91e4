#include "coding/codematcher.h"

#include "text/lines.h"

#include <algorithm>
#include <functional>
#include <unordered_set>
#include <vector>

using namespace Qt::StringLiterals;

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

using Piece = ReplaceTemplate::Piece;

// `text` as literal text of the expression dialect: ASCII punctuation escaped, the rest as is.
void appendEscaped(QString& pattern, QStringView text) {
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        const bool punctuation = (u >= 0x21 && u <= 0x2F) || (u >= 0x3A && u <= 0x40) ||
                                 (u >= 0x5B && u <= 0x60) || (u >= 0x7B && u <= 0x7E);
        if (punctuation)
            pattern += u'\\';
        pattern += c;
    }
}

// The pieces [from, to) as an expression that finds them in a text: literal runs as they
// are, a group between them as the shortest anything. Empty when no literal run is left.
QString tagExpression(const QList<Piece>& pieces, qsizetype from, qsizetype to) {
    while (from < to && pieces[from].group >= 0)
        ++from;
    while (to > from && pieces[to - 1].group >= 0)
        --to;
    QString pattern;
    for (qsizetype i = from; i < to; ++i) {
        if (pieces[i].group >= 0)
            pattern += u".*?"_s;
        else
            appendEscaped(pattern, pieces[i].literal);
    }
    return pattern;
}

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

// The tags are literal text: a "$" or "\" in them is written as it stands, and "${0}" keeps
// an end tag that starts with a digit from joining the match's number.
CodeForm::CodeForm(const TTagInfo& tag)
    : replace(QString(literalTemplate(tag.BeginTag) + u"${0}"_s + literalTemplate(tag.EndTag))) {
    const qsizetype matchAt = literalTemplate(tag.BeginTag).size();
    const QList<Piece>& pieces = replace.pieces();
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        if (pieces[i].group == 0 && pieces[i].from == matchAt)
            matchPiece = i;
    }
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        if (i == matchPiece)
            continue;
        if (pieces[i].group >= 0) {
            constant = false;
            continue;
        }
        (matchPiece < 0 || i < matchPiece ? before : after) += pieces[i].literal;
    }
    if (!constant) {
        before.clear();
        after.clear();
    }
}

namespace {

struct ViewHash {
    size_t operator()(QStringView view) const { return qHash(view); }
};

// Every occurrence of the literal tags in `text`, in order; at one place the longest.
// A hashed look-up for each length at the places where a tag may begin: an alternation of
// thousands of tags would outgrow what PCRE2 compiles.
TextSpans findLiteralTags(const QStringList& literals, QStringView text) {
    TextSpans found;
    if (literals.isEmpty())
        return found;
    std::unordered_set<QStringView, ViewHash> tags;
    // For each length, the units a tag of that length ends with: most places are passed
    // over on a unit compare before any hashing.
    std::vector<std::pair<qsizetype, QString>> lengths;
    QString firsts;
    for (const QString& literal : literals) {
        tags.insert(literal);
        auto same = std::find_if(lengths.begin(), lengths.end(),
                                 [&](const auto& entry) { return entry.first == literal.size(); });
        if (same == lengths.end())
            same = lengths.insert(lengths.end(), {literal.size(), QString()});
        if (!same->second.contains(literal.back()))
            same->second += literal.back();
        if (!firsts.contains(literal.front()))
            firsts += literal.front();
    }
    std::sort(lengths.begin(), lengths.end(),
              [](const auto& a, const auto& b) { return a.first > b.first; });
    const auto tagAt = [&](qsizetype i) {
        for (const auto& [length, lasts] : lengths) {
            if (length <= text.size() - i && lasts.contains(text[i + length - 1]) &&
                tags.count(text.sliced(i, length))) {
                found.push_back({i, i + length});
                return;
            }
        }
    };
    if (firsts.size() == 1) {
        // Tags that all begin alike ("<"): the places are found by Qt's vectorised search.
        for (qsizetype i = text.indexOf(firsts.front()); i >= 0;
             i = text.indexOf(firsts.front(), i + 1))
            tagAt(i);
    } else {
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (firsts.contains(text[i]))
                tagAt(i);
        }
    }
    return found;
}

// Every occurrence of the tags holding groups, in order; at one place the first that fits.
TextSpans findPatternTags(const QStringList& patterns, const QString& text) {
    TextSpans found;
    if (patterns.isEmpty())
        return found;
    RegexEngine engine;
    engine.setExpression(patterns.join(u'|'));
    // Going on one character after the start of each also finds tags that overlap it.
    for (bool more = engine.exec(text); more; more = engine.execPos(engine.matchPos() + 1))
        found.push_back({engine.matchPos() - 1, engine.matchPos() - 1 + engine.matchLen()});
    return found;
}

} // namespace

TextSpans findTagSpans(const QList<CodeForm>& forms, const QString& text) {
    QStringList literals;
    QStringList patterns;
    for (const CodeForm& form : forms) {
        const QList<Piece>& pieces = form.replace.pieces();
        const qsizetype split = form.matchPiece < 0 ? pieces.size() : form.matchPiece;
        const std::pair<qsizetype, qsizetype> parts[] = {{0, split}, {split + 1, pieces.size()}};
        for (const auto& [from, to] : parts) {
            if (form.constant) {
                const QString& tag = from == 0 ? form.before : form.after;
                if (!tag.isEmpty())
                    literals.append(tag);
            } else if (from < to) {
                const QString pattern = tagExpression(pieces, from, to);
                if (!pattern.isEmpty() && !patterns.contains(pattern))
                    patterns.append(pattern);
            }
        }
    }
    const TextSpans literal = findLiteralTags(literals, text);
    const TextSpans pattern = findPatternTags(patterns, text);
    TextSpans spans;
    spans.reserve(literal.size() + pattern.size());
    size_t l = 0;
    size_t p = 0;
    while (l < literal.size() || p < pattern.size()) {
        const bool takeLiteral =
            p == pattern.size() || (l < literal.size() && literal[l].start <= pattern[p].start);
        const TextSpan next = takeLiteral ? literal[l++] : pattern[p++];
        if (!spans.empty() && next.start < spans.back().end)
            spans.back().end = std::max(spans.back().end, next.end);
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
    if (!m_form.constant || !keepsMatch() || before.isEmpty() || after.isEmpty())
        return;
    // The statistics' pairing: a begin tag with the nearest end tag after it; begin tags
    // in between belong to the segment's text.
    const QStringView text(*m_text);
    qsizetype open = -1;
    for (const TextSpan& span : *m_spans) {
        const QStringView tag = text.sliced(span.start, span.end - span.start);
        if (open < 0) {
            if (tag == before)
                open = span.end;
        } else if (tag == after) {
            m_segments.push_back({open, span.start});
            open = -1;
        }
    }
}

bool CodeMatcher::insideOwnSegment(qsizetype start, qsizetype end) {
    // Matches come with growing starts, so the segments are walked once.
    const qsizetype count = qsizetype(m_segments.size());
    while (m_segment < count && m_segments[m_segment].end <= start)
        ++m_segment;
    return m_segment < count && m_segments[m_segment].start <= start &&
           end <= m_segments[m_segment].end;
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
            while (m_span < count && spans[m_span].end <= m_pos)
                ++m_span;
            // No match may start inside a tag: the search goes on from the tag's end.
            if (m_span < count && spans[m_span].start < m_pos)
                m_pos = spans[m_span].end;
            if (m_pos > m_text->size())
                return false;
            found = m_engine.execPos(m_pos + 1);
        }
        if (!found)
            return false;
        const qsizetype start = m_engine.matchPos() - 1;
        const qsizetype end = start + m_engine.matchLen();
        while (m_span < count && spans[m_span].end <= start)
            ++m_span;
        // The first tag that ends after the match's start: the match overlaps it when it
        // begins before the match ends (an empty match: when the match stands inside it).
        if (m_span < count && spans[m_span].start < end) {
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
    if (!keepsMatch())
        return false;
    QStringView before = m_form.before;
    QStringView after = m_form.after;
    QString expanded[2]; // the tags as written for this match, when they hold groups
    if (m_form.constant) {
        if (before.isEmpty() && after.isEmpty())
            return false; // wrapping changes nothing, and counts as it always did
        // Every tag is a span: without one ending at the start (or starting at the end)
        // there is no tag right before (or after) the match.
        const TextSpans& spans = *m_spans;
        if (!before.isEmpty() && (m_span == 0 || spans[m_span - 1].end != start))
            return false;
        if (!after.isEmpty() && (m_span >= qsizetype(spans.size()) || spans[m_span].start != end))
            return false;
    } else {
        expand(expanded[0], 0, m_form.matchPiece);
        expand(expanded[1], m_form.matchPiece + 1, m_form.replace.pieces().size());
        before = expanded[0];
        after = expanded[1];
        if (before.isEmpty() && after.isEmpty())
            return false;
    }
    const QStringView text(*m_text);
    qsizetype from = start;
    qsizetype to = end;
    for (;;) {
        if (endsAt(text, from, before) && startsAt(text, to, after))
            return true;
        // Another code's tags that wrap this stretch exactly; a code with a group in its
        // tags writes them differently for each match and is not looked for.
        const auto wrapper =
            std::find_if(m_forms.begin(), m_forms.end(), [&](const CodeForm& other) {
                return &other != &m_forms[m_index] && other.constant && other.matchPiece >= 0 &&
                       !(other.before.isEmpty() && other.after.isEmpty()) &&
                       endsAt(text, from, other.before) && startsAt(text, to, other.after);
            });
        if (wrapper == m_forms.end())
            return false;
        from -= wrapper->before.size();
        to += wrapper->after.size();
    }
}

void CodeMatcher::expand(QString& out, qsizetype from, qsizetype to) const {
    const QList<Piece>& pieces = m_form.replace.pieces();
    for (qsizetype i = from; i < to; ++i) {
        if (pieces[i].group < 0)
            out += pieces[i].literal;
        else if (pieces[i].group < ReplaceTemplate::kNoGroup)
            out += m_engine.matchView(pieces[i].group);
    }
}

QString CodeMatcher::before() const {
    if (m_form.constant)
        return m_form.before;
    QString out;
    expand(out, 0, keepsMatch() ? m_form.matchPiece : m_form.replace.pieces().size());
    return out;
}

QString CodeMatcher::after() const {
    if (m_form.constant || !keepsMatch())
        return m_form.after;
    QString out;
    expand(out, m_form.matchPiece + 1, m_form.replace.pieces().size());
    return out;
}
