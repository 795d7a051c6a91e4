#pragma once

#include <QString>

class NarrowCodePage;

// The document text that opening the plain-text file at `path` gives: decoded by its
// signature, every line followed by CR LF. Throws AppError when the file cannot be read.
QString readPlainTextDocument(const QString& path, const NarrowCodePage& narrow);
