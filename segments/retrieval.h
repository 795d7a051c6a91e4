#pragma once

#include "segments/codeddocument.h"

#include <QList>
#include <QString>

// Which segments a retrieval keeps: those of any code in `codes`; when `overlapping` is not
// empty, only those sharing at least one code point with a segment of a code in it; when
// `notOverlapping` is not empty, only those sharing none with a segment of a code in it.
// Codes are indices into the code table. Only segments the statistics count are kept or
// overlapped, and overlapping is decided as the co-occurrence table decides it (see
// forEachOverlap), so a segment never overlaps itself: "A overlapping A" keeps the segments
// of A that overlap another segment of A.
struct RetrievalQuery {
    QList<qint32> codes;
    QList<qint32> overlapping;
    QList<qint32> notOverlapping;
};

// The indices into document.segments of the segments `query` keeps, in document order.
QList<qsizetype> retrieveSegments(const CodedDocument& document, const RetrievalQuery& query);

// A segment's text with the plain text on either side of it.
struct SegmentInContext {
    QString before;
    QString text;
    QString after;
};

// The text of `segment` (see segmentText) with up to `around` code points of the document's
// plain text before and after it, cut only at the document's start and end: line breaks
// inside the context stay as they are, and a surrogate pair is never split.
SegmentInContext segmentInContext(const CodedDocument& document, const CodedSegment& segment,
                                  qsizetype around = 60);
