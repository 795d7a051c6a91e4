#pragma once

#include "codelist/taginfo.h"
#include "segments/tagrules.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <functional>

// The edits that write coding into a document and take it out again, in the document's
// UTF-16 units: manual coding, removing a segment, renaming tags, merging coders' copies and
// importing all change a text through these.

// An edit of a document: its UTF-16 units [from, to) replaced with `text`.
struct TagEdit {
    qsizetype from = 0;
    qsizetype to = 0;
    QString text;
    friend bool operator==(const TagEdit&, const TagEdit&) = default;
};

// `text` with `edits` made, which come last place first and do not overlap, so that each
// edit's units are those of the text as the edits before it left it.
QString editedText(const QString& text, const QList<TagEdit>& edits);

// Hands the text editedText gives to `piece` a part at a time, in order, without copying it
// whole.
void forEachEditedPiece(const QString& text, const QList<TagEdit>& edits,
                        const std::function<void(QStringView)>& piece);

// The edits that take both tags of `segment` out of its text, the end tag first.
QList<TagEdit> tagRemoval(const SegmentSpan& segment);

// Where position `p` of a text lies once `segment`'s tags are taken out: a place inside a
// tag moves to where the tag was.
qsizetype afterTagRemoval(const SegmentSpan& segment, qsizetype p);
