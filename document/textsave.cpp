#include "document/textsave.h"

#include "platform/codepage.h"
#include "platform/lines.h"
#include "platform/textdecode.h"

QByteArray unicodeTextBytes(QStringView text) {
    return encodeUtf16LeWithSignature(joinLines(splitLines(text)));
}

QByteArray ansiTextBytes(QStringView text, const NarrowCodePage& narrow) {
    return narrow.fromUnicode(joinLines(splitLines(text)));
}
