#pragma once

#include <QByteArray>
#include <QStringView>

// Appends `text` to `out` as UTF-8, without making a QByteArray of its own: exports write
// many short fields into one buffer. A surrogate pair becomes the four bytes of its
// character. A lone surrogate (a high one without a low one right after it, or a low one
// without a high one right before it, also at the end of `text`) becomes U+FFFD's three bytes
// EF BF BD, as a stateless QStringEncoder writes it (QString::toUtf8 writes "?" instead); the
// unit after it is encoded on its own.
void appendUtf8(QByteArray& out, QStringView text);
