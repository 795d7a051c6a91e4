#pragma once

#include "codelist/taginfo.h"
#include "document/charattributes.h"
#include "text/workrunner.h"

#include <QString>

class RichText;

// Colours every code's segments in the code's colour, in table order, then makes every
// stretch from "<" to the next ">" 9-point type; a view's selection is its own (the window
// puts the caret at the start afterwards). The whole
// pass has one SearchBudget; an expression that exhausts it is reported and skipped. The
// searches run beside the owner of `runner`, which gets its turns also while the colours go in;
// an edit in a turn starts the pass again on the new text.
void HighlightTags(const TTagArray& tags, RichText& editor, WorkRunner& runner = serialRunner());
