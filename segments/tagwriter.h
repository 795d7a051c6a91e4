#pragma once

#include "codelist/taginfo.h"
#include "segments/textrange.h"

#include <QList>
#include <QString>

// A coding to be written as tags: code `code` of the code table around the code points
// [start, end) of a plain text.
struct TagSpan : CodePointRange {
    qsizetype code = 0;
    // Not the range's alone: two spans are alike when their codes are too.
    friend bool operator==(const TagSpan&, const TagSpan&) = default;
};

// `plain` with the begin and end tag of its code around every span, which must lie within
// the text. Tags at one position nest: end tags before begin tags, what opened later closes
// first, what ends later opens first, spans alike in both in their order in `spans`, an empty
// span between the end and the begin tags. A begin (or end) tag that codes share is written
// once where several of them open (or close): written twice, it would read back as text. A
// position between CR and LF counts as the one before the CR, so that no tag splits a line
// break.
QString textWithTags(const QString& plain, const QList<TagSpan>& spans, const TTagArray& tags);

// The tags textWithTags writes into `plain`, all of one place together: before the UTF-16
// unit `at` of `plain`, places in text order.
struct TagInsertion {
    qsizetype at = 0;
    QString tags;
};
QList<TagInsertion> tagInsertions(const QString& plain, const QList<TagSpan>& spans,
                                  const TTagArray& tags);
