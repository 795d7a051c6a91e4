#include "plaintext/textsave.h"

#include "text/codepage.h"
#include "text/lines.h"
#include "text/textdecode.h"

QByteArray unicodeTextBytes(QStringView text) {
    return encodeUtf16LeWithSignature(joinLines(splitLines(text)));
}

QByteArray ansiTextBytes(QStringView text, const NarrowCodePage& narrow) {
    return narrow.fromUnicode(joinLines(splitLines(text)));
}
