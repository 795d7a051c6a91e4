#pragma once

#include "codelist/taginfo.h"
#include "segments/segmentedits.h"
#include "segments/textrange.h"

#include <QList>
#include <QString>
#include <QStringView>

// Every tag written into a text is written here: around one stretch (manual coding, Auto
// Code) or at the places of many codings at once (merge, import).

// Appends `text` coded with `code` to `out`: its begin tag, the text, its end tag, the tags
// as they stand. Returns where the text lies in `out`, between the tags. In line: Auto Code
// calls it for every match of a run.
inline TextRange appendWithTags(QString& out, const TTagInfo& code, QStringView text) {
    out += code.BeginTag;
    const qsizetype from = out.size();
    out += text;
    const qsizetype to = out.size();
    out += code.EndTag;
    return {from, to};
}

// `text` coded with `code`, as appendWithTags writes it.
QString withTags(const TTagInfo& code, QStringView text);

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

// The tags textWithTags writes into `plain` as the edits that insert them, all of one place
// in one edit: last place first, as editedText makes them, so that
// editedText(plain, tagInsertions(...)) is textWithTags(...).
QList<TagEdit> tagInsertions(const QString& plain, const QList<TagSpan>& spans,
                             const TTagArray& tags);
