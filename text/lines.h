#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

// True when `text` holds no character with a code above 32.
bool isBlank(QStringView text);

// `text` without the characters of code 32 or below at either end.
QString trimBlank(QStringView text);

// The part of `text` that trimBlank keeps, without copying it.
QStringView trimBlankView(QStringView text);

// Splits at CR LF, lone CR or lone LF; a final line break gives no empty last line.
QStringList splitLines(QStringView text);

// Joins `lines` with CR LF after every line, the last one included.
QString joinLines(const QStringList& lines);

// `text` as joinLines(splitLines(text)) gives it, every line break CR LF and one after the
// last line, made without the list of lines; a text already so is handed back uncopied.
QString breaksAsCrLf(QString text);

// Appends `text` to `out` with every paragraph break the editor's document makes of text
// put into it (CR LF, a lone CR or LF, U+2029 and U+FDD0, U+FDD1) written CR LF: `out` then
// holds what the document's text would be.
void appendParagraphsCrLf(QStringView text, QString& out);

// appendParagraphsCrLf for text that goes on from what came before it into the document at
// once (one insertion): `afterCr` says whether that ended with a CR, which an LF at the start
// of `text` then joins as one break; it is updated for what follows.
void appendParagraphsCrLf(QStringView text, QString& out, bool& afterCr);

// `text` on one line: every CR LF, lone CR and lone LF made one space.
QString breaksAsSpaces(QString text);
