/*
 * Reads a file whole, decodes it and turns its breaks into CR LF.
 */
#include "files/plaintextdocument.h"

#include "text/lines.h"
#include "text/textdecode.h"
#include "text/textfile.h"

QString readPlainTextDocument(const QString& path, const NarrowCodePage& narrow) {
    return breaksAsCrLf(decodeText(readDocumentBytes(path), narrow));
}
