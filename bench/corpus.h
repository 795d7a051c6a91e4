#pragma once

#include "codelist/taginfo.h"

#include <QString>
#include <QStringList>

// The begin and end tag of code `index` in the synthetic corpus: <C0> ... </C0>.
QString corpusBeginTag(int index);
QString corpusEndTag(int index);

// About `megabytes` million characters of interview-like text with CR LF line breaks
// and `segments` coded segments, spread over `codes` codes in turn. A code count of 1
// uses the tags <A> and </A>.
QString syntheticTranscript(int megabytes, int segments, int codes);

// The code table of the corpus: code i is "Code i" (abbreviation "Ci") with the tags above,
// a colour of its own, and, for auto-coding, an expression `\bword\b` over words that occur
// in the transcript at different rates.
TTagArray corpusCodeTable(int codes);
