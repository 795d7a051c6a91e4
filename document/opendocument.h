#pragma once

#include "codelist/taginfo.h"
#include "document/savedocument.h"

#include <QString>

class NarrowCodePage;
class RichText;

// Loads the file at `path` into the editor as the Open command does: a path that holds
// ".txt" (case-sensitive) is read as plain text by its signature, line by line, and
// highlighted when `tags` is not empty; any other path is read as RTF, or as text
// by its signature when it is not RTF. Throws AppError when the file cannot be read; the
// editor then keeps what it held. Returns the format that writes the document back as it was
// read.
SaveFormat LoadDocument(RichText& editor, const QString& path, const TTagArray& tags,
                        const NarrowCodePage& narrow);
