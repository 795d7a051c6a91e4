#pragma once

#include "text/xmlreader.h"

// An exchange file from another program (a codebook, a project's project.qde), read by the
// XML reader of every format. Errors name the file and the line.
class XmlInput : public XmlReader {
public:
    // Reads `bytes`; `place` is the file (and part) errors name.
    XmlInput(const QByteArray& bytes, ErrorPlace place);

    // The text that stands directly in the current element, read to its end; the text of any
    // child elements is left out.
    QString elementText() { return XmlReader::elementText(ChildText::Skip); }
};
