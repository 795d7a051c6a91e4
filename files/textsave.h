#pragma once

#include <QByteArray>
#include <QString>

class NarrowCodePage;

// The bytes of a "Unicode text" save: FF FE, then every line of `text` in UTF-16 LE with
// CR LF after it.
QByteArray unicodeTextBytes(const QString& text);

// The bytes of a UTF-8 text save: every line of `text` with CR LF after it, preceded by the
// signature EF BB BF when `signature` is true.
QByteArray utf8TextBytes(const QString& text, bool signature);

// The bytes of an "ANSI text" save: every line of `text` in the narrow code page ("?" for
// what it lacks) with CR LF after it; no signature.
QByteArray ansiTextBytes(const QString& text, const NarrowCodePage& narrow);
