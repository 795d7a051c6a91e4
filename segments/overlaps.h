#pragma once

#include "segments/codeddocument.h"

#include <QList>

#include <algorithm>
#include <functional>
#include <tuple>

// Calls `meet(a, b)` once for every two segments of `document` that overlap and that
// `takesPart` accepts, `a` and `b` their indices into document.segments, a's segment starting
// no later than b's. Two segments overlap when a code point of the plain text lies in both:
// nested and crossing ones do, touching ones (one ends where the other starts) do not, and a
// segment without text overlaps none; a segment never meets itself. Only segments the
// statistics count take part, so that the co-occurrence table, retrieval and the report
// agree. The work grows with the segments and the pairs found, not with their product.
void forEachOverlap(const CodedDocument& document,
                    const std::function<bool(const CodedSegment&)>& takesPart,
                    const std::function<void(qsizetype, qsizetype)>& meet);

// Joins the ranges of `ranges` of one code that overlap, so that a code's tags never overlap
// themselves: a range that starts before the end of an earlier one of its code (by start, then
// end), or that is alike with it, is removed and that earlier one's end becomes the further of
// the two ends. Touching ranges stay apart; an empty range inside another is taken in. What is
// kept keeps its order. Returns how many were removed. `Range` has members `start`, `end` (with
// start <= end) and `code`.
template <class Range> qsizetype joinOverlaps(QList<Range>& ranges) {
    QList<qsizetype> order(ranges.size());
    for (qsizetype i = 0; i < ranges.size(); ++i)
        order[i] = i;
    std::sort(order.begin(), order.end(), [&ranges](qsizetype a, qsizetype b) {
        const Range& x = ranges[a];
        const Range& y = ranges[b];
        return std::tie(x.code, x.start, x.end, a) < std::tie(y.code, y.start, y.end, b);
    });
    QList<bool> dropped(ranges.size(), false);
    qsizetype merged = 0;
    qsizetype open = -1;
    for (const qsizetype i : order) {
        Range& range = ranges[i];
        if (open >= 0) {
            Range& into = ranges[open];
            if (into.code == range.code &&
                (range.start < into.end || (range.start == into.start && range.end == into.end))) {
                into.end = std::max(into.end, range.end);
                dropped[i] = true;
                ++merged;
                continue;
            }
        }
        open = i;
    }
    QList<Range> kept;
    for (qsizetype i = 0; i < ranges.size(); ++i) {
        if (!dropped[i])
            kept.append(ranges[i]);
    }
    ranges = kept;
    return merged;
}
