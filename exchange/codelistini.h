#pragma once

#include "codelist/taginfo.h"
#include "exchange/codebookxml.h"

#include <QByteArray>
#include <QString>
#include <QStringView>

class NarrowCodePage;

// The code list of a codebook: names, colours and descriptions; abbreviations made from the
// names (letters and digits, at most 4 bytes in `narrow`, unique regardless of case) and the
// tags <ABBR> and </ABBR>; a separator between groups. Where `earlier` (the code list a
// project carries) has a code of the same name, that code's abbreviation, tags, expression
// and icon are kept; when its named codes are the codebook's in the same order, its
// separators are kept too.
TTagArray codeListFromCodebook(const Codebook& codes, const NarrowCodePage& narrow,
                               const TTagArray& earlier = {});

// The code list file of `tags`: one section per entry, "[-]" for separators, each value on
// one line, CR LF line breaks.
QString codeListFileText(const TTagArray& tags);

// codeListFileText as UTF-8 with a signature, which every code page reads alike.
QByteArray codeListFileBytes(const TTagArray& tags);

// The code table of the code list text `text`, read as LoadTagFile reads a file. Throws
// AppError as LoadTagFile does, or when no temporary file can be made for the reader.
TTagArray codeListFromText(QStringView text, const NarrowCodePage& narrow);
