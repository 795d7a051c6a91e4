#pragma once

// The one-expression-at-a-time highlighting that HighlightTags' spans replaced, kept as the
// reference the tests hold the fast pass to.

#include "document/charattributes.h"
#include "text/workrunner.h"

#include <QString>

class TextView;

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
int FormatMatches(TextView& view, const QString& expression, const TFontInfo& font, bool apply,
                  bool caseSensitive, WorkRunner& runner = serialRunner());
