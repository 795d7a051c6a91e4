#pragma once

#include "exchange/codeddocument.h"
#include "exchange/delimited.h"

#include <QList>

class QIODevice;

// The tables count the segments the statistics count, so that they and the report agree.
// Each is written to `out` and throws AppError when the device refuses it.

// One row per segment, documents in turn, each in the order of its begin tags: document name,
// code name, abbreviation, start and end (code points of the plain text), line, nesting
// depth and the segment's text without the other segments' tags; a header row first.
void writeSegmentTable(QIODevice& out, const TTagArray& tags, const QList<CodedDocument>& documents,
                       TableFormat format);

// One row per named code in list order and one column per document: the number of the
// code's segments in it; a total column and a total row.
void writeCodeDocumentMatrix(QIODevice& out, const TTagArray& tags,
                             const QList<CodedDocument>& documents, TableFormat format);

// Codes by codes: how many pairs of segments of the two codes share text (overlap or nest)
// within a document, summed over the documents.
void writeCooccurrenceTable(QIODevice& out, const TTagArray& tags,
                            const QList<CodedDocument>& documents, TableFormat format);
