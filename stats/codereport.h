#pragma once

#include "codelist/taginfo.h"
#include "segments/codeddocument.h"

#include <QByteArray>
#include <QList>

#include <vector>

class QIODevice;

// Chosen segments as one HTML page, UTF-8 with its style inline and fit to print: a section
// per code in the order of the code list, headed by the code's name in its colour, holding
// the code's segments document by document in the order the documents were added, each a
// quotation with its place (document name and line). Codes without a chosen segment are left
// out. Made one document at a time, so that a corpus never stands in memory whole: only the
// chosen segments wait for finish().
class CodeReport {
public:
    // A report on the segments of the codes of `tags`; nothing reaches `out` before finish().
    CodeReport(QIODevice& out, const TTagArray& tags);

    // Adds the next document's segments at the indices `kept` into document.segments, in
    // that order. A document's `memo`, when it has one, is printed under its name wherever
    // its segments are.
    void add(const CodedDocument& document, const QList<qsizetype>& kept, const QString& memo = {});

    // Writes the page. Throws AppError when the device refuses it.
    void finish();

private:
    QIODevice& m_out;
    TTagArray m_tags;
    std::vector<QByteArray> m_quotations;  // each code's, as HTML
    std::vector<qsizetype> m_lastDocument; // the document each code's quotations came from last
    qsizetype m_documents = 0;
    qsizetype m_documentsWithSegments = 0;
    qsizetype m_segments = 0;
};
