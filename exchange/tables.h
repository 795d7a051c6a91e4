#pragma once

#include "exchange/delimited.h"
#include "segments/codeddocument.h"
#include "segments/retrieval.h"

#include <QList>

#include <memory>
#include <optional>

class QIODevice;

// The tables count the segments the statistics count, so that they and the report agree.
// Each is written to `out` and throws AppError when the device refuses it.

// A table made one document at a time, in the order of the documents, so that a corpus never
// stands in memory whole: each document may be released once it has been added.
class CorpusTable {
public:
    virtual ~CorpusTable() = default;
    // Adds the next document; the segment table writes its rows at once, the others count.
    virtual void add(const CodedDocument& document) = 0;
    // Writes the rest of the table and what is still buffered.
    virtual void finish() = 0;
};

// One row per segment, documents in turn, each in the order of its begin tags: document name,
// code name, abbreviation, start and end (code points of the plain text), line, nesting
// depth and the segment's text without the other segments' tags; a header row first.
// Nothing reaches `out` before the first document is added or the table finished.
std::unique_ptr<CorpusTable> segmentTable(QIODevice& out, const TTagArray& tags,
                                          TableFormat format);

// The segment table of chosen segments, made one document at a time as a CorpusTable is:
// the same header and columns, one row per chosen segment.
class KeptSegmentTable {
public:
    KeptSegmentTable(QIODevice& out, const TTagArray& tags, TableFormat format);
    // Writes the rows of the segments at the indices `kept` into document.segments, in that
    // order.
    void add(const CodedDocument& document, const QList<qsizetype>& kept);
    // Writes the header if no document was added, and what is still buffered.
    void finish();

private:
    DelimitedTable& started();

    QIODevice& m_out;
    const TTagArray& m_tags;
    TableFormat m_format;
    std::optional<DelimitedTable> m_table;
    QString m_text; // the segment being written
};

// The segment table of only the segments `query` keeps in each document (see
// retrieveSegments).
std::unique_ptr<CorpusTable> segmentTable(QIODevice& out, const TTagArray& tags, TableFormat format,
                                          const RetrievalQuery& query);

// One row per named code in list order and one column per document: the number of the
// code's segments in it; a total column and a total row. Written when finished.
std::unique_ptr<CorpusTable> codeDocumentMatrix(QIODevice& out, const TTagArray& tags,
                                                TableFormat format);

// Codes by codes: how many pairs of segments of the two codes share text (overlap or nest)
// within a document, summed over the documents. Written when finished.
std::unique_ptr<CorpusTable> cooccurrenceTable(QIODevice& out, const TTagArray& tags,
                                               TableFormat format);

// Each of these writes its table of all of `documents` at once.
void writeSegmentTable(QIODevice& out, const TTagArray& tags, const QList<CodedDocument>& documents,
                       TableFormat format);
void writeCodeDocumentMatrix(QIODevice& out, const TTagArray& tags,
                             const QList<CodedDocument>& documents, TableFormat format);
void writeCooccurrenceTable(QIODevice& out, const TTagArray& tags,
                            const QList<CodedDocument>& documents, TableFormat format);
