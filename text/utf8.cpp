/*
 * Grows `out` once for the worst case, writes through a raw pointer without checking for room,
 * then cuts off what was not used. Each pass of the loop takes eight ASCII units, one unit or a
 * surrogate pair.
 */
#include "text/utf8.h"

#include <QChar>

#include <cstring>

void appendUtf8(QByteArray& out, QStringView text) {
    const qsizetype used = out.size();
    out.resize(used + 3 * text.size()); // at most three bytes a unit
    auto* at = reinterpret_cast<unsigned char*>(out.data() + used);
    const char16_t* from = reinterpret_cast<const char16_t*>(text.data());
    const char16_t* const end = from + text.size();
    while (from < end) {
        // Runs of ASCII, most of a text, go eight units at a time.
        if (end - from >= 8) {
            quint64 first, second;
            std::memcpy(&first, from, 8);
            std::memcpy(&second, from + 4, 8);
            // The mask keeps bits 7 to 15 of each unit, so zero means that all eight are below
            // 0x80, whatever the byte order.
            if (((first | second) & 0xFF80'FF80'FF80'FF80ull) == 0) {
                for (int i = 0; i < 8; ++i)
                    at[i] = static_cast<unsigned char>(from[i]);
                at += 8;
                from += 8;
                continue;
            }
        }
        char32_t c = *from++;
        if (c < 0x80) {
            *at++ = static_cast<unsigned char>(c);
            continue;
        }
        // For example, U+00E9 becomes C3 A9.
        if (c < 0x800) {
            *at++ = static_cast<unsigned char>(0xC0 | (c >> 6));
            *at++ = static_cast<unsigned char>(0x80 | (c & 0x3F));
            continue;
        }
        // `from < end` must come before `*from`. D83D DE00 gives U+1F600, written F0 9F 98 80:
        // four bytes where six were reserved.
        if (QChar::isHighSurrogate(c) && from < end && QChar::isLowSurrogate(*from)) {
            c = QChar::surrogateToUcs4(char16_t(c), *from++);
            *at++ = static_cast<unsigned char>(0xF0 | (c >> 18));
            *at++ = static_cast<unsigned char>(0x80 | ((c >> 12) & 0x3F));
        } else {
            if (QChar::isSurrogate(c))
                c = QChar::ReplacementCharacter;
            *at++ = static_cast<unsigned char>(0xE0 | (c >> 12));
        }
        *at++ = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
        *at++ = static_cast<unsigned char>(0x80 | (c & 0x3F));
    }
    // Counted from the start of `out`, so the bytes it held before stay.
    out.truncate(reinterpret_cast<char*>(at) - out.constData());
}
