#pragma once

#include "files/savedocument.h"
#include "text/workrunner.h"

#include <QString>

#include <optional>

class NarrowCodePage;
class RichText;

// Whether opening the file at `path` reads it as plain text: the path holds ".txt"
// (case-sensitive) and is no Word or OpenDocument file (see opensAsOfficeDocument: a zip
// archive read as text would show nothing of the document). The path decides, never the
// content: "x.TXT" is read as RTF, "a.txt/b.rtf" as text, "a.txt.docx" as a Word document.
bool opensAsPlainText(const QString& path);

// Whether the file at `path` opens as a Word or OpenDocument document (by its name's ending),
// which the program reads but never writes.
bool opensAsWordDocument(const QString& path);

// Whether opening the file at `path` colours its coded segments with the code list: plain
// text, and Word and OpenDocument files, which hold no colours of the program's; RTF keeps
// the colours it was saved with.
bool coloursOnOpening(const QString& path);

// What opening a document gives besides its text.
struct OpenedDocument {
    // The format that writes the document back as it was read; none for a Word or
    // OpenDocument file, which the program never writes: saving it asks for a new name.
    std::optional<SaveFormat> format;
    // How the file's lines end, for a save that keeps them (see keepsLineEnds); CR LF for
    // RTF, Word and OpenDocument files.
    LineEnd lineEnd = LineEnd::CrLf;
    // What the file holds that was not read, in one sentence (headers, footnotes, comments
    // and the like); empty when there is nothing.
    QString note;
};

// Loads the file at `path` into the editor as the Open command does: a path that holds
// ".txt" (case-sensitive) is read as plain text by its signature, line by line (see
// opensAsPlainText); a name ending in ".docx" or ".odt" as a Word or OpenDocument document
// (see readOfficeDocument); any other path is read as RTF, or as text by its signature when
// it is not RTF. Throws AppError when the file cannot be read; the editor then keeps what it
// held. The owner of `runner` gets its turns (without input) meanwhile, and the file is read
// (a Word or OpenDocument file also unpacked and parsed) beside them.
OpenedDocument LoadDocument(RichText& editor, const QString& path, const NarrowCodePage& narrow,
                            WorkRunner& runner = serialRunner());

// The format and line ends LoadDocument would give for the file at `path` as it is now, read
// from its bytes without loading it: for a document whose file was not read, such as one
// recovered from a backup. Nothing when the file cannot be read, or for a Word or
// OpenDocument file.
std::optional<OpenedDocument> documentFormatOf(const QString& path, const NarrowCodePage& narrow);

// The text the window shows after opening the file at `path` (see LoadDocument): every
// paragraph break as CR LF, no RTF markup. Usable on any thread, on several at once:
// RTF is read by the rules the editor's document is read by (see readRtfText), without one.
// Throws AppError when the file cannot be read. `note`, when given, receives LoadDocument's
// note. A large Word document is read on the runner's threads.
QString readDocumentText(const QString& path, const NarrowCodePage& narrow, QString* note = nullptr,
                         WorkRunner& runner = serialRunner());
