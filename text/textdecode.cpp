#include "text/textdecode.h"

#include "text/codepage.h"

#include <QStringDecoder>
#include <QtEndian>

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

} // namespace

QString decodeText(QByteArrayView bytes, const NarrowCodePage& narrow) {
    if (bytes.startsWith("\xFF\xFE"))
        return decodeUtf16(bytes.sliced(2), false);
    if (bytes.startsWith("\xFE\xFF"))
        return decodeUtf16(bytes.sliced(2), true);
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        return utf8.decode(bytes.sliced(3));
    }
    return narrow.toUnicode(bytes);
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
