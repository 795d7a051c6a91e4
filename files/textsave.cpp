#include "files/textsave.h"

#include "text/codepage.h"
#include "text/lines.h"
#include "text/textdecode.h"

QByteArray unicodeTextBytes(QStringView text) {
    return encodeUtf16LeWithSignature(joinLines(splitLines(text)));
}

QByteArray utf8TextBytes(QStringView text, bool signature) {
    const QByteArray bytes = joinLines(splitLines(text)).toUtf8();
    return signature ? QByteArray("\xEF\xBB\xBF") + bytes : bytes;
}

QByteArray ansiTextBytes(QStringView text, const NarrowCodePage& narrow) {
    return narrow.fromUnicode(joinLines(splitLines(text)));
}
