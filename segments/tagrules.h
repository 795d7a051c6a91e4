#pragma once

#include "codelist/taginfo.h"
#include "segments/textrange.h"
#include "text/messages.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

// The two rules by which a code's begin and end tag pair up in a text. Both pair a begin tag
// with the nearest end tag after it, the tags literal text whatever characters they hold;
// they differ in letter case, where the statistics and highlighting differ.

// Where one pair of a code's begin and end tag lies in a text, in its UTF-16 units: the pair
// with its tags at `tagged`, the segment's text between them at `text`, so the begin tag at
// [tagged.from, text.from) and the end tag at [text.to, tagged.to).
struct SegmentSpan {
    TextRange tagged;
    TextRange text;
    bool counted = false; // its trimmed text is not empty, so the statistics count it
};

// The statistics' rule: the expression begin + "(.*?)" + end, case-sensitive, each tag
// escaped as literalExpression does; the segment's text is group 1.
QString statisticsPairExpression(const TTagInfo& code);

// Highlighting's rule: the expression begin + "(.*?)" + end searched ignoring case (A-Z
// only), each tag escaped as literalExpression does. A code with a blank begin tag has no
// pairs.
QString highlightPairExpression(const TTagInfo& code);

// Calls `add` with every pair of the code's tags in `text` by the statistics' rule, in text
// order, blank ones included. Throws AppError when the search of a code with an empty tag
// runs away.
void forEachTagPair(const QString& text, const TTagInfo& code,
                    const std::function<void(const SegmentSpan&)>& add);

// Appends to `spans` every pair forEachTagPair finds.
void CollectSegmentSpans(const QString& text, const TTagInfo& code, QList<SegmentSpan>& spans);

// The [start, end) stretches a highlighting search found, in text order and apart, and what
// the user is to hear of a malformed expression or a search that runs away (which ends that
// search only, keeping what it found before).
struct HighlightMatches {
    // Pairs of int, not text ranges: highlighting holds one for every pair of every code and
    // every angle bracket stretch of the document at once, in half the memory of two
    // qsizetype.
    std::vector<std::pair<int, int>> found;
    std::optional<std::pair<MessageKind, QString>> message;
};

// The pairs of the code's tags in `text` by highlighting's rule (none for a blank begin tag).
HighlightMatches highlightPairs(const QString& text, const TTagInfo& code);

// Every stretch from "<" to the nearest ">" after it, which highlighting sets in small type.
HighlightMatches angleBracketStretches(const QString& text);

// The engine's reason why highlighting cannot search the code's tags, or nothing when it can.
std::optional<QString> highlightPairError(const TTagInfo& code);
