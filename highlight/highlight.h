#pragma once

#include "codelist/taginfo.h"
#include "document/charattributes.h"
#include "text/workrunner.h"

#include <QString>

class RichText;

// Each pass of events lays out what the last stretch changed and paints: every 40 ms keeps
// that cost small, and the stretch and its layout together stay within the tenth of a second
// in which the window still answers.
constexpr qint64 kHighlightTurnIntervalMs = 40;

// Colours every code's segments in the code's colour, in table order, then makes every
// stretch from "<" to the next ">" 9-point type; a view's selection is its own (the window
// puts the caret at the start afterwards). The whole
// pass has one SearchBudget; an expression that exhausts it is reported and skipped. The
// searches run beside the owner of `runner`, which gets its turns also while the colours go in;
// an edit in a turn starts the pass again on the new text. A turn is due every
// `turnIntervalMs` (0: at every place the pass can give one).
void HighlightTags(const TTagArray& tags, RichText& editor, WorkRunner& runner = serialRunner(),
                   qint64 turnIntervalMs = kHighlightTurnIntervalMs);
