#include "files/textsave.h"

#include "text/codepage.h"
#include "text/lines.h"
#include "text/textdecode.h"

// The lines are made CR LF in one pass, and a text that has them so already (the editor's
// does) is not copied.
QByteArray unicodeTextBytes(const QString& text) {
    return encodeUtf16LeWithSignature(breaksAsCrLf(text));
}

QByteArray utf8TextBytes(const QString& text, bool signature) {
    const QByteArray bytes = breaksAsCrLf(text).toUtf8();
    return signature ? QByteArray("\xEF\xBB\xBF") + bytes : bytes;
}

QByteArray ansiTextBytes(const QString& text, const NarrowCodePage& narrow) {
    return narrow.fromUnicode(breaksAsCrLf(text));
}
