#pragma once

#include "text/xmlreader.h"

// One XML part of a document's archive, read by the XML reader of every format, UTF-8 or
// UTF-16 only. Errors are placed in the part of the document: "FILE, PART, line N: REASON",
// and "ARCHIVE, ENTRY, PART, line N: REASON" for a document inside an archive.
class XmlPart : public XmlReader {
public:
    // Reads `bytes`, the part `part` of the document at `document`. Throws AppError when the
    // part is in another encoding.
    XmlPart(const QByteArray& bytes, const ErrorPlace& document, const QString& part);
    // Reads the part from `device`, open for reading, whose bytes are known to be UTF-8.
    XmlPart(QIODevice* device, const ErrorPlace& document, const QString& part);
};
