#pragma once

#include "segments/codeddocument.h"

#include <QList>

// The stretches of `document.text` that read as a begin or end tag of a named code of `tags`
// but open or close none of its segments (a begin tag never closed, an end tag never opened,
// a begin tag inside a segment of its own code), in UTF-16 units: sorted and disjoint. The
// document must have been coded with `tags`.
QList<TextRange> leftoverTags(const TTagArray& tags, const CodedDocument& document);
