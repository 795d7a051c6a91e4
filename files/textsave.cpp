#include "files/textsave.h"

#include "text/codepage.h"
#include "text/lines.h"
#include "text/textdecode.h"

using namespace Qt::StringLiterals;

// The lines are made CR LF in one pass, and a text that has them so already (the editor's
// does) is not copied.
QByteArray unicodeTextBytes(const QString& text) {
    return encodeUtf16LeWithSignature(breaksAsCrLf(text));
}

LineEnd lineEndOf(QAnyStringView text) {
    return text.visit([](auto view) {
        // The code unit, whichever kind of view: CR and LF are the same in all of them.
        const auto code = [](auto c) -> char16_t {
            if constexpr (requires { c.unicode(); })
                return char16_t(c.unicode());
            else
                return char16_t(uchar(c));
        };
        qsizetype counts[3] = {0, 0, 0};
        int first = -1;
        const qsizetype size = view.size();
        for (qsizetype i = 0; i < size; ++i) {
            const char16_t c = code(view[i]);
            int kind = -1;
            if (c == u'\r') {
                kind = i + 1 < size && code(view[i + 1]) == u'\n' ? 0 : 2;
                if (kind == 0)
                    ++i;
            } else if (c == u'\n') {
                kind = 1;
            }
            if (kind < 0)
                continue;
            ++counts[kind];
            if (first < 0)
                first = kind;
        }
        if (first < 0)
            return LineEnd::CrLf;
        int most = first;
        for (int kind = 0; kind < 3; ++kind) {
            if (counts[kind] > counts[most])
                most = kind;
        }
        return LineEnd(most);
    });
}

namespace {

// The editor's text with every line ending in `lineEnd`: after breaksAsCrLf every CR and LF
// is one of a CR LF pair, so the pairs are the line breaks.
QString withLineEnds(const QString& text, LineEnd lineEnd) {
    QString crLf = breaksAsCrLf(text);
    switch (lineEnd) {
    case LineEnd::CrLf:
        break;
    case LineEnd::Lf:
        crLf.replace(u"\r\n"_s, u"\n"_s);
        break;
    case LineEnd::Cr:
        crLf.replace(u"\r\n"_s, u"\r"_s);
        break;
    }
    return crLf;
}

} // namespace

QByteArray utf8TextBytes(const QString& text, bool signature, LineEnd lineEnd) {
    const QByteArray bytes = withLineEnds(text, lineEnd).toUtf8();
    return signature ? QByteArray("\xEF\xBB\xBF") + bytes : bytes;
}

QByteArray ansiTextBytes(const QString& text, const NarrowCodePage& narrow, LineEnd lineEnd) {
    return narrow.fromUnicode(withLineEnds(text, lineEnd));
}
