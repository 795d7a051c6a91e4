#pragma once

#include <QAnyStringView>
#include <QByteArray>
#include <QString>

class NarrowCodePage;

// How the lines of a text file end.
enum class LineEnd { CrLf, Lf, Cr };

// The line end `text` mostly uses (of CR LF, lone LF and lone CR), the one that comes first
// where two are used as often; CR LF for a text without any.
LineEnd lineEndOf(QAnyStringView text);

// The bytes of a "Unicode text" save: FF FE, then every line of `text` in UTF-16 LE with
// CR LF after it.
QByteArray unicodeTextBytes(const QString& text);

// The bytes of a UTF-8 text save: every line of `text` with `lineEnd` after it, preceded by
// the signature EF BB BF when `signature` is true.
QByteArray utf8TextBytes(const QString& text, bool signature, LineEnd lineEnd = LineEnd::CrLf);

// The bytes of an "ANSI text" save: every line of `text` in the narrow code page ("?" for
// what it lacks) with `lineEnd` after it; no signature.
QByteArray ansiTextBytes(const QString& text, const NarrowCodePage& narrow,
                         LineEnd lineEnd = LineEnd::CrLf);
