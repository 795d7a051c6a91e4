#include "text/textdecode.h"

#include "text/codepage.h"

#include <QStringDecoder>
#include <QtEndian>

#include <unicode/ustring.h>

#include <algorithm>
#include <limits>
#include <optional>

namespace {

QString decodeUtf16(QByteArrayView bytes, bool bigEndian) {
    const qsizetype units = bytes.size() / 2;
    QString text(units, Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(text.data());
    const uchar* in = reinterpret_cast<const uchar*>(bytes.data());
    for (qsizetype i = 0; i < units; ++i)
        out[i] = bigEndian ? qFromBigEndian<quint16>(in + 2 * i)
                           : qFromLittleEndian<quint16>(in + 2 * i);
    return text;
}

bool isAscii(QByteArrayView bytes) {
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return uchar(c) < 0x80; });
}

// The text of `bytes` when they are well-formed UTF-8 throughout (no overlong form, no
// surrogate, nothing past U+10FFFF, no sequence cut short), else nothing. ICU stops at the
// first ill-formed sequence, so an ANSI file costs little more than reading up to its
// first non-ASCII character.
std::optional<QString> wellFormedUtf8(QByteArrayView bytes) {
    if (bytes.size() > std::numeric_limits<int32_t>::max())
        return std::nullopt;
    QString text(bytes.size(), Qt::Uninitialized); // never more UTF-16 units than bytes
    int32_t length = 0;
    UErrorCode error = U_ZERO_ERROR;
    u_strFromUTF8(reinterpret_cast<UChar*>(text.data()), int32_t(text.size()), &length,
                  bytes.data(), int32_t(bytes.size()), &error);
    if (U_FAILURE(error))
        return std::nullopt;
    text.resize(length);
    return text;
}

QString decode(QByteArrayView bytes, const NarrowCodePage& narrow, TextEncoding& encoding) {
    if (bytes.startsWith("\xFF\xFE")) {
        encoding = TextEncoding::Utf16Le;
        return decodeUtf16(bytes.sliced(2), false);
    }
    if (bytes.startsWith("\xFE\xFF")) {
        encoding = TextEncoding::Utf16Be;
        return decodeUtf16(bytes.sliced(2), true);
    }
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        encoding = TextEncoding::Utf8WithSignature;
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        return utf8.decode(bytes.sliced(3));
    }
    // Text in a Windows ANSI code page is almost never well-formed UTF-8 once it has a
    // character past ASCII; pure ASCII reads the same either way and stays narrow, so that
    // what is added to it later is written in the code page.
    if (narrow.utf8Detection() == NarrowCodePage::Utf8Detection::On && !isAscii(bytes)) {
        if (std::optional<QString> text = wellFormedUtf8(bytes)) {
            encoding = TextEncoding::Utf8;
            return *std::move(text);
        }
    }
    encoding = TextEncoding::Narrow;
    return narrow.toUnicode(bytes);
}

} // namespace

QString decodeText(QByteArrayView bytes, const NarrowCodePage& narrow, TextEncoding* detected) {
    TextEncoding encoding = TextEncoding::Narrow;
    QString text = decode(bytes, narrow, encoding);
    if (detected)
        *detected = encoding;
    return text;
}

QByteArray encodeUtf16LeWithSignature(QStringView text) {
    QByteArray bytes(2 + text.size() * 2, Qt::Uninitialized);
    uchar* out = reinterpret_cast<uchar*>(bytes.data());
    out[0] = 0xFF;
    out[1] = 0xFE;
    for (qsizetype i = 0; i < text.size(); ++i)
        qToLittleEndian<quint16>(text[i].unicode(), out + 2 + 2 * i);
    return bytes;
}
