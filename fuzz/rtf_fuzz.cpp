// libFuzzer target: random RTF through the reader, then the writer and the reader again,
// which must give the same text.
#include "document/rtffile.h"
#include "editor/richtext.h"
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
    // What we write must read back as the text it was written from.
    const QString first = rich.text();
    const QString second = RichText(again.get()).text();
    if (second != first) {
        const auto units = [](const QString& text) {
            QByteArray hex;
            for (const QChar c : text)
                hex += QByteArray::number(c.unicode(), 16) + ' ';
            return hex;
        };
        std::fprintf(stderr, "read:             %s\nwritten and read: %s\n",
                     units(first).constData(), units(second).constData());
        std::abort();
    }
    return 0;
}
