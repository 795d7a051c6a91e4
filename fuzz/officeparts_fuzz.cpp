// libFuzzer target: random bytes as one of the parts of a Word or OpenDocument file that come
// beside its body: the first byte chooses which (styles, numbering, theme, the document's or
// the package's relationships; the OpenDocument styles or manifest), the rest is the part, in
// an archive with a small fixed body and the other parts fixed. Oracles: reading refuses with
// an AppError or gives the same text twice; and unless it refuses, every paragraph of the
// body is in the text: its runs say they are shown, so no style can hide them.
#include "officedoc/officedocument.h"
#include "zip/ziparchive.h"

#include "text/apperror.h"

#include <QByteArray>
#include <QGuiApplication>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// The body's paragraphs: words no part around them holds.
const std::array<QString, 2> kBodyWords{u"BODYONE"_s, u"BODYTWO"_s};

[[noreturn]] void fail(const char* what, const QString& text) {
    std::fprintf(stderr, "oracle failed: %s\ntext: %s\n", what, text.toUtf8().constData());
    std::abort();
}

const QByteArray kWordNs =
    "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"";
const QByteArray kRelationshipsNs =
    "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"";
const QByteArray kRelationshipType =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";

// A paragraph in a style with a numbering, and one without: the runs are shown whatever the
// styles say.
QByteArray wordBody() {
    const QByteArray shown = "<w:rPr><w:vanish w:val=\"0\"/></w:rPr>";
    return "<w:document " + kWordNs +
           "><w:body><w:p><w:pPr><w:pStyle w:val=\"Heading1\"/><w:numPr><w:ilvl w:val=\"0\"/>"
           "<w:numId w:val=\"1\"/></w:numPr></w:pPr><w:r>" +
           shown + "<w:t>" + kBodyWords[0].toUtf8() + "</w:t></w:r></w:p><w:p><w:r>" + shown +
           "<w:t>" + kBodyWords[1].toUtf8() + "</w:t></w:r></w:p></w:body></w:document>";
}

QByteArray wordStyles() {
    return "<w:styles " + kWordNs +
           "><w:docDefaults><w:rPrDefault><w:rPr><w:rFonts w:asciiTheme=\"minorHAnsi\"/>"
           "<w:sz w:val=\"22\"/></w:rPr></w:rPrDefault></w:docDefaults>"
           "<w:style w:type=\"paragraph\" w:styleId=\"Heading1\"><w:basedOn w:val=\"Normal\"/>"
           "<w:pPr><w:numPr><w:numId w:val=\"1\"/></w:numPr></w:pPr><w:rPr><w:b/></w:rPr>"
           "</w:style></w:styles>";
}

QByteArray wordNumbering() {
    return "<w:numbering " + kWordNs +
           "><w:abstractNum w:abstractNumId=\"0\"><w:lvl w:ilvl=\"0\"><w:start w:val=\"1\"/>"
           "<w:numFmt w:val=\"decimal\"/><w:lvlText w:val=\"%1.\"/></w:lvl></w:abstractNum>"
           "<w:num w:numId=\"1\"><w:abstractNumId w:val=\"0\"/></w:num></w:numbering>";
}

QByteArray wordTheme() {
    return "<a:theme xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
           "name=\"T\"><a:themeElements><a:fontScheme name=\"F\"><a:majorFont>"
           "<a:latin typeface=\"Cambria\"/></a:majorFont><a:minorFont>"
           "<a:latin typeface=\"Calibri\"/></a:minorFont></a:fontScheme></a:themeElements>"
           "</a:theme>";
}

QByteArray relationship(const QByteArray& id, const QByteArray& type, const QByteArray& target) {
    return "<Relationship Id=\"" + id + "\" Type=\"" + kRelationshipType + type + "\" Target=\"" +
           target + "\"/>";
}

QByteArray wordDocumentRelationships() {
    return "<Relationships " + kRelationshipsNs + ">" +
           relationship("rId1", "styles", "styles.xml") +
           relationship("rId2", "numbering", "numbering.xml") +
           relationship("rId3", "theme", "theme/theme1.xml") + "</Relationships>";
}

QByteArray wordPackageRelationships() {
    return "<Relationships " + kRelationshipsNs + ">" +
           relationship("rId1", "officeDocument", "word/document.xml") + "</Relationships>";
}

const QByteArray kOdtNamespaces =
    "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
    "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" "
    "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
    "xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\"";

