#include "document/plaintextdocument.h"

#include "platform/lines.h"
#include "platform/textfile.h"

QString readPlainTextDocument(const QString& path, const NarrowCodePage& narrow) {
    return joinLines(loadTextLines(path, narrow));
}
