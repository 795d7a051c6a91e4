#pragma once

#include "document/charattributes.h"

#include <QByteArrayView>
#include <QString>

class NarrowCodePage;
class QTextDocument;

// True when `data` starts as an RTF file does ("{\rtf").
bool looksLikeRtf(QByteArrayView data);

// Appends the text of the RTF `data` to `document` at its end, with fonts, sizes, colours
// and styles. \'hh bytes decode through the font's \fcharset, else \ansicpg, else `narrow`.
// Unknown destinations, pictures, headers and the like are skipped; a truncated or
// unbalanced file gives what it holds, and nothing after the outermost group's "}" is read.
// Call only when looksLikeRtf(data).
void readRtf(QByteArrayView data, QTextDocument& document, const NarrowCodePage& narrow);

// The text readRtf gives an empty document, its paragraphs joined by CR LF as the editor's
// text joins them, read by the same rules without a document: for callers that need the text
// alone. Call only when looksLikeRtf(data).
QString readRtfText(QByteArrayView data, const NarrowCodePage& narrow);
