// libFuzzer target: random RTF through the reader, then the writer and the reader again,
// which must give the same text and the same character runs; and read as text alone, without
// a document, it must give the document's text.
#include "document/richtext.h"
#include "files/rtffile.h"
#include "rtf/rtfreader.h"
#include "text/codepage.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QTextDocument>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

QByteArray units(const QString& text) {
    QByteArray hex;
    for (const QChar c : text)
        hex += QByteArray::number(c.unicode(), 16) + ' ';
    return hex;
}

QByteArray describe(const CharAttributes& a) {
    return a.fontName.toUtf8() + ' ' + QByteArray::number(a.pointSize) + "pt #" +
           QByteArray::number(a.color.packed(), 16) + " styles " + QByteArray::number(a.styles);
}

[[noreturn]] void fail(const char* what, const QByteArray& first, const QByteArray& second) {
    std::fprintf(stderr, "oracle failed: %s\nread:             %s\nwritten and read: %s\n", what,
                 first.constData(), second.constData());
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const NarrowCodePage gbk(u"GBK"_s);
    const QByteArray rtf =
        "{\\rtf1" + QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
    const std::unique_ptr<QTextDocument> document(RichText::newDocument());
    readRtf(rtf, *document, gbk);
    RichText rich(document.get());
    const QByteArray written = documentRtf(rich, gbk);
    const std::unique_ptr<QTextDocument> again(RichText::newDocument());
    readRtf(written, *again, gbk);
    const RichText richAgain(again.get());

    const QString text = rich.text();
    // The commands read the text alone, by the same rules...
    const QString alone = readRtfText(rtf, gbk);
    if (alone != text)
        fail("the text read alone differs", units(text), units(alone));
    // ...and what we write must read back as the text it was written from...
    if (richAgain.text() != text)
        fail("the text differs", units(text), units(richAgain.text()));
    // ...with every character in the attributes it was written with. Paragraph breaks
    // carry no character attributes of their own.
    for (qsizetype p = 0; p < text.size(); ++p) {
        if (text[p] == u'\r' || text[p] == u'\n')
            continue;
        const CharAttributes first = rich.attributesAt(p);
        const CharAttributes second = richAgain.attributesAt(p);
        if (!(first == second)) {
            const QByteArray what = "the attributes differ at " + QByteArray::number(p);
            fail(what.constData(), describe(first), describe(second));
        }
    }
    return 0;
}
