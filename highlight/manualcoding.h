#pragma once

#include "codelist/taginfo.h"
#include "document/charattributes.h"
#include "segments/tagrules.h"

#include <QList>
#include <QString>

class TextView;

// Replaces the editor's selection with `text`, colours exactly the inserted text and leaves
// the caret right after it with nothing selected.
void InsertTaggedText(TextView& view, const QString& text, ColorValue color);

// Codes the editor's selection with `code`: replaces it with the text between the code's
// tags (withTags) in the code's colour, as InsertTaggedText does.
void CodeSelection(TextView& view, const TTagInfo& code);

// A segment of a code with that code's colour.
struct ColouredRange {
    SegmentSpan range;
    ColorValue color = 0;
};

// Removes both tags of `segment` as one undo step and recolours what they enclosed: the
// editor's default colour, then the colour of each of `others` (the document's other
// segments, positions before the removal, in the order highlighting colours them) where it
// overlaps. Leaves the enclosed text selected.
void RemoveSegmentTags(TextView& view, const SegmentSpan& segment,
                       const QList<ColouredRange>& others);
