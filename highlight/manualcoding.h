#pragma once

#include "document/charattributes.h"

#include <QList>
#include <QString>

class TextView;

// Replaces the editor's selection with `text`, colours exactly the inserted text and leaves
// the caret right after it with nothing selected.
void InsertTaggedText(TextView& view, const QString& text, ColorValue color);

// A coded segment in the editor's text: its begin tag is [start, textStart), its end tag
// [textEnd, end).
struct TaggedRange {
    qsizetype start = 0;
    qsizetype textStart = 0;
    qsizetype textEnd = 0;
    qsizetype end = 0;
};

// A segment of a code with that code's colour.
struct ColouredRange {
    TaggedRange range;
    ColorValue color = 0;
};

// Removes both tags of `segment` as one undo step and recolours what they enclosed: the
// editor's default colour, then the colour of each of `others` (the document's other
// segments, positions before the removal, in the order highlighting colours them) where it
// overlaps. Leaves the enclosed text selected.
void RemoveSegmentTags(TextView& view, const TaggedRange& segment,
                       const QList<ColouredRange>& others);
