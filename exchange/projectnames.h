#pragma once

#include <QString>

// The name a document takes in exports: the file name of `documentPath`, "Untitled.txt" for
// none.
QString exportedDocumentName(const QString& documentPath);

// The name of the project written to `path`: the file's name without its extension.
QString projectNameFor(const QString& path);
