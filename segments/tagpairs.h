#pragma once

#include "codelist/taginfo.h"
#include "segments/tagrules.h"

#include <QList>
#include <QString>

#include <functional>
#include <vector>

// Every named code's pairs of begin and end tag in `text`, by code index, exactly as
// CollectSegmentSpans finds them (blank ones included, in text order); separators and
// unnamed codes have none. Codes with both tags are found together in one pass over the
// text; a code with an empty tag through its pattern. Throws AppError as CollectSegmentSpans
// does.
std::vector<std::vector<SegmentSpan>> findTagPairs(const TTagArray& tags, const QString& text);

// Calls `take(code, spans)` for every named code of `tags`, in code order, with its pairs in
// `text` as findTagPairs finds them. The text is searched once for every code's tags, and only
// one code's pairs are held at a time: what the statistics of a large document count without
// holding all its segments. Throws AppError as findTagPairs does, after the codes before the
// failing one were taken.
void forEachCodesTagPairs(
    const TTagArray& tags, const QString& text,
    const std::function<void(qsizetype code, std::vector<SegmentSpan>&& spans)>& take);

// A code's segment that holds a place in the text.
struct HoldingSegment {
    qsizetype code = 0;
    SegmentSpan span;
};

// For every code with a segment in `pairs` (as findTagPairs gives them) that holds the
// selection [from, to), tags included, its innermost such segment; innermost first. A caret
// (from == to) is held by a segment it lies strictly inside, not by one it merely touches.
QList<HoldingSegment> segmentsHolding(const std::vector<std::vector<SegmentSpan>>& pairs,
                                      qsizetype from, qsizetype to);
