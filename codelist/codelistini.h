#pragma once

#include "codelist/taginfo.h"

#include <QByteArray>
#include <QString>
#include <QStringView>

class NarrowCodePage;

// Writing a code list, and reading one from text.

// The code list file of `tags`: one section per entry, "[-]" for separators, each value on
// one line, CR LF line breaks.
QString codeListFileText(const TTagArray& tags);

// codeListFileText as UTF-8 with a signature, which every code page reads alike.
QByteArray codeListFileBytes(const TTagArray& tags);

// The code table of the code list text `text`, read as LoadTagFile reads a file. Throws
// AppError as LoadTagFile does, or when no temporary file can be made for the reader.
TTagArray codeListFromText(QStringView text, const NarrowCodePage& narrow);
