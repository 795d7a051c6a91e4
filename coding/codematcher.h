#pragma once

#include "codelist/taginfo.h"
#include "regex/regexengine.h"
#include "segments/textrange.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <vector>

// True when a code's RegExprCase asks for case-sensitive matching: "true" in any case of A-Z.
bool isCaseSensitiveSwitch(QStringView regExprCase);

// True when a code's RegExprUnicode asks for Unicode matching (see RegexEngine::setUnicode):
// "true" in any case of A-Z.
bool isUnicodeSwitch(QStringView regExprUnicode);

// A vector, not a QList: millions of spans are appended in the hot loop of a run.
using TextSpans = std::vector<TextRange>;

// What auto-coding writes around a match of a code: its begin and end tag, as literal text
// ("$" and "\" included).
struct CodeForm {
    explicit CodeForm(const TTagInfo& tag);

    QString before;
    QString after;
};

// Where the tags of the codes of `forms` stand in `text`, in text order. Tags that overlap
// give one span; tags that only touch ("<A><B>") stay apart, so that the place between them
// is outside both.
TextSpans findTagSpans(const QList<CodeForm>& forms, const QString& text);

// Finds the matches of one code's expression that auto-coding wraps in a text whose tags
// stand at known spans. A match is passed over when
//  - it overlaps a tag: it holds a character of one, or it is empty and stands inside one
//    (an empty match right before or after a tag goes on to the last rule);
//  - it is already exactly a segment of this code: this code's tags, as they would be
//    written for this match, stand right around it, possibly outside the tags of other
//    codes that wrap it exactly ("<A><B>good</B></A>" is a segment of A and of B);
//  - it lies inside a segment of this code, a begin tag and the nearest end tag after it
//    as the statistics pair them ("My <A>big sister</A>" holds no new match of A);
//  - it holds no character once it is kept from cutting a CR LF: a match that starts
//    between CR and LF starts after the LF, one that ends between them ends before the CR
//    (the line break stays outside the segment, whole). Such a match is counted (skipped()).
// After a match that overlaps a tag the search goes on one character after its start,
// and never starts strictly inside a tag; at each place the engine's own first match is
// taken, never a shorter one. Elsewhere the search runs as a replace-all does, so on a text
// without tags the matches that are not empty and cut no CR LF are exactly the engine's.
class CodeMatcher {
public:
    // `forms` holds the form of every entry of the code table, `index` is this code's; the
    // forms must outlive the matcher.
    CodeMatcher(const TTagArray& tags, const QList<CodeForm>& forms, qsizetype index);

    // Starts on `text`, whose tags stand at `spans`; both must stay as they are while the
    // search runs.
    void start(const QString& text, const TextSpans& spans);

    // Moves to the next match to wrap; false when there is none. Throws AppError for a
    // malformed expression or a search over its limits.
    bool next();

    // Where the match next() moved to lies in the text.
    TextRange match() const { return {m_start, m_end}; }

    // How many matches since start() were passed over because they hold no character.
    qsizetype skipped() const { return m_skipped; }

private:
    bool isSegment(qsizetype start, qsizetype end) const;
    bool insideOwnSegment(qsizetype start, qsizetype end);
    void findOwnSegments();

    RegexEngine m_engine;
    bool m_active = false;
    const CodeForm& m_form;
    // Every code's form: the tags of others may wrap a segment of this one.
    const QList<CodeForm>& m_forms;
    qsizetype m_index;
    const QString* m_text = nullptr;
    const TextSpans* m_spans = nullptr;
    bool m_first = true;
    qsizetype m_pos = 0;  // where the next search starts
    qsizetype m_span = 0; // the first span that ends after m_pos
    qsizetype m_start = -1;
    qsizetype m_end = -1;
    qsizetype m_skipped = 0;
    // This code's segments in the text, their text only, in text order; m_segment is the
    // first that ends after the last match's start.
    TextSpans m_segments;
    qsizetype m_segment = 0;
};
