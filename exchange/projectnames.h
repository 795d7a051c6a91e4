#pragma once

#include <QString>

// The name a document takes in exports: the file name of `documentPath`, "Untitled.txt" for
// none.
QString exportedDocumentName(const QString& documentPath);

// The name of the project written to `path`: the file's name without its extension.
QString projectNameFor(const QString& path);

// `name` cut to at most `maxBytes` bytes of UTF-8, as a file system's limit on a name asks:
// its extension (".txt") and then `suffix` (such as " (2)") kept at the end, the rest cut
// between characters as they are seen (never inside one), with no space or dot left at the
// cut. A name that fits with its suffix is only given the suffix.
QString fittedFileName(const QString& name, qsizetype maxBytes, const QString& suffix = {});