// The body's spans are in an automatic style of its own that shows them.
QByteArray odtContent() {
    return "<office:document-content " + kOdtNamespaces +
           "><office:automatic-styles><style:style style:name=\"Shown\" style:family=\"text\">"
           "<style:text-properties text:display=\"true\"/></style:style>"
           "</office:automatic-styles><office:body><office:text><text:list "
           "text:style-name=\"L1\"><text:list-item><text:p text:style-name=\"P1\">"
           "<text:span text:style-name=\"Shown\">" +
           kBodyWords[0].toUtf8() +
           "</text:span></text:p></text:list-item></text:list><text:p><text:span "
           "text:style-name=\"Shown\">" +
           kBodyWords[1].toUtf8() +
           "</text:span></text:p></office:text></office:body>"
           "</office:document-content>";
}

QByteArray odtStyles() {
    return "<office:document-styles " + kOdtNamespaces +
           "><office:styles><style:default-style style:family=\"paragraph\">"
           "<style:text-properties fo:font-size=\"11pt\"/></style:default-style>"
           "<style:style style:name=\"P1\" style:family=\"paragraph\">"
           "<style:text-properties fo:font-weight=\"bold\"/></style:style>"
           "<text:list-style style:name=\"L1\"><text:list-level-style-number text:level=\"1\" "
           "style:num-format=\"1\" style:num-suffix=\".\"/></text:list-style></office:styles>"
           "</office:document-styles>";
}

QByteArray odtManifest() {
    return "<manifest:manifest "
           "xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\">"
           "<manifest:file-entry manifest:full-path=\"/\" "
           "manifest:media-type=\"application/vnd.oasis.opendocument.text\"/>"
           "<manifest:file-entry manifest:full-path=\"content.xml\" "
           "manifest:media-type=\"text/xml\"/></manifest:manifest>";
}

struct Part {
    const char* name;
    bool odt;
};

// What the first byte chooses, modulo their number.
constexpr std::array<Part, 7> kParts{{{"word/styles.xml", false},
                                      {"word/numbering.xml", false},
                                      {"word/theme/theme1.xml", false},
                                      {"word/_rels/document.xml.rels", false},
                                      {"_rels/.rels", false},
                                      {"styles.xml", true},
                                      {"META-INF/manifest.xml", true}}};

// The archive of one kind with `fuzzed` as the part named `name` and the fixed ones beside.
QByteArray archiveWith(const Part& part, const QByteArray& fuzzed) {
    QList<std::pair<QString, QByteArray>> parts;
    if (part.odt)
        parts = {{u"META-INF/manifest.xml"_s, odtManifest()},
                 {u"styles.xml"_s, odtStyles()},
                 {u"content.xml"_s, odtContent()}};
    else
        parts = {{u"_rels/.rels"_s, wordPackageRelationships()},
                 {u"word/_rels/document.xml.rels"_s, wordDocumentRelationships()},
                 {u"word/styles.xml"_s, wordStyles()},
                 {u"word/numbering.xml"_s, wordNumbering()},
                 {u"word/theme/theme1.xml"_s, wordTheme()},
                 {u"word/document.xml"_s, wordBody()}};
    QList<ZipEntry> entries;
    for (auto& [name, bytes] : parts)
        entries.append(zipEntry(name, name == QLatin1StringView(part.name) ? fuzzed : bytes));
    return zipArchiveBytes(entries, 1);
}

std::optional<QString> textOf(const QByteArray& archive, const QString& name) {
    try {
        return officePlainText(readOfficeDocument(archive, name, 1 << 24));
    } catch (const AppError&) {
        return std::nullopt; // a refusal is an answer
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    const Part& part = kParts[data[0] % kParts.size()];
    const QByteArray fuzzed(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    const QByteArray archive = archiveWith(part, fuzzed);
    const QString name = part.odt ? u"f.odt"_s : u"f.docx"_s;
    const std::optional<QString> first = textOf(archive, name);
    const std::optional<QString> second = textOf(archive, name);
    if (first.has_value() != second.has_value() || (first && *first != *second))
        fail("reading twice gives different results", first.value_or(u"(refused)"_s));
    if (!first)
        return 0;
    // The package's relationships may name another part as the body, which is then read.
    if (QLatin1StringView(part.name) == "_rels/.rels"_L1)
        return 0;
    for (const QString& word : kBodyWords) {
        if (!first->contains(word))
            fail("a paragraph of the body is not in the text", *first);
    }
    return 0;
}
