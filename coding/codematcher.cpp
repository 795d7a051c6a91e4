#include "coding/codematcher.h"

#include "coding/autocode.h"
#include "text/lines.h"

#include <algorithm>

using namespace Qt::StringLiterals;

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

bool endsAt(QStringView text, qsizetype at, QStringView tag) {
    return at >= tag.size() && text.sliced(at - tag.size(), tag.size()) == tag;
}

bool startsAt(QStringView text, qsizetype at, QStringView tag) {
    return text.size() - at >= tag.size() && text.sliced(at, tag.size()) == tag;
}

} // namespace

CodeForm::CodeForm(const TTagInfo& tag) : replace(QString(tag.BeginTag + u"$0"_s + tag.EndTag)) {
    const QList<Piece>& pieces = replace.pieces();
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        if (pieces[i].group == 0 && pieces[i].from == tag.BeginTag.size())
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

QList<TextSpan> findTagSpans(const QList<CodeForm>& forms, const QString& text) {
    QStringList literals;
    QStringList patterns;
    for (const CodeForm& form : forms) {
        const QList<Piece>& pieces = form.replace.pieces();
        const qsizetype split = form.matchPiece < 0 ? pieces.size() : form.matchPiece;
        const std::pair<qsizetype, qsizetype> parts[] = {{0, split}, {split + 1, pieces.size()}};
        for (const auto& [from, to] : parts) {
            if (from >= to)
                continue;
            const QString pattern = tagExpression(pieces, from, to);
            if (pattern.isEmpty())
                continue;
            QStringList& list = form.constant ? literals : patterns;
            if (!list.contains(pattern))
                list.append(pattern);
        }
    }
    QList<TextSpan> spans;
    if (literals.isEmpty() && patterns.isEmpty())
        return spans;
    // The longest tag first, so that where one tag begins another ("<A" and "<AB>") the
    // alternation takes the whole of the longer.
    std::stable_sort(literals.begin(), literals.end(),
                     [](const QString& a, const QString& b) { return a.size() > b.size(); });
    RegexEngine engine;
    engine.setExpression((literals + patterns).join(u'|'));
    // A search goes on one character after the start of the tag it found, so that tags
    // overlapping it are found too.
    for (bool found = engine.exec(text); found; found = engine.execPos(engine.matchPos() + 1)) {
        const qsizetype start = engine.matchPos() - 1;
        const qsizetype end = start + engine.matchLen();
        if (!spans.isEmpty() && start < spans.last().end)
            spans.last().end = std::max(spans.last().end, end);
        else
            spans.append({start, end});
    }
    return spans;
}

CodeMatcher::CodeMatcher(const TTagArray& tags, const QList<CodeForm>& forms, qsizetype index)
    : m_form(forms[index]) {
    const TTagInfo& tag = tags[index];
    m_active = !isBlank(tag.RegExpr);
    m_engine.setExpression(tag.RegExpr);
    m_engine.setCaseInsensitive(!isCaseSensitiveSwitch(tag.RegExprCase));
    for (qsizetype i = 0; i < forms.size(); ++i) {
        const CodeForm& other = forms[i];
        if (i != index && other.constant && other.matchPiece >= 0 &&
            !(other.before.isEmpty() && other.after.isEmpty()))
            m_wrappers.append({other.before, other.after});
    }
}

void CodeMatcher::start(const QString& text, const QList<TextSpan>& spans) {
    m_text = &text;
    m_spans = &spans;
    m_first = true;
    m_pos = 0;
    m_span = 0;
    m_start = m_end = -1;
}

bool CodeMatcher::next() {
    if (!m_active || !m_text)
        return false;
    const QList<TextSpan>& spans = *m_spans;
    const qsizetype count = spans.size();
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
        if (isSegment(start, end))
            continue;
        m_start = start;
        m_end = end;
        return true;
    }
}

bool CodeMatcher::isSegment(qsizetype start, qsizetype end) const {
    if (!keepsMatch())
        return false;
    QString before = m_form.before;
    QString after = m_form.after;
    if (m_form.constant) {
        if (before.isEmpty() && after.isEmpty())
            return false; // wrapping changes nothing, and counts as it always did
        // Every tag is a span: without one ending at the start (or starting at the end)
        // there is no tag right before (or after) the match.
        const QList<TextSpan>& spans = *m_spans;
        if (!before.isEmpty() && (m_span == 0 || spans[m_span - 1].end != start))
            return false;
        if (!after.isEmpty() && (m_span >= spans.size() || spans[m_span].start != end))
            return false;
    } else {
        before.clear();
        after.clear();
        const QList<Piece>& pieces = m_form.replace.pieces();
        expand(before, 0, m_form.matchPiece);
        expand(after, m_form.matchPiece + 1, pieces.size());
        if (before.isEmpty() && after.isEmpty())
            return false;
    }
    const QStringView text(*m_text);
    qsizetype from = start;
    qsizetype to = end;
    for (;;) {
        if (endsAt(text, from, before) && startsAt(text, to, after))
            return true;
        const auto wrapper =
            std::find_if(m_wrappers.begin(), m_wrappers.end(), [&](const auto& tags) {
                return endsAt(text, from, tags.first) && startsAt(text, to, tags.second);
            });
        if (wrapper == m_wrappers.end())
            return false;
        from -= wrapper->first.size();
        to += wrapper->second.size();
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
