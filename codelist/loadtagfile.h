#pragma once

#include "codelist/taginfo.h"

#include <QString>
#include <QStringList>
#include <QStringView>

class IniReader;
class NarrowCodePage;

// Empties `tags` and fills it with one entry per section of the file behind `reader`.
// Throws AppError "'$BBGGRR' is not a valid integer value (the color of code "NAME" in
// "FILE")" for a colour that is not six hexadecimal digits; the entries read so far, the
// failing one included, stay in `tags`.
void LoadTagFile(const IniReader& reader, TTagArray& tags);

// The value of the first "key=value" line whose key equals `key` regardless of case, or an
// empty text.
QString iniValue(const QStringList& lines, QStringView key);

// The longest start of `text` that takes at most `maxBytes` bytes in `narrow`; a character
// that would be cut in half is dropped whole.
QString cutToBytes(QStringView text, int maxBytes, const NarrowCodePage& narrow);

// Parses an RRGGBB colour into TColor layout; throws AppError as LoadTagFile does.
TColor parseTagColor(QStringView colorText);
