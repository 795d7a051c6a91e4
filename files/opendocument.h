#pragma once

#include "files/savedocument.h"
#include "text/workrunner.h"

#include <QString>

class NarrowCodePage;
class RichText;

// Whether opening the file at `path` reads it as plain text: the path holds ".txt"
// (case-sensitive). The path decides, never the content: "x.TXT" is read as RTF,
// "a.txt/b.rtf" as text.
bool opensAsPlainText(const QString& path);

// Loads the file at `path` into the editor as the Open command does: a path that holds
// ".txt" (case-sensitive) is read as plain text by its signature, line by line (the caller
// colours it with the code list, see opensAsPlainText); any other path is read as RTF, or as
// text by its signature when it is not RTF. Throws AppError when the file cannot be read; the
// editor then keeps what it held. Returns the format that writes the document back as it was
// read. The owner of `runner` gets its turns (without input) meanwhile, and the file is read
// beside them.
SaveFormat LoadDocument(RichText& editor, const QString& path, const NarrowCodePage& narrow,
                        WorkRunner& runner = serialRunner());

// The text the window shows after opening the file at `path` (see LoadDocument): every
// paragraph break as CR LF, no RTF markup. Usable on any thread, one call per document at a
// time: an RTF document is read into a document of its own that is never laid out. Throws
// AppError when the file cannot be read.
QString readDocumentText(const QString& path, const NarrowCodePage& narrow);
