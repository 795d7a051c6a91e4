#pragma once

#include "agreement/sharedcoding.h"
#include "segments/segmentedits.h"
#include "segments/tagwriter.h"

#include <QList>
#include <QString>

// One coding of the shared text in which every code covers exactly the characters any coder
// coded with it: the coders' stretches of a code that overlap or touch become one span, so
// that a code's tags never nest. Code by code in list order, each in text order.
QList<TagSpan> mergedCoding(const SharedCoding& shared);

// The edits that give `copy`, one of the copies lineUpCopies lines up with `tags`, the coding
// `spans` of its shared text: its document becomes what textWithTags writes into the shared
// text, its text between the tags left as it is, so that a document's formats stay with it.
// Its tags that open or close no segment go with the segments' tags; only the places whose
// tags differ from the new ones are replaced. Last place first, so that each edit's units are
// those of the document as the edits before it left it.
QList<TagEdit> codingEdits(const TTagArray& tags, const CodedDocument& copy,
                           const QList<TagSpan>& spans);

// The merge of coders' copies into one of them: the merged coding and the edits that give it
// the copy's document.
struct CopiesMerge {
    QList<TagSpan> spans;
    QList<TagEdit> edits;
    qsizetype strayTags = 0; // the copy's tags that opened or closed no segment, taken out
};

// The merge of the copies `shared` lines up (mergedCoding) into `copy`, one of them (see
// codingEdits): the merge command writes `copy`'s text with the edits made, the window makes
// them in its document.
CopiesMerge mergeCopies(const TTagArray& tags, const CodedDocument& copy,
                        const SharedCoding& shared);
