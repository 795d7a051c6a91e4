#pragma once

#include "segments/codeddocument.h"

#include <functional>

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
