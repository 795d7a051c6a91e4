#pragma once

#include "codelist/taginfo.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>

class NarrowCodePage;

// Writing a code list, and reading one from text.

// The lines of a new section for `tag`, without line ends: "[NAME]", then for a code each
// non-empty field as "key=value" in the order abbr, begin, end, color, parent, description,
// memo (escaped, see escapeMemo), ico, regExpr, regExprCase, regExprUnicode. A separator or a
// nameless entry is the header alone. The colour is ColorText, or Color as RRGGBB when there is no
// text and Color is not black. Line breaks in a name or value become one blank each (CR LF one
// blank), so that it stays on its line.
QStringList codeSectionLines(const TTagInfo& tag);

// The code list file of `tags`: one section per entry as codeSectionLines writes it, CR LF
// line breaks.
QString codeListFileText(const TTagArray& tags);

// codeListFileText as UTF-8 with a signature, which every code page reads alike.
QByteArray codeListFileBytes(const TTagArray& tags);

// The code table of the code list text `text`, read as LoadTagFile reads a file. Throws
// AppError as LoadTagFile does, naming no file.
TTagArray codeListFromText(QStringView text, const NarrowCodePage& narrow);
