#pragma once

#include <QByteArray>
#include <QString>

class NarrowCodePage;

// Decodes the bytes of a text file by its signature: FF FE UTF-16 LE, FE FF UTF-16 BE,
// EF BB BF UTF-8, otherwise `narrow`. The signature is not part of the text; an odd last
// byte of UTF-16 is dropped; malformed bytes become U+FFFD.
QString decodeText(QByteArrayView bytes, const NarrowCodePage& narrow);

// `text` as UTF-16 little-endian bytes, preceded by the signature FF FE.
QByteArray encodeUtf16LeWithSignature(QStringView text);
