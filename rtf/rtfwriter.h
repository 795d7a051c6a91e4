#pragma once

#include "document/charattributes.h"
#include "text/workrunner.h"

#include <QByteArray>

#include <functional>

class NarrowCodePage;
class QTextDocument;

// The whole of `document` as RTF: font and colour tables, \ansicpg of `narrow`, every
// character outside ASCII as \uN with its narrow-code-page bytes as the fallback (a line
// separator, U+2028, with a space), and a \par between paragraphs. `defaults` stand for what a
// character's format leaves unset. The owner of `runner` gets its turns (without input) while a
// large document is written.
QByteArray writeRtf(const QTextDocument& document, const CharAttributes& defaults,
                    const NarrowCodePage& narrow, WorkRunner& runner = serialRunner());

// The same handed to `out` a part at a time, so that a large document's RTF can go to its
// file without a copy of all of it in memory.
void writeRtf(const QTextDocument& document, const CharAttributes& defaults,
              const NarrowCodePage& narrow, const std::function<void(QByteArrayView)>& out,
              WorkRunner& runner = serialRunner());
