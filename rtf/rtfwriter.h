#pragma once

#include "editor/charattributes.h"

#include <QByteArray>

#include <utility>

class NarrowCodePage;
class QTextDocument;

// The whole of `document` as RTF: font and colour tables, \ansicpg of `narrow`, every
// character outside ASCII as \uN with its narrow-code-page bytes as the fallback (a line
// separator, U+2028, with a space), and a \par between paragraphs. `defaults` stand for what a
// character's format leaves unset.
QByteArray writeRtf(const QTextDocument& document, const CharAttributes& defaults,
                    const NarrowCodePage& narrow);

// The same in two parts, the header and the rest, which together are writeRtf's bytes: a
// large document's RTF can then be saved without a copy of it all.
std::pair<QByteArray, QByteArray> writeRtfParts(const QTextDocument& document,
                                                const CharAttributes& defaults,
                                                const NarrowCodePage& narrow);
