// libFuzzer target: random bytes as the document part of a Word file, beside a header part
// whose text is marked, and as the content of an OpenDocument file whose master page has a
// marked header. Reading must refuse or give the same text twice, and the header's text must
// never come into the document's. A Word body read in pieces on threads must give what
// reading it at once gives.
#include "officedoc/docxreader.h"
#include "officedoc/officearchive.h"
#include "officedoc/officedocument.h"
#include "zip/ziparchive.h"

#include "text/apperror.h"

#include <QByteArray>
#include <QGuiApplication>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Text that only the header parts hold.
const QString kHeaderMark = u"HEADERMARK"_s;

[[noreturn]] void fail(const char* what, const QString& text) {
    std::fprintf(stderr, "oracle failed: %s\ntext: %s\n", what, text.toUtf8().constData());
    std::abort();
}

std::optional<QString> textOf(const QByteArray& archive, const QString& name) {
    try {
        return officePlainText(readOfficeDocument(archive, name, 1 << 24));
    } catch (const AppError&) {
        return std::nullopt; // a refusal is an answer
    }
}

void check(const QByteArray& archive, const QString& name) {
    const std::optional<QString> first = textOf(archive, name);
    const std::optional<QString> second = textOf(archive, name);
    if (first.has_value() != second.has_value() || (first && *first != *second))
        fail("reading twice gives different results", first.value_or(u"(refused)"_s));
    if (first && first->contains(kHeaderMark))
        fail("text from outside the document part", *first);
}

// Three threads' worth of pieces, read one after the other: the pieces never see each other.
class ThreeThreads final : public WorkRunner {
public:
    int threads() const override { return 3; }
};

// The Word document's text read at once and in pieces of any size.
void checkPieces(const QByteArray& archive) {
    ThreeThreads runner;
    const auto read = [&](const DocxReading& reading) -> std::optional<OfficeText> {
        try {
            OfficeArchive office(archive, u"f.docx"_s, 1 << 24);
            return readDocx(office, runner, reading);
        } catch (const AppError&) {
            return std::nullopt;
        }
    };
    const std::optional<OfficeText> once = read({qsizetype(1) << 40, nullptr});
    const std::optional<OfficeText> pieces = read({1, nullptr});
    if (once.has_value() != pieces.has_value())
        fail("read in pieces, the document is refused or read where at once it is not",
             once ? once->text : pieces->text);
    if (!once)
        return;
    bool same = once->text == pieces->text && once->attributes == pieces->attributes &&
                once->leftOut == pieces->leftOut && once->runs.size() == pieces->runs.size();
    for (qsizetype i = 0; same && i < once->runs.size(); ++i)
        same = once->runs[i].end == pieces->runs[i].end &&
               once->runs[i].attributes == pieces->runs[i].attributes;
    if (!same)
        fail("read in pieces, the text or its runs differ", pieces->text);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray part(reinterpret_cast<const char*>(data), qsizetype(size));
    const QByteArray wordNs =
        "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"";
    const QByteArray header = "<w:hdr " + wordNs + "><w:p><w:r><w:t>" + kHeaderMark.toUtf8() +
                              "</w:t></w:r></w:p></w:hdr>";
    const QByteArray rels =
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
        "relationships/header\" Target=\"header1.xml\"/></Relationships>";
    const QByteArray word = zipArchiveBytes({zipEntry(u"word/document.xml"_s, part),
                                             zipEntry(u"word/_rels/document.xml.rels"_s, rels),
                                             zipEntry(u"word/header1.xml"_s, header)},
                                            1);
    check(word, u"f.docx"_s);
    checkPieces(word);
    const QByteArray styles =
        "<office:document-styles "
        "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
        "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" "
        "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\"><office:master-styles>"
        "<style:master-page style:name=\"Standard\"><style:header><text:p>" +
        kHeaderMark.toUtf8() +
        "</text:p></style:header></style:master-page></office:master-styles>"
        "</office:document-styles>";
    check(zipArchiveBytes({zipEntry(u"styles.xml"_s, styles), zipEntry(u"content.xml"_s, part)}, 1),
          u"f.odt"_s);
    return 0;
}
