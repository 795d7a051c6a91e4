#pragma once

#include <QString>
#include <QStringList>

// The begin and end tag of code `index` in the synthetic corpus: <C0> ... </C0>.
QString corpusBeginTag(int index);
QString corpusEndTag(int index);

// About `megabytes` million characters of interview-like text with CR LF line breaks
// and `segments` coded segments, spread over `codes` codes in turn. A code count of 1
// uses the tags <A> and </A>.
QString syntheticTranscript(int megabytes, int segments, int codes);
