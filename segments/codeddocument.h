#pragma once

#include "codelist/taginfo.h"
#include "segments/textrange.h"
#include "text/workrunner.h"

#include <QList>
#include <QString>

// One pair of a code's begin and end tag in a document.
struct CodedSegment {
    // The segment's text as code points of the plain text.
    CodePointRange points;
    // Where the pair lies in the document, in UTF-16 units, as SegmentSpan has it: with its
    // tags at `tagged`, its text at `text`.
    TextRange tagged;
    TextRange text;
    qsizetype line = 1;   // the document line the text starts on, from 1
    qint32 code = 0;      // index of its code in the code table
    qint32 depth = 0;     // segments of other codes whose tags enclose this one's
    bool counted = false; // the statistics count it: its trimmed text is not empty
};

// A document with the segments its tags mark. Its plain text is the document without the
// segments' tags; tags that open or close no segment stay in it.
struct CodedDocument {
    QString name;
    QString text;
    QList<TextRange> tags;        // where the segments' tags lie: sorted, disjoint
    QList<CodedSegment> segments; // in the order of their begin tags
};

// Finds the segments of every named code of `tags` in `text` as the statistics do (begin tag,
// shortest text, end tag, per code); a pair of empty tags around nothing is none. A large text
// is coded on two of the runner's threads where it has them. Throws AppError when a code's
// tags are malformed patterns.
CodedDocument codeDocument(const TTagArray& tags, const QString& name, const QString& text,
                           WorkRunner& runner = serialRunner());

// The plain text of the document between its UTF-16 positions `from` and `to`.
QString plainTextBetween(const CodedDocument& document, qsizetype from, qsizetype to);

// Appends the plain text of the document between its UTF-16 positions `from` and `to` to
// `text`, which may so keep its buffer from one segment to the next.
void appendPlainTextBetween(const CodedDocument& document, qsizetype from, qsizetype to,
                            QString& text);

// The whole plain text of the document.
QString plainText(const CodedDocument& document);

// The text of `segment` in the plain text, the other segments' tags left out.
QString segmentText(const CodedDocument& document, const CodedSegment& segment);
