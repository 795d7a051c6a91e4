#pragma once

#include "files/textsave.h"
#include "text/workrunner.h"

#include <QString>
#include <QStringList>

enum class TextEncoding;

class NarrowCodePage;
class RichText;

// The formats a document is saved in, numbered as the save dialog's filters are.
enum class SaveFormat {
    Rtf = 1,         // RTF with the editor's attributes
    UnicodeText = 2, // UTF-16 LE text with signature
    AnsiText = 3,    // narrow-code-page text
    // Not among the save dialog's filters: Quick Save writes a document that was read as
    // UTF-8 back as UTF-8, with or without the signature it had.
    Utf8Text = 4,
    Utf8TextWithSignature = 5,
};

// The format that writes text read in `encoding` back in that encoding (UTF-16 as little-
// endian, the one UTF-16 format there is to save).
SaveFormat textSaveFormat(TextEncoding encoding);

// Whether the narrow code page holds every character of `text`, so that an ANSI save loses
// nothing.
bool narrowHoldsAll(const QString& text, const NarrowCodePage& narrow);

// Whether a save in `format` writes the line ends it is given: UTF-8 and ANSI text do; RTF
// and Unicode text (always CR LF) do not.
bool keepsLineEnds(SaveFormat format);

// Writes the editor's content to `path` in `format`, its lines ending in `lineEnd` where the
// format keeps line ends (see keepsLineEnds), else as the format always has them; a value
// outside the enumeration writes nothing. Throws AppError naming the file and the system's
// reason when it cannot be written; an earlier file of that name is then left whole. The
// owner of `runner` gets its turns while a large document is written, and the writing goes on
// beside them.
void writeDocumentFile(const RichText& editor, const QString& path, SaveFormat format,
                       const NarrowCodePage& narrow, WorkRunner& runner = serialRunner(),
                       LineEnd lineEnd = LineEnd::CrLf);

// Writes `text` to `path` as writeDocumentFile writes a document's text in the text format
// `format`; RTF or a value outside the enumeration writes nothing. Throws AppError as
// writeDocumentFile does.
void writeTextFile(const QString& text, const QString& path, SaveFormat format,
                   const NarrowCodePage& narrow, LineEnd lineEnd = LineEnd::CrLf);

// writeDocumentFile for callers that only need to know whether it worked: true when the write
// completed (or wrote nothing); false on any failure, and `failure`, when given, then receives
// the message.
bool SaveDocument(const RichText& editor, const QString& path, SaveFormat format,
                  const NarrowCodePage& narrow, QString* failure = nullptr,
                  WorkRunner& runner = serialRunner());

// The format a save dialog's answer asks for: the place of `selectedFilter` in `filters`;
// for a filter not among them, the extension of `chosenName` (".txt": Unicode text, never
// the lossy ANSI one); else RTF.
SaveFormat chosenSaveFormat(const QStringList& filters, const QString& selectedFilter,
                            const QString& chosenName);

// The format a save in `chosen` takes for the name `name` the user typed: a name ending in
// ".txt" saved as RTF takes `textFormat`, one ending in ".rtf" saved as text takes RTF (both
// compared case-sensitively, as opening tells them apart), so the name gains no second
// extension; otherwise `chosen`.
SaveFormat typedSaveFormat(SaveFormat chosen, const QString& name, SaveFormat textFormat);
