// The same construct written as a Word file and as an OpenDocument file reads as the same
// text: one row per construct with both files, the text they give, the text boxes left out
// and, where the construct carries them, the attributes of a character.
#include "officedoc/officedocument.h"
#include "tests/officedoc/officedocxml.h"
#include "tests/testutil.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

using namespace Qt::StringLiterals;
using namespace officexml;

namespace {

QByteArray p(const QByteArray& runs, const QByteArray& style = {}) {
    const QByteArray properties =
        style.isEmpty() ? QByteArray() : "<w:pPr><w:pStyle w:val=\"" + style + "\"/></w:pPr>";
    return "<w:p>" + properties + runs + "</w:p>";
}

QByteArray r(const QByteArray& text) {
    return "<w:r><w:t xml:space=\"preserve\">" + text + "</w:t></w:r>";
}

QByteArray listed(int numId, int level, const QByteArray& text) {
    return "<w:p><w:pPr><w:numPr><w:ilvl w:val=\"" + QByteArray::number(level) +
           "\"/><w:numId w:val=\"" + QByteArray::number(numId) + "\"/></w:numPr></w:pPr>" +
           r(text) + "</w:p>";
}

QByteArray op(const QByteArray& content, const QByteArray& style = {}) {
    return "<text:p" + (style.isEmpty() ? QByteArray() : " text:style-name=\"" + style + '"') +
           '>' + content + "</text:p>";
}

QByteArray item(const QByteArray& content) {
    return "<text:list-item>" + content + "</text:list-item>";
}

// A chain of two paragraph styles, each adding a style bit, and two styles based on each other.
const QByteArray kWordStyles = wordPart(
    "styles", "<w:style w:type=\"paragraph\" w:styleId=\"Base\"><w:rPr><w:b/></w:rPr>"
              "</w:style>"
              "<w:style w:type=\"paragraph\" w:styleId=\"Child\"><w:basedOn w:val=\"Base\"/>"
              "<w:rPr><w:i/></w:rPr></w:style>"
              "<w:style w:type=\"paragraph\" w:styleId=\"LoopA\"><w:basedOn "
              "w:val=\"LoopB\"/><w:rPr><w:b/></w:rPr></w:style>"
              "<w:style w:type=\"paragraph\" w:styleId=\"LoopB\"><w:basedOn "
              "w:val=\"LoopA\"/><w:rPr><w:i/></w:rPr></w:style>");

const QByteArray kOdfStyles =
    "<style:style style:name=\"Base\" style:family=\"paragraph\"><style:text-properties "
    "fo:font-weight=\"bold\"/></style:style>"
    "<style:style style:name=\"Child\" style:family=\"paragraph\" "
    "style:parent-style-name=\"Base\"><style:text-properties fo:font-style=\"italic\"/>"
    "</style:style>"
    "<style:style style:name=\"LoopA\" style:family=\"paragraph\" "
    "style:parent-style-name=\"LoopB\"><style:text-properties fo:font-weight=\"bold\"/>"
    "</style:style>"
    "<style:style style:name=\"LoopB\" style:family=\"paragraph\" "
    "style:parent-style-name=\"LoopA\"><style:text-properties fo:font-style=\"italic\"/>"
    "</style:style>"
    "<style:style style:name=\"Hidden\" style:family=\"text\"><style:text-properties "
    "text:display=\"none\"/></style:style>"
    // Numbers "1." and "1.1.", and Symbol's private-use bullet.
    "<text:list-style style:name=\"Numbers\"><text:list-level-style-number text:level=\"1\" "
    "style:num-format=\"1\" style:num-suffix=\".\"/><text:list-level-style-number "
    "text:level=\"2\" style:num-format=\"1\" style:num-suffix=\".\" text:display-levels=\"2\"/>"
    "</text:list-style>"
    // "1)" followed by a space, "a." by nothing.
    "<text:list-style style:name=\"Followers\"><text:list-level-style-number text:level=\"1\" "
    "style:num-format=\"1\" style:num-suffix=\")\"><style:list-level-properties>"
    "<style:list-level-label-alignment text:label-followed-by=\"space\"/>"
    "</style:list-level-properties></text:list-level-style-number>"
    "<text:list-level-style-number text:level=\"2\" style:num-format=\"a\" "
    "style:num-suffix=\".\"><style:list-level-properties><style:list-level-label-alignment "
    "text:label-followed-by=\"nothing\"/></style:list-level-properties>"
    "</text:list-level-style-number></text:list-style>"
    "<text:list-style style:name=\"Bullets\">"
    "<text:list-level-style-bullet text:level=\"1\" text:bullet-char=\"\xEF\x82\xB7\">"
    "<style:text-properties style:font-name=\"Symbol\"/></text:list-level-style-bullet>"
    "</text:list-style>";

// List 1 numbers "1." and "1.1.", list 2 is Symbol's private-use bullet, list 3 numbers "1)"
// followed by a space and "a." by nothing.
const QByteArray kWordNumbering =
    wordPart("numbering",
             "<w:abstractNum w:abstractNumId=\"0\">"
             "<w:lvl w:ilvl=\"0\"><w:start w:val=\"1\"/><w:numFmt w:val=\"decimal\"/>"
             "<w:lvlText w:val=\"%1.\"/></w:lvl>"
             "<w:lvl w:ilvl=\"1\"><w:start w:val=\"1\"/><w:numFmt w:val=\"decimal\"/>"
             "<w:lvlText w:val=\"%1.%2.\"/></w:lvl></w:abstractNum>"
             "<w:abstractNum w:abstractNumId=\"1\">"
             "<w:lvl w:ilvl=\"0\"><w:numFmt w:val=\"bullet\"/><w:lvlText w:val=\"\xEF\x82\xB7\"/>"
             "<w:rPr><w:rFonts w:ascii=\"Symbol\" w:hAnsi=\"Symbol\"/></w:rPr></w:lvl>"
             "</w:abstractNum>"
             "<w:abstractNum w:abstractNumId=\"2\">"
             "<w:lvl w:ilvl=\"0\"><w:start w:val=\"1\"/><w:numFmt w:val=\"decimal\"/>"
             "<w:lvlText w:val=\"%1)\"/><w:suff w:val=\"space\"/></w:lvl>"
             "<w:lvl w:ilvl=\"1\"><w:start w:val=\"1\"/><w:numFmt w:val=\"lowerLetter\"/>"
             "<w:lvlText w:val=\"%2.\"/><w:suff w:val=\"nothing\"/></w:lvl></w:abstractNum>"
             "<w:num w:numId=\"1\"><w:abstractNumId w:val=\"0\"/></w:num>"
             "<w:num w:numId=\"2\"><w:abstractNumId w:val=\"1\"/></w:num>"
             "<w:num w:numId=\"3\"><w:abstractNumId w:val=\"2\"/></w:num>");

QByteArray wordFile(const QByteArray& body) {
    return docx(body,
                {{u"word/styles.xml"_s, kWordStyles}, {u"word/numbering.xml"_s, kWordNumbering}});
}

QByteArray odfFile(const QByteArray& text) {
    return odt(text, kOdfStyles);
}

const QByteArray kTextBoxShape =
    "<wps:wsp xmlns:wps=\"http://schemas.microsoft.com/office/word/2010/wordprocessingShape\">"
    "<wps:txbx><w:txbxContent>" +
    p(r("BOX")) + "</w:txbxContent></wps:txbx></wps:wsp>";

// A drawing of Word's, anchored in the text, holding `graphic`.
QByteArray wordDrawing(const QByteArray& graphic) {
    return "<w:r><w:drawing><wp:anchor xmlns:wp=\"http://schemas.openxmlformats.org/"
           "drawingml/2006/wordprocessingDrawing\"><wp:docPr id=\"1\" name=\"Shape\" "
           "descr=\"ALT TEXT\"/><a:graphic xmlns:a=\"http://schemas.openxmlformats.org/drawingml/"
           "2006/main\"><a:graphicData>" +
           graphic + "</a:graphicData></a:graphic></wp:anchor></w:drawing></w:r>";
}

struct Probe {
    QString at;         // a piece of the text whose first character is looked at
    quint8 styles;      // the style bits it shows
    QString fontAsAt{}; // a piece of the text whose font it shows, when not empty
};

struct BothRow {
    std::string name;
    QByteArray word;
    QByteArray writer;
    QString text; // what both give, paragraphs apart by "\n"
    // What the OpenDocument file gives where the two formats read the construct differently.
    std::optional<QString> writerText = std::nullopt;
    int textBoxes = 0;
    std::optional<Probe> probe = std::nullopt;
};

void PrintTo(const BothRow& row, std::ostream* out) {
    *out << row.name;
}

CharAttributes attributesAt(const OfficeText& read, const QString& what) {
    const qsizetype position = read.text.indexOf(what);
    EXPECT_GE(position, 0) << what.toStdString() << " not in " << read.text.toStdString();
    for (const OfficeText::Run& run : read.runs) {
        if (std::max<qsizetype>(position, 0) < run.end)
            return read.attributes[run.attributes];
    }
    ADD_FAILURE() << "no run holds " << what.toStdString();
    return {};
}

class BothFormats : public testing::TestWithParam<BothRow> {};

TEST_P(BothFormats, SameConstructSameText) {
    const BothRow& row = GetParam();
    const OfficeText word = readOfficeDocument(row.word, u"t.docx"_s);
    const OfficeText writer = readOfficeDocument(row.writer, u"t.odt"_s);
    EXPECT_EQ(word.text, row.text) << "Word";
    EXPECT_EQ(writer.text, row.writerText.value_or(row.text)) << "OpenDocument";
    EXPECT_EQ(word.leftOut[size_t(LeftOut::TextBox)], row.textBoxes) << "Word";
    EXPECT_EQ(writer.leftOut[size_t(LeftOut::TextBox)], row.textBoxes) << "OpenDocument";
    if (!row.probe)
        return;
    for (const auto& [format, read] :
         {std::pair{"Word", &word}, std::pair{"OpenDocument", &writer}}) {
        const CharAttributes probed = attributesAt(*read, row.probe->at);
        EXPECT_EQ(int(probed.styles), int(row.probe->styles)) << format;
        if (!row.probe->fontAsAt.isEmpty()) {
            EXPECT_EQ(probed.fontName, attributesAt(*read, row.probe->fontAsAt).fontName) << format;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Constructs, BothFormats,
    testing::Values(
        BothRow{"paragraphsAndAnEmptyOne", wordFile(p(r("one")) + "<w:p/>" + p(r("two"))),
                odfFile(op("one") + op({}) + op("two")), u"one\n\ntwo"_s},
        // A file's spaces in a row are text in Word; OpenDocument writes its own as elements
        // and shows a row of spaces in its text as one.
        BothRow{"spacesInARow", wordFile(p(r("a   b"))), odfFile(op("a   b")), u"a   b"_s,
                u"a b"_s},
        BothRow{"tableRowsWithASpannedCellAndABreakInACell",
                wordFile(p(r("before")) + "<w:tbl><w:tr><w:tc>" + p(r("a")) + "</w:tc><w:tc>" +
                         p(r("b")) + p(r("c")) +
                         "</w:tc></w:tr><w:tr><w:tc><w:tcPr><w:gridSpan w:val=\"2\"/></w:tcPr>" +
                         p("<w:r><w:t>d</w:t><w:br/><w:t>e</w:t></w:r>") +
                         "</w:tc></w:tr></w:tbl>" + p(r("after"))),
                odfFile(op("before") +
                        "<table:table><table:table-column table:number-columns-repeated=\"2\"/>"
                        "<table:table-row><table:table-cell>" +
                        op("a") + "</table:table-cell><table:table-cell>" + op("b") + op("c") +
                        "</table:table-cell></table:table-row><table:table-row><table:table-cell "
                        "table:number-columns-spanned=\"2\">" +
                        op("d<text:line-break/>e") +
                        "</table:table-cell><table:covered-table-cell/></table:table-row>"
                        "</table:table>" +
                        op("after")),
                u"before\na\tb c\nd e\t\nafter"_s},
        // After the inner table's row its cell goes on as a cell: the paragraph after it is
        // apart by a space, not a break.
        BothRow{"tableInACell",
                wordFile("<w:tbl><w:tr><w:tc>" + p(r("x")) + "<w:tbl><w:tr><w:tc>" + p(r("y")) +
                         "</w:tc><w:tc>" + p(r("z")) + "</w:tc></w:tr></w:tbl>" + p(r("v")) +
                         "</w:tc><w:tc>" + p(r("w")) + "</w:tc></w:tr></w:tbl>" + p(r("after"))),
                odfFile("<table:table><table:table-row><table:table-cell>" + op("x") +
                        "<table:table><table:table-row><table:table-cell>" + op("y") +
                        "</table:table-cell><table:table-cell>" + op("z") +
                        "</table:table-cell></table:table-row></table:table>" + op("v") +
                        "</table:table-cell><table:table-cell>" + op("w") +
                        "</table:table-cell></table:table-row></table:table>" + op("after")),
                u"x y\tz v\tw\nafter"_s},
        BothRow{"textBoxLeftOut", wordFile(p(r("body") + wordDrawing(kTextBoxShape))),
                odfFile(op("body<draw:frame><draw:text-box>" + op("BOX") +
                           "</draw:text-box></draw:frame>")),
                u"body"_s, std::nullopt, 1},
        // Word gives a text box twice, as a drawing and as its older form: one box.
        BothRow{"textBoxAndItsFallbackOneBox",
                wordFile(p(r("body") +
                           "<w:r><mc:AlternateContent><mc:Choice Requires=\"wps\"><w:drawing>"
                           "<w:txbxContent>" +
                           p(r("BOX")) +
                           "</w:txbxContent></w:drawing></mc:Choice><mc:Fallback><w:pict>"
                           "<w:txbxContent>" +
                           p(r("BOX")) +
                           "</w:txbxContent></w:pict></mc:Fallback></mc:AlternateContent></w:r>")),
                odfFile(op("body<draw:frame><draw:text-box>" + op("BOX") +
                           "</draw:text-box></draw:frame>")),
                u"body"_s, std::nullopt, 1},
        BothRow{"pictureNeitherReadNorCounted",
                wordFile(p(r("before ") +
                           wordDrawing("<pic:pic xmlns:pic=\"http://schemas.openxmlformats.org/"
                                       "drawingml/2006/picture\"><pic:nvPicPr><pic:cNvPr id=\"2\" "
                                       "name=\"NAME\" descr=\"ALT\"/></pic:nvPicPr></pic:pic>") +
                           r("after"))),
                odfFile(op("before <draw:frame draw:name=\"NAME\"><draw:image "
                           "xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
                           "xlink:href=\"Pictures/1.png\"/><svg:desc>ALT</svg:desc>"
                           "</draw:frame>after")),
                u"before after"_s},
        BothRow{"numberedListOfTwoLevels",
                wordFile(listed(1, 0, "one") + listed(1, 1, "sub") + listed(1, 1, "sub2") +
                         listed(1, 0, "two") + listed(1, 1, "anew")),
                odfFile("<text:list text:style-name=\"Numbers\">" +
                        item(op("one") + "<text:list>" + item(op("sub")) + item(op("sub2")) +
                             "</text:list>") +
                        item(op("two") + "<text:list>" + item(op("anew")) + "</text:list>") +
                        "</text:list>"),
                u"1.\tone\n1.1.\tsub\n1.2.\tsub2\n2.\ttwo\n2.1.\tanew"_s},
        BothRow{"labelsFollowedByASpaceAndByNothing",
                wordFile(listed(3, 0, "one") + listed(3, 1, "sub")),
                odfFile("<text:list text:style-name=\"Followers\">" +
                        item(op("one") + "<text:list>" + item(op("sub")) + "</text:list>") +
                        "</text:list>"),
                u"1) one\na.sub"_s},
        // The bullet as the character it shows, in the paragraph's font: Symbol would show
        // the Unicode bullet as a box.
        BothRow{
            "symbolFontBullet", wordFile(listed(2, 0, "item")),
            odfFile("<text:list text:style-name=\"Bullets\">" + item(op("item")) + "</text:list>"),
            u"\u2022\titem"_s, std::nullopt, 0, Probe{u"\u2022"_s, 0, u"item"_s}},
        BothRow{"styleOverTheStyleItIsBasedOn", wordFile(p(r("chained"), "Child")),
                odfFile(op("chained", "Child")), u"chained"_s, std::nullopt, 0,
                Probe{u"chained"_s, StyleBold | StyleItalic}},
        BothRow{"stylesBasedOnEachOtherRead", wordFile(p(r("looped"), "LoopA")),
                odfFile(op("looped", "LoopA")), u"looped"_s, std::nullopt, 0,
                Probe{u"looped"_s, StyleBold | StyleItalic}},
        BothRow{"hiddenRunNotRead",
                wordFile(p(r("shown ") + "<w:r><w:rPr><w:vanish/></w:rPr><w:t>HIDDEN</w:t></w:r>" +
                           r("too"))),
                odfFile(op("shown <text:span text:style-name=\"Hidden\">HIDDEN</text:span>too")),
                u"shown too"_s}),
    CaseName());

} // namespace
