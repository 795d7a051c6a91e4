#pragma once

#include "agreement/sharedcoding.h"
#include "exchange/tagwriter.h"

#include <QList>
#include <QString>

// One coding of the shared text in which every code covers exactly the characters any coder
// coded with it: the coders' stretches of a code that overlap or touch become one span, so
// that a code's tags never nest. Code by code in list order, each in text order.
QList<TagSpan> mergedCoding(const SharedCoding& shared);

// An edit of a document: its UTF-16 units [from, to) replaced with `text`.
struct TagEdit {
    qsizetype from = 0;
    qsizetype to = 0;
    QString text;
    friend bool operator==(const TagEdit&, const TagEdit&) = default;
};

// The edits that give `copy`, one of the copies lineUpCopies lines up with `tags`, the coding
// `spans` of the shared text, as textWithTags writes it, and leave everything else of it as
// it is: its text and its tags that open or close no segment stay where they are, so that a
// document's formats stay with them. Only the tags of a place that differ from the new ones
// are replaced; where a place holds such stray tags, the new tags take the place of its first
// segment tag, or follow the strays. Last place first, so that each edit's units are those of
// the document as the edits before it left it.
QList<TagEdit> codingEdits(const TTagArray& tags, const CodedDocument& copy,
                           const QList<TagSpan>& spans);
