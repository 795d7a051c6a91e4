#pragma once

#include "codelist/taginfo.h"
#include "document/charattributes.h"
#include "text/workrunner.h"

#include <QString>

class RichText;

// The attributes highlighting gives every match; each field has a value that leaves its
// attribute unchanged.
struct TFontInfo {
    QString FontName;     // blank: unchanged
    quint8 FontStyle = 0; // FontStyleBit set; empty: unchanged
    ColorValue FontColor = -1;
    int FontSize = -1; // points
};

// Applies `font` to every match of `expression` in the editor's text (or only counts the
// matches when `apply` is false) and returns their number. A malformed expression shows
// "Regular Expression Error!" and gives 0. The last match stays selected. The owner of `runner`
// gets its turns meanwhile.
int FormatMatches(RichText& editor, const QString& expression, const TFontInfo& font, bool apply,
                  bool caseSensitive, WorkRunner& runner = serialRunner());

// Colours every code's segments in the code's colour, in table order, then makes every
// stretch from "<" to the next ">" 9-point type, and puts the caret at the start. The whole
// pass has one SearchBudget; an expression that exhausts it is reported and skipped. The
// searches run beside the owner of `runner`, which gets its turns also while the colours go in;
// an edit in a turn starts the pass again on the new text.
void HighlightTags(const TTagArray& tags, RichText& editor, WorkRunner& runner = serialRunner());
