#pragma once

#include <QByteArray>
#include <QString>

class NarrowCodePage;

// How the bytes of a text file stand for its text, as decodeText found it. The first three
// carry a signature; Utf8 is UTF-8 without one.
enum class TextEncoding { Utf16Le, Utf16Be, Utf8WithSignature, Utf8, Narrow };

// Decodes the bytes of a text file by its signature: FF FE UTF-16 LE, FE FF UTF-16 BE,
// EF BB BF UTF-8. Without a signature, bytes that are well-formed UTF-8 with at least one
// non-ASCII character are UTF-8, anything else is `narrow`; a code page the user named
// (Utf8Detection::Off) takes every file without a signature. The signature is not part of
// the text; an odd last byte of UTF-16 is dropped; malformed bytes become U+FFFD. When
// `detected` is given, it receives the encoding the text was read in.
QString decodeText(QByteArrayView bytes, const NarrowCodePage& narrow,
                   TextEncoding* detected = nullptr);

// `text` as UTF-16 little-endian bytes, preceded by the signature FF FE.
QByteArray encodeUtf16LeWithSignature(QStringView text);
