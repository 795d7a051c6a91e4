#include "text/lines.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

bool isLow(QChar c) {
    return c.unicode() <= 32;
}

} // namespace

bool isBlank(QStringView text) {
    return std::all_of(text.begin(), text.end(), isLow);
}

QStringView trimBlankView(QStringView text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isLow(text[begin]))
        ++begin;
    while (end > begin && isLow(text[end - 1]))
        --end;
    return text.sliced(begin, end - begin);
}

QString trimBlank(QStringView text) {
    return trimBlankView(text).toString();
}

QStringList splitLines(QStringView text) {
    QStringList lines;
    const QChar* data = text.data();
    const qsizetype size = text.size();
    qsizetype start = 0;
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = data[i].unicode();
        if (c != u'\r' && c != u'\n')
            continue;
        lines.append(QString(data + start, i - start));
        if (c == u'\r' && i + 1 < size && data[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < size)
        lines.append(QString(data + start, size - start));
    return lines;
}

QString joinLines(const QStringList& lines) {
    qsizetype total = 0;
    for (const QString& line : lines)
        total += line.size() + 2;
    QString text;
    text.reserve(total);
    for (const QString& line : lines) {
        text += line;
        text += u"\r\n";
    }
    return text;
}

QString breaksAsCrLf(QString text) {
    const QChar* data = text.constData();
    const qsizetype size = text.size();
    // Only a lone CR, a lone LF or a last line without a break needs a new text.
    qsizetype extra = 0;
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = data[i].unicode();
        if (c == u'\r' && i + 1 < size && data[i + 1] == u'\n')
            ++i;
        else if (c == u'\r' || c == u'\n')
            ++extra;
    }
    const bool unbroken = size > 0 && data[size - 1] != u'\r' && data[size - 1] != u'\n';
    if (extra == 0 && !unbroken)
        return text;
    QString joined;
    joined.reserve(size + extra + 2);
    qsizetype start = 0;
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = data[i].unicode();
        if (c != u'\r' && c != u'\n')
            continue;
        joined.append(QStringView(data + start, i - start)).append(u"\r\n");
        if (c == u'\r' && i + 1 < size && data[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    if (unbroken)
        joined.append(QStringView(data + start, size - start)).append(u"\r\n");
    return joined;
}

void appendParagraphsCrLf(QStringView text, QString& out) {
    bool afterCr = false;
    appendParagraphsCrLf(text, out, afterCr);
}

void appendParagraphsCrLf(QStringView text, QString& out, bool& afterCr) {
    const QChar* data = text.data();
    const qsizetype size = text.size();
    qsizetype start = 0;
    if (afterCr && size > 0 && data[0] == u'\n')
        start = 1; // its CR was written as CR LF already
    if (size > 0)
        afterCr = data[size - 1] == u'\r';
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = data[i].unicode();
        // The breaks are below U+000E or from U+2029 on: one comparison passes most text.
        if (char16_t(c - 0x0E) < char16_t(0x2029 - 0x0E))
            continue;
        if (c != u'\r' && c != u'\n' && c != u'\u2029' && c != u'\uFDD0' && c != u'\uFDD1')
            continue;
        if (i < start)
            continue; // the LF of a CR LF split between two pieces
        out.append(QStringView(data + start, i - start)).append(u"\r\n");
        if (c == u'\r' && i + 1 < size && data[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < size)
        out.append(QStringView(data + start, size - start));
}

QString breaksAsSpaces(QString text) {
    text.replace(u"\r\n"_s, u" "_s);
    text.replace(u'\r', u' ');
    text.replace(u'\n', u' ');
    return text;
}
