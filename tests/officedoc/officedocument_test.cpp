// The Word and OpenDocument readers on small files made here: one row per construct with the
// text read and, where a construct carries them, the attributes of the characters.
#include "document/richtext.h"
#include "exchange/qdpxreader.h"
#include "files/opendocument.h"
#include "officedoc/officedocument.h"
#include "tests/officedoc/officedocxml.h"
#include "tests/testutil.h"
#include "text/apperror.h"
#include "text/codepage.h"

#include <QTextDocument>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>

using namespace Qt::StringLiterals;
using namespace officexml;

namespace {

// A document read from `bytes` as the file `name`, in an editor's model.
struct Read {
    // The members are filled in the order they are declared: the bytes are read first, then an
    // empty document is made, then `rich` is set over it. The body can therefore insert the text
    // at once. If the reader throws, no model has been made and the exception leaves through the
    // test.
    Read(const QByteArray& bytes, const QString& name) : office(readOfficeDocument(bytes, name)) {
        insertOfficeText(office, *document);
    }
    OfficeText office;
    std::unique_ptr<QTextDocument> document{RichText::newDocument()};
    // It works on the raw pointer held by `document`, so it has to be declared after it. That
    // order also destroys `rich` first, while the document it points into still exists.
    RichText rich{document.get()};

    // The attributes of the first character of `what` in the text.
    CharAttributes at(const QString& what) const {
        // The first match counts. A row has to choose a piece whose first occurrence is the one it
        // means, since an earlier run with the same letters would be looked at instead.
        const qsizetype position = rich.text().indexOf(what);
        EXPECT_GE(position, 0) << what.toStdString() << " not in " << rich.text().toStdString();
        // EXPECT_GE does not end the function, so a missing piece arrives here as -1. Clamping it
        // to 0 keeps the call in range; the test has already been marked as failed by then.
        return rich.attributesAt(std::max<qsizetype>(position, 0));
    }
};

// One row feeds both readers' suites: `name` ends up in the test's name, `file` holds the whole
// zipped package, and `text` is the expected result with "\r\n" between paragraphs and no break
// after the last one.
struct TextRow {
    std::string name;
    QByteArray file;
    QString text;
};

// googletest finds this overload by the row's type and prints the name when a case fails. Without
// it the failure would dump the raw bytes of the row.
void PrintTo(const TextRow& row, std::ostream* out) {
    *out << row.name;
}

// The two suites share a row type but need classes of their own, since each is instantiated with
// its own table and passes its own file name to the reader.
class DocxText : public testing::TestWithParam<TextRow> {};
class OdtText : public testing::TestWithParam<TextRow> {};

// The text the editor shows, and the same text as the command line reads it.
void expectText(const TextRow& row, const QString& name) {
    // One parse serves both checks. The text that went through the editor's model and the text
    // made straight from the OfficeText have to agree with the row, so a change to line ends or
    // tabs in one path alone shows up here.
    const Read read(row.file, name);
    EXPECT_EQ(read.rich.text(), row.text);
    EXPECT_EQ(officePlainText(read.office), row.text) << "the command line reads what is shown";
}

TEST_P(DocxText, ReadsTheText) {
    expectText(GetParam(), u"t.docx"_s);
}

TEST_P(OdtText, ReadsTheText) {
    expectText(GetParam(), u"t.odt"_s);
}

// `runs` goes in as raw XML, so a caller may pass runs, hyperlinks, fields or paragraph
// properties. Nothing is escaped.
QByteArray p(const QByteArray& runs) {
    return "<w:p>" + runs + "</w:p>";
}

// xml:space="preserve" keeps spaces at the ends of the run, which the case with " two " and "runs
// " depends on. The text is not escaped either: a row that wants a typed "<" has to write "&lt;".
QByteArray r(const QByteArray& text) {
    return "<w:r><w:t xml:space=\"preserve\">" + text + "</w:t></w:r>";
}

// A numbering part: list 1 is bullets (Symbol's private-use bullet, then Wingdings' square),
// list 2 numbers "1." and "1.a)" over the same definition as list 3, which restarts at 5.
const QByteArray kNumbering =
    wordPart("numbering",
             "<w:abstractNum w:abstractNumId=\"0\">"
             "<w:lvl w:ilvl=\"0\"><w:numFmt w:val=\"bullet\"/><w:lvlText w:val=\"\xEF\x82\xB7\"/>"
             "<w:rPr><w:rFonts w:ascii=\"Symbol\" w:hAnsi=\"Symbol\"/></w:rPr></w:lvl>"
             "<w:lvl w:ilvl=\"1\"><w:numFmt w:val=\"bullet\"/><w:lvlText w:val=\"\xEF\x82\xA7\"/>"
             "<w:rPr><w:rFonts w:ascii=\"Wingdings\"/></w:rPr></w:lvl></w:abstractNum>"
             "<w:abstractNum w:abstractNumId=\"1\">"
             "<w:lvl w:ilvl=\"0\"><w:start w:val=\"1\"/><w:numFmt w:val=\"decimal\"/>"
             "<w:lvlText w:val=\"%1.\"/></w:lvl>"
             "<w:lvl w:ilvl=\"1\"><w:start w:val=\"1\"/><w:numFmt w:val=\"lowerLetter\"/>"
             "<w:lvlText w:val=\"%1.%2)\"/><w:suff w:val=\"space\"/></w:lvl></w:abstractNum>"
             "<w:num w:numId=\"1\"><w:abstractNumId w:val=\"0\"/></w:num>"
             "<w:num w:numId=\"2\"><w:abstractNumId w:val=\"1\"/></w:num>"
             "<w:num w:numId=\"3\"><w:abstractNumId w:val=\"1\"/>"
             "<w:lvlOverride w:ilvl=\"0\"><w:startOverride w:val=\"5\"/></w:lvlOverride></w:num>"
             "<w:num w:numId=\"4\"><w:abstractNumId w:val=\"1\"/>"
             "<w:lvlOverride w:ilvl=\"0\"><w:lvl w:ilvl=\"0\"><w:start w:val=\"3\"/>"
             "<w:numFmt w:val=\"upperRoman\"/><w:lvlText w:val=\"%1:\"/></w:lvl></w:lvlOverride>"
             "</w:num>"
             "<w:abstractNum w:abstractNumId=\"2\">"
             "<w:lvl w:ilvl=\"0\"><w:numFmt w:val=\"bullet\"/><w:lvlText w:val=\"\xEF\x80\xAD\"/>"
             "<w:rPr><w:rFonts w:ascii=\"Symbol\" w:hAnsi=\"Symbol\"/></w:rPr></w:lvl>"
             "<w:lvl w:ilvl=\"1\"><w:numFmt w:val=\"bullet\"/><w:lvlText w:val=\"\xEF\x83\xA8\"/>"
             "<w:rPr><w:rFonts w:ascii=\"Wingdings\"/></w:rPr></w:lvl></w:abstractNum>"
             "<w:num w:numId=\"5\"><w:abstractNumId w:val=\"2\"/></w:num>");

// `numId` picks one of the w:num lists of kNumbering and `level` counts from 0, as w:ilvl does.
// The label is not in the paragraph at all; the reader has to work it out from the numbering part
// and the paragraphs before this one.
QByteArray listed(int numId, int level, const QByteArray& text) {
    return "<w:p><w:pPr><w:numPr><w:ilvl w:val=\"" + QByteArray::number(level) +
           "\"/><w:numId w:val=\"" + QByteArray::number(numId) + "\"/></w:numPr></w:pPr>" +
           r(text) + "</w:p>";
}

// Some results need tracing. In the table, "b" and "c" are two paragraphs of one cell and join
// with a space, while "d" spans two columns and gives "d" and a tab, as if an empty cell followed.
// In the numbering case, list 2 counts 1, 1.a, 2, and a space follows "1.a)" because that level
// sets w:suff to space; the other labels are followed by a tab. List 4 shows "II:" although its
// level starts at 3, since list 2 has already used 1 of the shared count.
INSTANTIATE_TEST_SUITE_P(
    Constructs, DocxText,
    testing::Values(
        TextRow{"paragraphsAndAnEmptyOne", docx(p(r("a")) + "<w:p/>" + p(r("b"))), u"a\r\n\r\nb"_s},
        TextRow{"runsJoinAndSpacesStay", docx(p(r(" two ") + r("runs  "))), u" two runs  "_s},
        TextRow{"lineTabPageAndColumnBreaks",
                docx(p("<w:r><w:t>a</w:t><w:br/><w:t>b</w:t><w:tab/><w:t>c</w:t>"
                       "<w:br w:type=\"page\"/><w:t>d</w:t><w:br w:type=\"column\"/>"
                       "<w:t>e</w:t><w:cr/><w:t>f</w:t></w:r>")),
                u"a\r\nb\tc\r\nd\r\ne\r\nf"_s},
        TextRow{"lineBreaksInsideTextAreSpaces", docx(p(r("a\nb"))), u"a b"_s},
        TextRow{
            "hyperlinkText",
            docx(p(r("see ") + "<w:hyperlink r:id=\"rId9\">" + r("the site") + "</w:hyperlink>")),
            u"see the site"_s},
        TextRow{"simpleFieldShowsItsResult",
                docx(p("<w:fldSimple w:instr=\" PAGE \">" + r("3") + "</w:fldSimple>")), u"3"_s},
        TextRow{"complexFieldShowsItsResultNotItsInstruction",
                docx(p("<w:r><w:fldChar w:fldCharType=\"begin\"/></w:r>"
                       "<w:r><w:instrText> DATE \\@ \"d MMMM\" </w:instrText></w:r>"
                       "<w:r><w:fldChar w:fldCharType=\"separate\"/></w:r>" +
                       r("1 May") + "<w:r><w:fldChar w:fldCharType=\"end\"/></w:r>")),
                u"1 May"_s},
        TextRow{"tableRowPerLineCellsByTabs",
                docx(p(r("before")) + "<w:tbl><w:tblPr/><w:tblGrid/><w:tr><w:tc><w:tcPr/>" +
                     p(r("a")) + "</w:tc><w:tc>" + p(r("b")) + p(r("c")) + "</w:tc></w:tr>" +
                     "<w:tr><w:tc><w:tcPr><w:gridSpan w:val=\"2\"/></w:tcPr>" + p(r("d")) +
                     "</w:tc></w:tr><w:tr><w:tc>" + p(r("e")) + "</w:tc><w:tc><w:p/></w:tc>" +
                     "</w:tr></w:tbl>" + p(r("after"))),
                u"before\r\na\tb c\r\nd\t\r\ne\t\r\nafter"_s},
        TextRow{"trackedChangesAccepted",
                docx(p(r("kept ") + "<w:ins w:id=\"1\">" + r("inserted") + "</w:ins>" +
                       "<w:del w:id=\"2\"><w:r><w:delText>deleted</w:delText></w:r></w:del>" +
                       "<w:moveFrom>" + r("moved away") + "</w:moveFrom><w:moveTo>" +
                       r(" moved here") + "</w:moveTo>")),
                u"kept inserted moved here"_s},
        TextRow{"deletedParagraphMarkJoinsTheParagraphs",
                docx("<w:p><w:pPr><w:rPr><w:del w:id=\"3\"/></w:rPr></w:pPr>" + r("one ") +
                     "</w:p>" + p(r("paragraph"))),
                u"one paragraph"_s},
        TextRow{"contentControlsAndSmartTags",
                docx("<w:sdt><w:sdtPr><w:alias w:val=\"x\"/></w:sdtPr><w:sdtContent>" +
                     p("<w:smartTag w:element=\"place\">" + r("Leeds") + "</w:smartTag>" +
                       "<w:sdt><w:sdtContent>" + r(", UK") + "</w:sdtContent></w:sdt>") +
                     "</w:sdtContent></w:sdt>"),
                u"Leeds, UK"_s},
        TextRow{"symbolsHyphensAndHiddenText",
                docx(p("<w:r><w:sym w:font=\"Wingdings\" w:char=\"F0A7\"/><w:noBreakHyphen/>"
                       "<w:softHyphen/><w:t>a</w:t></w:r><w:r><w:rPr><w:vanish/></w:rPr>"
                       "<w:t>hidden</w:t></w:r>")),
                u"\u25AA\u2011\u00ADa"_s},
        TextRow{"typedTagsAreText", docx(p(r("&lt;A&gt;coded&lt;/A&gt; &amp; not"))),
                u"<A>coded</A> & not"_s},
        TextRow{"unicodeUnchanged",
                docx(p(r("\xF0\x9F\x98\x80 \xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D e\xCC\x81"))),
                u"\U0001F600 שלום e\u0301"_s},
        TextRow{"partInUtf16",
                zipped({{u"word/document.xml"_s,
                         [] {
                             // The encoding named in the XML declaration is changed along with the
                             // bytes. Left at UTF-8, it would contradict the UTF-16 data that
                             // follows.
                             const QString xml = QString::fromUtf8(wordDocumentXml(p(r("Ж"))))
                                                     .replace(u"UTF-8"_s, u"UTF-16"_s);
                             // These two bytes are the byte order mark of little-endian UTF-16.
                             // They come before the XML declaration, so a reader can tell the
                             // encoding before it can read the declaration.
                             QByteArray bytes("\xFF\xFE");
                             // QString holds 16-bit units and size() counts units, not bytes, so
                             // the length is doubled. Passing the length is also necessary because
                             // each ASCII letter has a zero byte, at which a plain C string would
                             // end.
                             bytes.append(reinterpret_cast<const char*>(xml.utf16()),
                                          xml.size() * 2);
                             return bytes;
                         }()}}),
                u"Ж"_s},
        TextRow{"bulletsAsUnicodeNumbersCountedAndRestarted",
                docx(listed(1, 0, "one") + listed(1, 1, "sub") + listed(2, 0, "first") +
                         listed(2, 1, "deeper") + listed(2, 0, "second") +
                         listed(3, 0, "restarted"),
                     {{u"word/numbering.xml"_s, kNumbering}}),
                u"\u2022\tone\r\n\u25AA\tsub\r\n1.\tfirst\r\n1.a) deeper\r\n2.\tsecond\r\n"
                u"5.\trestarted"_s},
        // A list that defines a level anew numbers it in its own format and text, also where
        // a deeper level shows it; it counts on with the lists of its definition, as the
        // office suite counts it.
        TextRow{"levelOverrideWithItsOwnFormatAndText",
                docx(listed(2, 0, "shared") + listed(4, 0, "own") + listed(4, 1, "deeper") +
                         listed(4, 0, "next"),
                     {{u"word/numbering.xml"_s, kNumbering}}),
                u"1.\tshared\r\nII:\town\r\nII.a) deeper\r\nIII:\tnext"_s},
        TextRow{"symbolsDashAndWingdingsArrowBullets",
                docx(listed(5, 0, "dash") + listed(5, 1, "arrow"),
                     {{u"word/numbering.xml"_s, kNumbering}}),
                u"\u2212\tdash\r\n\u2794\tarrow"_s},
        TextRow{"dropCapJoinsTheParagraphItStarts",
                docx("<w:p><w:pPr><w:framePr w:dropCap=\"drop\" w:lines=\"3\" w:wrap=\"around\" "
                     "w:vAnchor=\"text\" w:hAnchor=\"text\"/></w:pPr>" +
                     r("D") + "</w:p>" + p(r("rop cap.")) + p(r("Next")) +
                     "<w:p><w:pPr><w:framePr w:dropCap=\"margin\"/></w:pPr>" + r("M") + "</w:p>" +
                     p(r("argin.")) + "<w:p><w:pPr><w:framePr w:dropCap=\"none\"/></w:pPr>" +
                     r("Framed") + "</w:p>" + p(r("apart"))),
                u"Drop cap.\r\nNext\r\nMargin.\r\nFramed\r\napart"_s},
        TextRow{"rubyBaseTextWithoutItsReading",
                docx(p(r("\xE6\x97\xA5\xE6\x9C\xAC ") +
                       "<w:r><w:ruby><w:rubyPr><w:rubyAlign w:val=\"distributeSpace\"/>"
                       "</w:rubyPr><w:rt><w:r><w:t>\xE3\x81\x8B\xE3\x82\x93</w:t></w:r></w:rt>"
                       "<w:rubyBase><w:r><w:rPr><w:b/></w:rPr><w:t>\xE6\xBC\xA2</w:t></w:r>"
                       "</w:rubyBase></w:ruby></w:r>" +
                       r("\xE5\xAD\x97"))),
                u"日本 漢字"_s},
        TextRow{"textBoxesFootnotesAndCommentsLeftOut",
                docx(p(r("body") +
                       "<w:r><w:footnoteReference w:id=\"1\"/></w:r>"
                       "<w:r><w:commentReference w:id=\"0\"/></w:r>"
                       "<w:r><mc:AlternateContent><mc:Choice Requires=\"wps\"><w:drawing>"
                       "<w:txbxContent><w:p><w:r><w:t>box</w:t></w:r></w:p></w:txbxContent>"
                       "</w:drawing></mc:Choice><mc:Fallback><w:pict><w:txbxContent><w:p><w:r>"
                       "<w:t>box</w:t></w:r></w:p></w:txbxContent></w:pict></mc:Fallback>"
                       "</mc:AlternateContent></w:r>"),
                     {{u"word/footnotes.xml"_s,
                       wordPart("footnotes",
                                "<w:footnote w:id=\"1\">" + p(r("note")) + "</w:footnote>")}}),
                u"body"_s}),
    CaseName());

// An empty `style` leaves the attribute out altogether instead of writing an empty name, so the
// paragraph falls back to the defaults. op({}) gives an empty paragraph. The content is raw XML,
// as in the Word helpers.
QByteArray op(const QByteArray& content, const QByteArray& style = {}) {
    return "<text:p" + (style.isEmpty() ? QByteArray() : " text:style-name=\"" + style + '"') +
           '>' + content + "</text:p>";
}

// Levels count from 1 here, not from 0 as in Word. L1 has a bullet and then letters; its second
// level displays one level, so it reads "a)". L2 has "1." and then small roman numerals displaying
// two levels: under item 2 the label is the prefix "(", the parent's 2, a dot, "i" and the suffix
// ")", which gives "(2.i)". The parent's own suffix is not repeated.
const QByteArray kOdfLists =
    "<text:list-style style:name=\"L1\">"
    "<text:list-level-style-bullet text:level=\"1\" text:bullet-char=\"\xEF\x82\xB7\">"
    "<style:text-properties style:font-name=\"Symbol\"/></text:list-level-style-bullet>"
    "<text:list-level-style-number text:level=\"2\" style:num-format=\"a\" "
    "style:num-suffix=\")\" text:display-levels=\"1\"/></text:list-style>"
    "<text:list-style style:name=\"L2\"><text:list-level-style-number text:level=\"1\" "
    "style:num-format=\"1\" style:num-suffix=\".\"/><text:list-level-style-number "
    "text:level=\"2\" style:num-format=\"i\" style:num-prefix=\"(\" style:num-suffix=\")\" "
    "text:display-levels=\"2\"/></text:list-style>";

// A nested list belongs inside the item it hangs under, after that item's paragraph, so `content`
// may hold both. The nested lists in the rows name no style and take the next level of the outer
// list's style.
QByteArray item(const QByteArray& content) {
    return "<text:list-item>" + content + "</text:list-item>";
}

// White space between words shrinks to one space and is dropped at the start of a paragraph,
// whereas text:s elements count as written: text:c="3" gives three spaces. In the list case "same
// item" is the second paragraph of its item and gets no label. The next list continues with 3
// because it says text:continue-numbering, and the one after it begins at 1 again although it uses
// the same style.
INSTANTIATE_TEST_SUITE_P(
    Constructs, OdtText,
    testing::Values(
        TextRow{"paragraphsHeadingsAndAnEmptyOne",
                odt("<text:h text:outline-level=\"1\">Title</text:h>" + op("a") + op({}) + op("b")),
                u"Title\r\na\r\n\r\nb"_s},
        TextRow{"whiteSpaceCollapsesAndSpacesElementsCount",
                odt(op("  a   b\n  c<text:s/>d<text:s text:c=\"3\"/>e <text:span>f</text:span>")),
                u"a b c d   e f"_s},
        TextRow{"lineBreaksAndTabs", odt(op("a<text:line-break/>b<text:tab/>c")), u"a\r\nb\tc"_s},
        TextRow{
            "linksAndFieldsShowTheirText",
            odt(op("see <text:a xlink:href=\"http://x\" "
                   "xmlns:xlink=\"http://www.w3.org/1999/xlink\">the site</text:a> on "
                   "<text:date>1 May</text:date>, page <text:page-number>3</text:page-number>")),
            u"see the site on 1 May, page 3"_s},
        TextRow{"tableRowPerLineCellsByTabs",
                odt("<table:table><table:table-column table:number-columns-repeated=\"2\"/>"
                    "<table:table-header-rows><table:table-row><table:table-cell>" +
                    op("a") + "</table:table-cell><table:table-cell>" + op("b") + op("c") +
                    "</table:table-cell></table:table-row></table:table-header-rows>"
                    "<table:table-row><table:table-cell table:number-columns-spanned=\"2\">" +
                    op("d") +
                    "</table:table-cell><table:covered-table-cell/></table:table-row>"
                    "</table:table>" +
                    op("after")),
                u"a\tb c\r\nd\t\r\nafter"_s},
        TextRow{"trackedChangesAccepted",
                odt("<text:tracked-changes><text:changed-region text:id=\"c1\"><text:deletion>"
                    "<office:change-info/>" +
                    op("deleted") +
                    "</text:deletion>"
                    "</text:changed-region></text:tracked-changes>" +
                    op("kept<text:change text:change-id=\"c1\"/> inserted")),
                u"kept inserted"_s},
        TextRow{"typedTagsAndUnicode",
                odt(op("&lt;A&gt;\xF0\x9F\x98\x80 \xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D "
                       "e\xCC\x81&lt;/A&gt;")),
                u"<A>\U0001F600 שלום e\u0301</A>"_s},
        TextRow{"listsWithBulletsAndNumbers",
                odt("<text:list text:style-name=\"L1\">" + item(op("one")) +
                        item(op("two") + "<text:list>" + item(op("sub")) + item(op("sub2")) +
                             "</text:list>") +
                        "</text:list><text:list text:style-name=\"L2\">" +
                        item(op("first") + op("same item")) +
                        item(op("second") + "<text:list>" + item(op("deeper")) + "</text:list>") +
                        "</text:list><text:list text:style-name=\"L2\" "
                        "text:continue-numbering=\"true\">" +
                        item(op("third")) + "</text:list><text:list text:style-name=\"L2\">" +
                        item(op("anew")) + "</text:list>",
                    kOdfLists),
                u"\u2022\tone\r\n\u2022\ttwo\r\na)\tsub\r\nb)\tsub2\r\n1.\tfirst\r\nsame "
                u"item\r\n2.\tsecond\r\n(2.i)\tdeeper\r\n3.\tthird\r\n1.\tanew"_s},
        // The outline style numbers the headings by their levels, as the office suite shows
        // them ("B.1."); a heading marked as one without a number has none.
        TextRow{
            "headingsNumberedByTheOutlineStyle",
            odt("<text:h text:outline-level=\"1\">One</text:h>" + op("body") +
                    "<text:h text:outline-level=\"1\">Two</text:h>"
                    "<text:h text:outline-level=\"2\">Level 2 Title</text:h>"
                    "<text:h text:outline-level=\"2\">Another</text:h>"
                    "<text:h text:outline-level=\"2\" text:is-list-header=\"true\">Plain"
                    "</text:h><text:h text:outline-level=\"1\">Three</text:h>"
                    "<text:h text:outline-level=\"2\">Sub</text:h>",
                {},
                {{u"styles.xml"_s, odfStylesXml("<text:outline-style style:name=\"Outline\">"
                                                "<text:outline-level-style text:level=\"1\" "
                                                "style:num-format=\"A\" style:num-suffix=\".\"/>"
                                                "<text:outline-level-style text:level=\"2\" "
                                                "style:num-format=\"1\" text:display-levels=\"2\" "
                                                "style:num-suffix=\".\"/></text:outline-style>")}}),
            u"A.\tOne\r\nbody\r\nB.\tTwo\r\nB.1.\tLevel 2 Title\r\nB.2.\tAnother\r\n"
            u"Plain\r\nC.\tThree\r\nC.1.\tSub"_s},
        // An outline style without formats (the default one) numbers nothing.
        TextRow{
            "headingsOfAnOutlineStyleWithoutNumbers",
            odt("<text:h text:outline-level=\"1\">One</text:h>", {},
                {{u"styles.xml"_s, odfStylesXml("<text:outline-style style:name=\"Outline\">"
                                                "<text:outline-level-style text:level=\"1\" "
                                                "style:num-format=\"\"/></text:outline-style>")}}),
            u"One"_s},
        // The header's numbered sub-list counts the list's first level once, as the office
        // suite counts it: the items after it go on from 2.
        TextRow{"listHeaderHoldingANumberedSubList",
                odt("<text:list text:style-name=\"L2\"><text:list-header>" + op("header") +
                        "<text:list>" + item(op("sub one")) + item(op("sub two")) +
                        "</text:list></text:list-header>" + item(op("first")) +
                        item(op("second") + "<text:list>" + item(op("deeper")) + "</text:list>") +
                        "</text:list>",
                    kOdfLists),
                u"header\r\n(1.i)\tsub one\r\n(1.ii)\tsub two\r\n2.\tfirst\r\n3.\tsecond\r\n"
                u"(3.i)\tdeeper"_s},
        // The office suite's own bullets in OpenSymbol, and Symbol's and Wingdings' list
        // characters beyond the round bullet.
        TextRow{
            "bulletsOfTheSymbolFonts",
            odt("<text:list text:style-name=\"S1\">" +
                    item(op("diamond") + "<text:list>" +
                         item(op("square") + "<text:list>" +
                              item(op("dash") + "<text:list>" + item(op("arrow")) +
                                   "</text:list>") +
                              "</text:list>") +
                         "</text:list>") +
                    "</text:list>",
                "<text:list-style style:name=\"S1\">"
                "<text:list-level-style-bullet text:level=\"1\" text:bullet-char=\"\xEE\x80\x8C\">"
                "<style:text-properties style:font-name=\"OpenSymbol\"/>"
                "</text:list-level-style-bullet>"
                "<text:list-level-style-bullet text:level=\"2\" text:bullet-char=\"\xEE\x80\x8A\">"
                "<style:text-properties fo:font-family=\"StarSymbol\" "
                "style:font-charset=\"x-symbol\"/></text:list-level-style-bullet>"
                "<text:list-level-style-bullet text:level=\"3\" text:bullet-char=\"\xEF\x80\xAD\">"
                "<style:text-properties style:font-name=\"Symbol\"/>"
                "</text:list-level-style-bullet>"
                "<text:list-level-style-bullet text:level=\"4\" text:bullet-char=\"\xEF\x83\xA8\">"
                "<style:text-properties style:font-name=\"Wingdings\"/>"
                "</text:list-level-style-bullet></text:list-style>"),
            u"\u25C6\tdiamond\r\n\u25A0\tsquare\r\n\u2212\tdash\r\n\u2794\tarrow"_s},
        TextRow{"rubyBaseTextWithoutItsReading",
                odt(op("\xE6\x97\xA5\xE6\x9C\xAC <text:ruby><text:ruby-base>\xE6\xBC\xA2"
                       "</text:ruby-base><text:ruby-text>\xE3\x81\x8B\xE3\x82\x93</text:ruby-text>"
                       "</text:ruby>\xE5\xAD\x97")),
                u"日本 漢字"_s},
        TextRow{"notesCommentsAndFramesLeftOut",
                odt(op("body<text:note text:note-class=\"footnote\"><text:note-citation>1"
                       "</text:note-citation><text:note-body>" +
                       op("note") +
                       "</text:note-body></text:note><office:annotation><text:p>comment"
                       "</text:p></office:annotation><draw:frame><draw:text-box>" +
                       op("box") + "</draw:text-box></draw:frame>")),
                u"body"_s}),
    CaseName());

// The attributes of one character of each file, by its text.
struct FormatRow {
    // Also the last part of the test's name, so it has to be unique in the table and made of
    // letters, digits or underscores.
    std::string name;
    QByteArray file;
    QString fileName;
    QString text; // a piece of the text whose first character is looked at
    // The four values compared are font, size, colour and style bits, as they stand once styles
    // and the run's own properties have been combined.
    CharAttributes attributes;
};

void PrintTo(const FormatRow& row, std::ostream* out) {
    *out << row.name;
}

// Builds the expected value for a row. `size` is in points, whatever unit the file uses, and
// `styles` is a set of Style bits joined with "|". Fields not set here keep the defaults of
// CharAttributes, which matters where a test compares whole values.
CharAttributes attributes(const QString& font, double size, ColorValue color, quint8 styles) {
    CharAttributes a;
    a.fontName = font;
    a.pointSize = size;
    a.color = color;
    a.styles = styles;
    return a;
}

class Formats : public testing::TestWithParam<FormatRow> {};

// The four values are compared one by one, so a failure names the property that went wrong instead
// of merely reporting that two structures differ.
TEST_P(Formats, ReadAsTheEditorShowsThem) {
    const FormatRow& row = GetParam();
    // The Read lasts for this statement alone. That is enough because at() returns the attributes
    // by value.
    const CharAttributes read = Read(row.file, row.fileName).at(row.text);
    EXPECT_EQ(read.fontName, row.attributes.fontName);
    EXPECT_EQ(read.pointSize, row.attributes.pointSize);
    EXPECT_EQ(read.color.packed(), row.attributes.color.packed());
    // The cast makes googletest print the bits as a number; a quint8 is a character type and would
    // be printed as a character.
    EXPECT_EQ(int(read.styles), int(row.attributes.styles));
}

// Defaults from the theme's body font, a paragraph style based on another, a character style,
// and a run's own properties over all of them.
const QByteArray kWordStyles = wordPart(
    "styles",
    "<w:docDefaults><w:rPrDefault><w:rPr><w:rFonts w:asciiTheme=\"minorHAnsi\" "
    "w:hAnsiTheme=\"minorHAnsi\"/><w:sz w:val=\"22\"/></w:rPr></w:rPrDefault></w:docDefaults>"
    "<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Normal\"><w:name w:val=\"Normal\"/>"
    "</w:style>"
    "<w:style w:type=\"paragraph\" w:styleId=\"Base\"><w:rPr><w:rFonts w:ascii=\"Georgia\"/>"
    "<w:color w:val=\"1F3864\"/></w:rPr></w:style>"
    "<w:style w:type=\"paragraph\" w:styleId=\"Speaker\"><w:basedOn w:val=\"Base\"/><w:rPr><w:b/>"
    "<w:sz w:val=\"28\"/></w:rPr></w:style>"
    "<w:style w:type=\"character\" w:styleId=\"Quote\"><w:rPr><w:i/><w:u w:val=\"single\"/>"
    "</w:rPr></w:style>"
    "<w:style w:type=\"paragraph\" w:styleId=\"Loop\"><w:basedOn w:val=\"Loop\"/></w:style>");

// The default fonts in kWordStyles name minorHAnsi, which leads to the minor font here, Calibri.
// The major font has a different name on purpose of the check: a mix-up of the two would show as
// "Calibri Light" in the rows.
const QByteArray kWordTheme =
    "<a:theme xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\"><a:themeElements>"
    "<a:fontScheme name=\"Office\"><a:majorFont><a:latin typeface=\"Calibri Light\"/></a:majorFont>"
    "<a:minorFont><a:latin typeface=\"Calibri\"/></a:minorFont></a:fontScheme></a:themeElements>"
    "</a:theme>";

// Targets are relative to the word folder, so "styles.xml" means word/styles.xml. The two users
// add different parts: styledDocx supplies the styles and theme but no header or footer, and the
// left-out test supplies the header and footer but no styles or theme. A relationship whose target
// is absent therefore must not make the reading fail.
const QByteArray kWordRels =
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
    "relationships/styles\" Target=\"styles.xml\"/>"
    "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
    "relationships/theme\" Target=\"theme/theme1.xml\"/>"
    "<Relationship Id=\"rId3\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
    "relationships/header\" Target=\"header1.xml\"/>"
    "<Relationship Id=\"rId4\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
    "relationships/footer\" Target=\"footer1.xml\"/></Relationships>";

// Styles, theme and relationships go in together: the default font is found by going from the
// styles to the theme, and the relationships say where both parts are.
QByteArray styledDocx(const QByteArray& body) {
    return docx(body, {{u"word/styles.xml"_s, kWordStyles},
                       {u"word/theme/theme1.xml"_s, kWordTheme},
                       {u"word/_rels/document.xml.rels"_s, kWordRels}});
}

// `style` is the w:styleId, the key that w:pStyle refers to, and not the name a user would see.
// Runs given without properties of their own show what the paragraph style alone yields.
QByteArray styled(const QByteArray& style, const QByteArray& runs) {
    return "<w:p><w:pPr><w:pStyle w:val=\"" + style + "\"/></w:pPr>" + runs + "</w:p>";
}

// The chain for a paragraph is default style, Standard, Speaker. Standard sets nothing, so Speaker
// takes Liberation Serif from the default and replaces its 12 points with 14, adding bold and a
// colour. Emphasis is a text style and adds italics alone.
const QByteArray kOdfCommonStyles =
    "<style:default-style style:family=\"paragraph\"><style:text-properties "
    "style:font-name=\"Liberation Serif\" fo:font-size=\"12pt\"/></style:default-style>"
    "<style:style style:name=\"Standard\" style:family=\"paragraph\"/>"
    "<style:style style:name=\"Speaker\" style:family=\"paragraph\" "
    "style:parent-style-name=\"Standard\"><style:text-properties fo:font-weight=\"bold\" "
    "fo:font-size=\"14pt\" fo:color=\"#1f3864\"/></style:style>"
    "<style:style style:name=\"Emphasis\" style:family=\"text\"><style:text-properties "
    "fo:font-style=\"italic\"/></style:style>";

// These styles go into content.xml but have parents in styles.xml, so a lookup has to cross from
// one part to the other. P1 gives its size as 50% of its parent's: Speaker's 14 points become 7.
// T1 adds to Emphasis, and T2 does nothing but set the weight back to normal.
const QByteArray kOdfAutomatic =
    "<style:style style:name=\"P1\" style:family=\"paragraph\" "
    "style:parent-style-name=\"Speaker\"><style:text-properties fo:font-size=\"50%\"/>"
    "</style:style>"
    "<style:style style:name=\"T1\" style:family=\"text\" style:parent-style-name=\"Emphasis\">"
    "<style:text-properties style:text-underline-style=\"solid\" "
    "style:text-line-through-style=\"solid\" style:font-name=\"Mono\" fo:color=\"#ff0000\"/>"
    "</style:style>"
    "<style:style style:name=\"T2\" style:family=\"text\"><style:text-properties "
    "fo:font-weight=\"normal\"/></style:style>";

// Styles refer to a font by the name of its declaration, which need not be the family: "Mono"
// stands for 'DejaVu Sans Mono'. The family is written in single quotes, and the expected names in
// the rows have none.
QByteArray styledOdt(const QByteArray& text) {
    const QByteArray fonts = "<office:font-face-decls><style:font-face style:name=\"Mono\" "
                             "svg:font-family=\"'DejaVu Sans Mono'\"/><style:font-face "
                             "style:name=\"Liberation Serif\" svg:font-family=\"'Liberation "
                             "Serif'\"/></office:font-face-decls>";
    // The common styles belong in styles.xml, so that part is built whole here, root element and
    // namespaces included. Content and automatic styles come from odfContentXml.
    Parts parts{{u"styles.xml"_s, "<office:document-styles " + kOdfNs + '>' + fonts +
                                      "<office:styles>" + kOdfCommonStyles +
                                      "</office:styles></office:document-styles>"},
                {u"content.xml"_s, [&] {
                     // The font declarations are put into the finished XML just ahead of the
                     // automatic styles, so that content.xml declares "Mono" itself, where T1 uses
                     // it.
                     QByteArray content = odfContentXml(text, kOdfAutomatic);
                     // replace() returns a reference to the local array. The lambda's deduced
                     // return type is a plain QByteArray, so a copy leaves it and not a dangling
                     // reference.
                     return content.replace("<office:automatic-styles>",
                                            QByteArray(fonts + "<office:automatic-styles>"));
                 }()}};
    return zipped(parts);
}

// Word gives sizes in half points: 22 reads as 11, Speaker's 28 as 14 and a run's 17 as 8.5.
// Speaker takes Georgia and the colour from Base and adds bold; the character style adds italics
// and underline without clearing the bold. Properties can also be switched off, by w:val "0",
// "false" or "none", and the colour "auto" drops the inherited one to 0. Loop is based on itself,
// so following the parents has to stop there and end at the document's defaults, Calibri 11.
INSTANTIATE_TEST_SUITE_P(
    Runs, Formats,
    testing::Values(
        FormatRow{"wordDefaultsFromTheTheme", styledDocx(p(r("plain"))), u"t.docx"_s, u"plain"_s,
                  attributes(u"Calibri"_s, 11, 0, 0)},
        FormatRow{"wordWithoutStylesTakesWordsDefaults", docx(p(r("plain"))), u"t.docx"_s,
                  u"plain"_s, attributes(u"Times New Roman"_s, 10, 0, 0)},
        FormatRow{"wordParagraphStyleOverItsBase", styledDocx(styled("Speaker", r("Ann:"))),
                  u"t.docx"_s, u"Ann"_s,
                  attributes(u"Georgia"_s, 14, rgbColor(0x1F, 0x38, 0x64), StyleBold)},
        FormatRow{"wordCharacterStyleOverTheParagraphs",
                  styledDocx(styled("Speaker", "<w:r><w:rPr><w:rStyle w:val=\"Quote\"/></w:rPr>"
                                               "<w:t>quoted</w:t></w:r>")),
                  u"t.docx"_s, u"quoted"_s,
                  attributes(u"Georgia"_s, 14, rgbColor(0x1F, 0x38, 0x64),
                             StyleBold | StyleItalic | StyleUnderline)},
        FormatRow{"wordRunPropertiesOverTheStyles",
                  styledDocx(styled("Speaker",
                                    "<w:r><w:rPr><w:rFonts w:ascii=\"Arial\"/><w:b w:val=\"0\"/>"
                                    "<w:strike/><w:sz w:val=\"17\"/><w:color w:val=\"auto\"/>"
                                    "</w:rPr><w:t>own</w:t></w:r>")),
                  u"t.docx"_s, u"own"_s, attributes(u"Arial"_s, 8.5, 0, StyleStrikeOut)},
        FormatRow{"wordUnderlineNoneAndItalicOff",
                  styledDocx(p("<w:r><w:rPr><w:rStyle w:val=\"Quote\"/><w:u w:val=\"none\"/>"
                               "<w:i w:val=\"false\"/></w:rPr><w:t>off</w:t></w:r>")),
                  u"t.docx"_s, u"off"_s, attributes(u"Calibri"_s, 11, 0, 0)},
        FormatRow{"wordStyleBasedOnItselfReadsAsItsOwn", styledDocx(styled("Loop", r("loop"))),
                  u"t.docx"_s, u"loop"_s, attributes(u"Calibri"_s, 11, 0, 0)},
        FormatRow{"wordListLabelInTheParagraphsFontNotSymbol",
                  docx(listed(1, 0, "item"), {{u"word/numbering.xml"_s, kNumbering}}), u"t.docx"_s,
                  u"\u2022"_s, attributes(u"Times New Roman"_s, 10, 0, 0)},
        FormatRow{"odfDefaultStyle", styledOdt(op("plain", "Standard")), u"t.odt"_s, u"plain"_s,
                  attributes(u"Liberation Serif"_s, 12, 0, 0)},
        FormatRow{"odfParagraphStyleOverItsParent", styledOdt(op("Ann:", "Speaker")), u"t.odt"_s,
                  u"Ann"_s,
                  attributes(u"Liberation Serif"_s, 14, rgbColor(0x1F, 0x38, 0x64), StyleBold)},
        FormatRow{"odfAutomaticStyleWithRelativeSize", styledOdt(op("small", "P1")), u"t.odt"_s,
                  u"small"_s,
                  attributes(u"Liberation Serif"_s, 7, rgbColor(0x1F, 0x38, 0x64), StyleBold)},
        FormatRow{
            "odfTextStyleOverTheParagraphs",
            styledOdt(op("a <text:span text:style-name=\"T1\">marked</text:span>", "Speaker")),
            u"t.odt"_s, u"marked"_s,
            attributes(u"DejaVu Sans Mono"_s, 14, rgbColor(0xFF, 0, 0),
                       StyleBold | StyleItalic | StyleUnderline | StyleStrikeOut)},
        FormatRow{"odfNestedSpanTurnsBoldOff",
                  styledOdt(op("<text:span text:style-name=\"T1\">x<text:span "
                               "text:style-name=\"T2\">inner</text:span></text:span>",
                               "Speaker")),
                  u"t.odt"_s, u"inner"_s,
                  attributes(u"DejaVu Sans Mono"_s, 14, rgbColor(0xFF, 0, 0),
                             StyleItalic | StyleUnderline | StyleStrikeOut)}),
    CaseName());

// What is left out is counted once per part and named in one sentence; none of its text is
// read.
TEST(LeftOut, NamedOnceAndNeverRead) {
    // The capital words mark text that must not turn up in the result; the comparison with plain
    // "body" below would show any of it.
    const QByteArray header = wordPart("hdr", p(r("HEADER TEXT")));
    // A footer part that exists and is referred to but holds one empty paragraph. Word processors
    // write such parts freely, and naming them would report a loss where there was none.
    const QByteArray emptyFooter = wordPart("ftr", "<w:p/>");
    // The header is referred to twice, for the first page and for the others, by the same rId3, so
    // counting has to go by part and not by reference. For notes it is the opposite: no footnotes,
    // endnotes or comments part is added here, so the 2 footnotes, 1 endnote and 1 comment are
    // counted from the marks in the body.
    const QByteArray word =
        docx(p(r("body") + "<w:r><w:footnoteReference w:id=\"1\"/></w:r>"
                           "<w:r><w:footnoteReference w:id=\"2\"/></w:r>"
                           "<w:r><w:endnoteReference w:id=\"1\"/></w:r>"
                           "<w:r><w:commentReference w:id=\"0\"/></w:r>") +
                 "<w:sectPr><w:headerReference w:type=\"default\" r:id=\"rId3\"/>"
                 "<w:headerReference w:type=\"first\" r:id=\"rId3\"/>"
                 "<w:footerReference w:type=\"default\" r:id=\"rId4\"/></w:sectPr>",
             {{u"word/_rels/document.xml.rels"_s, kWordRels},
              {u"word/header1.xml"_s, header},
              {u"word/footer1.xml"_s, emptyFooter}});
    const Read wordRead(word, u"a.docx"_s);
    EXPECT_EQ(wordRead.rich.text(), u"body"_s);
    EXPECT_EQ(leftOutNote(wordRead.office, u"a.docx"_s),
              u"\"a.docx\": not read: 1 header, 2 footnotes, 1 endnote and 1 comment."_s)
        << "one header part used twice is one header; an empty footer is none";

    // OpenDocument keeps headers and footers in the master pages of styles.xml, not in parts of
    // their own. The footer again holds an empty paragraph and must not be named.
    const QByteArray master = "<style:master-page style:name=\"Standard\"><style:header>" +
                              op("HEADER TEXT") + "</style:header><style:footer>" + op({}) +
                              "</style:footer></style:master-page>";
    // In this format the note and the comment sit in the middle of the paragraph's own content.
    // The reader has to count them and then skip their paragraphs without ending the one they
    // stand in.
    const QByteArray writer =
        odt(op("body<text:note text:note-class=\"endnote\"><text:note-body>" + op("NOTE") +
               "</text:note-body></text:note><office:annotation><text:p>COMMENT</text:p>"
               "</office:annotation>"),
            {}, {{u"styles.xml"_s, odfStylesXml({}, master)}});
    const Read odtRead(writer, u"b.odt"_s);
    EXPECT_EQ(odtRead.rich.text(), u"body"_s);
    // The sentence follows a fixed order of kinds and puts "and" before the last one; a kind with
    // a count of zero is not mentioned.
    EXPECT_EQ(leftOutNote(odtRead.office, u"b.odt"_s),
              u"\"b.odt\": not read: 1 header, 1 endnote and 1 comment."_s);
    // With nothing left out the note is empty, so a caller can tell from that alone whether there
    // is anything to report. Qt compares a null and an empty string as equal.
    EXPECT_EQ(leftOutNote(Read(docx(p(r("x"))), u"c.docx"_s).office, u"c.docx"_s), QString());
}

// Each text box counts, not each drawing: a group of two boxes is two, and a drawing given
// twice (a newer form and its fallback) is counted once. A ruby's reading is named too.
TEST(LeftOut, EachTextBoxAndRubyReadingCounted) {
    // The box holds a paragraph of its own. If it were read, "box" would appear in the text or the
    // paragraph around it would be split.
    const QByteArray box = "<w:txbxContent>" + p(r("box")) + "</w:txbxContent>";
    // Three boxes are expected: two in the group of the mc:Choice and one in the separate picture
    // of the second paragraph. The mc:Fallback repeats the group's two boxes for programs that
    // cannot show the newer form; counting them as well would give five.
    const QByteArray word = docx(
        p(r("body") +
          "<w:r><mc:AlternateContent><mc:Choice Requires=\"wpg\"><w:drawing><wpg:wgp "
          "xmlns:wpg=\"http://schemas.microsoft.com/office/word/2010/wordprocessingGroup\">"
          "<wps:wsp xmlns:wps=\"http://schemas.microsoft.com/office/word/2010/"
          "wordprocessingShape\"><wps:txbx>" +
          box +
          "</wps:txbx></wps:wsp><wps:wsp xmlns:wps=\"http://schemas.microsoft.com/office/"
          "word/2010/wordprocessingShape\"><wps:txbx>" +
          box + "</wps:txbx></wps:wsp></wpg:wgp></w:drawing></mc:Choice><mc:Fallback><w:pict>" +
          box + box + "</w:pict></mc:Fallback></mc:AlternateContent></w:r>" +
          "<w:r><w:ruby><w:rt><w:r><w:t>reading</w:t></w:r></w:rt><w:rubyBase>" + r("base") +
          "</w:rubyBase></w:ruby></w:r>") +
        p("<w:r><w:pict>" + box + "</w:pict></w:r>"));
    const Read wordRead(word, u"a.docx"_s);
    // The second paragraph contains nothing but a text box. The paragraph itself stays, now empty,
    // which is why the text ends with a line break.
    EXPECT_EQ(wordRead.rich.text(), u"bodybase\r\n"_s);
    EXPECT_EQ(leftOutNote(wordRead.office, u"a.docx"_s),
              u"\"a.docx\": not read: 3 text boxes and 1 ruby annotation."_s);

    const QByteArray frame =
        "<draw:frame><draw:text-box>" + op("box") + "</draw:text-box></draw:frame>";
    // The group holds two frames and a third stands beside it, again three boxes. Everything is in
    // one paragraph here, so no break follows "bodybase".
    const QByteArray writer =
        odt(op("body<draw:g>" + frame + frame + "</draw:g>" + frame +
               "<text:ruby><text:ruby-base>base</text:ruby-base><text:ruby-text>reading"
               "</text:ruby-text></text:ruby>"));
    const Read odtRead(writer, u"b.odt"_s);
    EXPECT_EQ(odtRead.rich.text(), u"bodybase"_s);
    EXPECT_EQ(leftOutNote(odtRead.office, u"b.odt"_s),
              u"\"b.odt\": not read: 3 text boxes and 1 ruby annotation."_s);
}

// The zip archive `bytes` with the local header of its first file changed by `change`.
QByteArray withFirstLocalHeader(QByteArray bytes,
                                const std::function<void(QByteArray&, qsizetype)>& change) {
    // The first signature marks the start of the first entry's local header. The changes below are
    // made at offsets from this position. `bytes` is taken by value, so the caller's archive stays
    // as it was and can be used for the next change.
    const qsizetype local = bytes.indexOf("PK\x03\x04");
    change(bytes, local);
    return bytes;
}

// Archivers write a file's time differently in its local header and in the central
// directory; that is no fault, and such a file reads. A name, a size or a CRC that differ are:
// a reader going by the local headers would read another file.
TEST(OpenDocument, LocalHeadersDifferingOnlyInTimeRead) {
    const QByteArray word = docx(p(r("read")));
    // Time and date are altered in the local header and left alone in the central directory, so
    // the two now disagree about nothing else.
    const QByteArray otherTime = withFirstLocalHeader(word, [](QByteArray& bytes, qsizetype at) {
        // In a local file header the time is at offset 10 and the date at 12, two bytes each. An
        // exclusive or with a value other than zero is certain to change the byte, whatever the
        // archive was stamped with.
        bytes[at + 10] = char(bytes[at + 10] ^ 0x21); // the time
        bytes[at + 12] = char(bytes[at + 12] ^ 0x05); // the date
    });
    // Makes sure the change took effect. Were the two archives equal, reading the second would
    // prove nothing about differing times.
    ASSERT_NE(otherTime, word);
    EXPECT_EQ(Read(otherTime, u"t.docx"_s).rich.text(), u"read"_s);

    // Offsets from the start of the local header: the method is at 8, the CRC at 14, the unpacked
    // size at 22, and the name begins at 30. Flipping the lowest bit is enough for CRC and size.
    // Method 0 means stored, and the name's first letter becomes a capital.
    const std::pair<const char*, std::function<void(QByteArray&, qsizetype)>> faults[] = {
        {"name", [](QByteArray& bytes, qsizetype at) { bytes[at + 30] = 'W'; }},
        {"crc", [](QByteArray& bytes, qsizetype at) { bytes[at + 14] = char(bytes[at + 14] ^ 1); }},
        {"size",
         [](QByteArray& bytes, qsizetype at) { bytes[at + 22] = char(bytes[at + 22] ^ 1); }},
        {"method", [](QByteArray& bytes, qsizetype at) { bytes[at + 8] = 0; }},
    };
    for (const auto& [what, change] : faults) {
        // Adds the fault's name to any failure below, which would otherwise not say which of the
        // four it came from.
        SCOPED_TRACE(what);
        try {
            // The fault is laid over the archive with the changed time, which has just been read
            // without complaint. The refusal therefore comes from the fault and not from the time.
            readOfficeDocument(withFirstLocalHeader(otherTime, change), u"t.docx"_s);
            // ADD_FAILURE records the failure and lets the loop go on to the remaining faults;
            // FAIL would leave the test at the first one.
            ADD_FAILURE() << "read";
        } catch (const AppError& error) {
            EXPECT_TRUE(
                error.message().contains(u"\"t.docx\" is no zip archive or a damaged one"_s))
                << error.message().toStdString();
        }
    }
}

struct BadRow {
    std::string name;
    QString fileName;
    QByteArray bytes;
    QString reason; // a piece of the message
    // The limit on unpacked bytes given to the reader. The row that tests the limit lowers it so
    // that a small archive passes it; the other rows keep the program's own value.
    qint64 cap = kMaxUnpackedBytes;
};

void PrintTo(const BadRow& row, std::ostream* out) {
    *out << row.name;
}

class BadInput : public testing::TestWithParam<BadRow> {};

// Refused with the file's name and the reason, and the editor keeps what it held.
TEST_P(BadInput, RefusedWithTheFileAndTheReason) {
    const BadRow& row = GetParam();
    try {
        // The reader is called directly first, since this is the call that accepts a limit. The
        // result is thrown away because returning at all is the failure.
        readOfficeDocument(row.bytes, row.fileName, row.cap);
        FAIL() << "read";
    } catch (const AppError& error) {
        // The file's name is expected in double quotes, so that it stands out from the reason that
        // follows.
        EXPECT_TRUE(error.message().contains(u'"' + row.fileName + u'"'))
            << error.message().toStdString();
        EXPECT_TRUE(error.message().contains(row.reason)) << error.message().toStdString();
    }
    // LoadDocument and readDocumentText take no limit and would use the normal one. A file that is
    // too large merely for a lowered limit would open there, so such a row ends here.
    if (row.cap != kMaxUnpackedBytes)
        return;
    TempFolder folder;
    const QString path = folder.write(row.fileName, row.bytes);
    const std::unique_ptr<QTextDocument> document(RichText::newDocument());
    RichText rich(document.get());
    // Puts known text into the editor, so that the check after the failed load can tell an
    // untouched document from one that was cleared or half filled.
    rich.setText(u"kept"_s);
    const NarrowCodePage narrow(u"windows-1252"_s);
    EXPECT_THROW(LoadDocument(rich, path, narrow), AppError);
    // Reading has to be finished before the editor's text is replaced. A loader that cleared the
    // document first would leave it empty here.
    EXPECT_EQ(rich.text(), u"kept"_s);
    // The command line's way in has to refuse the same file, and not return an empty or partial
    // text.
    EXPECT_THROW(readDocumentText(path, narrow), AppError);
}

// Keeps the first two thirds of the bytes. A zip archive has its directory at the end, so the cut
// takes the directory's end away while the beginning still looks like a proper archive.
QByteArray truncated(const QByteArray& bytes) {
    return bytes.left(bytes.size() * 2 / 3);
}

// Opening and closing tags are balanced, so the XML is well formed and the depth is the one thing
// that can be refused. The row uses 300 levels, to which the elements of document, body, paragraph
// and run are added.
QByteArray nested(int depth) {
    return p(QByteArray("<w:customXml>").repeated(depth) + r("deep") +
             QByteArray("</w:customXml>").repeated(depth));
}

// Eight signature bytes and 504 zeros make a block of 512. Both variants begin alike; what tells a
// password-protected document from an older one is whether the name EncryptionInfo occurs in the
// file.
QByteArray compoundFile(bool encrypted) {
    QByteArray bytes("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    bytes.append(QByteArray(504, '\0'));
    if (encrypted) {
        // Such a file stores its entry names in UTF-16, so each letter is followed by a zero byte.
        // The view leaves out the literal's closing zero.
        for (const char c : QByteArrayView("EncryptionInfo"))
            bytes.append(c).append('\0');
    }
    return bytes;
}

// One file entry with an encryption-data element is enough to mark the document as protected. The
// content.xml packed beside it in the row is ordinary readable XML, so the refusal has to come
// from the manifest.
const QByteArray kEncryptedManifest =
    "<manifest:manifest xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\">"
    "<manifest:file-entry manifest:full-path=\"content.xml\" manifest:media-type=\"text/xml\">"
    "<manifest:encryption-data manifest:checksum-type=\"SHA1/1K\"/></manifest:file-entry>"
    "</manifest:manifest>";

// Each row is broken in one way, so the reason can be matched. The 5000 letters pass the limit of
// 2000 although they compress to far less, which shows that unpacked bytes are counted. The entity
// "b" would grow to 16 letters, but the DOCTYPE is refused before that matters. The UTF-32 bytes
// are given with their length, 8, because they begin with zeros. Where the package's relationships
// name another part as the document, that choice stands: word/document.xml is present and sound,
// yet it is not used instead.
INSTANTIATE_TEST_SUITE_P(
    Files, BadInput,
    testing::Values(
        BadRow{"notAZip", u"t.docx"_s, "plain text, not an archive", u"no zip archive"_s},
        BadRow{"emptyFile", u"t.odt"_s, "", u"is empty"_s},
        BadRow{"wordZipWithoutTheDocumentPart", u"t.docx"_s,
               zipped({{u"word/other.xml"_s, "<x/>"}}), u"word/document.xml"_s},
        BadRow{"odtZipWithoutContent", u"t.odt"_s, zipped({{u"styles.xml"_s, "<x/>"}}),
               u"content.xml"_s},
        BadRow{"spreadsheetNamedOdt", u"t.odt"_s,
               zipped({{u"content.xml"_s,
                        odfContentXml({}).replace("office:text", "office:spreadsheet")}}),
               u"no text document"_s},
        BadRow{"truncatedArchive", u"t.docx"_s, truncated(docx(p(r(QByteArray(4000, 'x'))))),
               u"damaged"_s},
        BadRow{"unpacksPastTheCap", u"t.docx"_s, docx(p(r(QByteArray(5000, 'x')))),
               u"unpacks to more than"_s, 2000},
        BadRow{"doctypeInTheDocument", u"t.docx"_s,
               zipped({{u"word/document.xml"_s,
                        "<?xml version=\"1.0\"?><!DOCTYPE w:document [<!ENTITY a \"aaaa\">"
                        "<!ENTITY b \"&a;&a;&a;&a;\">]><w:document " +
                            kWordNs + "><w:body>" + p(r("&b;")) + "</w:body></w:document>"}}),
               u"DOCTYPE"_s},
        BadRow{
            "doctypeInTheStyles", u"t.docx"_s,
            docx(p(r("x")), {{u"word/styles.xml"_s, "<!DOCTYPE x []>" + wordPart("styles", {})}}),
            u"word/styles.xml"_s},
        BadRow{"undeclaredEntity", u"t.odt"_s, odt(op("&foo;")), u"foo"_s},
        BadRow{"deeplyNested", u"t.docx"_s, docx(nested(300)), u"nest deeper"_s},
        BadRow{"latin1Part", u"t.docx"_s,
               zipped({{u"word/document.xml"_s,
                        wordDocumentXml(p(r("caf\xE9"))).replace("UTF-8", "ISO-8859-1")}}),
               u"ISO-8859-1"_s},
        BadRow{"utf32Part", u"t.odt"_s,
               zipped({{u"content.xml"_s, QByteArray("\x00\x00\xFE\xFF\x00\x00\x00<", 8)}}),
               u"UTF-32"_s},
        BadRow{"malformedXml", u"t.docx"_s,
               zipped({{u"word/document.xml"_s, wordDocumentXml("<w:p>").chopped(5)}}),
               u"word/document.xml, line"_s},
        // The package names another part as the document: it is no Word document.
        BadRow{"documentRelationshipToAPartThatIsNoBody", u"t.docx"_s,
               zipped({{u"_rels/.rels"_s,
                        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/"
                        "relationships\"><Relationship Id=\"rId1\" Type=\"http://"
                        "schemas.openxmlformats.org/officeDocument/2006/relationships/"
                        "officeDocument\" Target=\"word/styles.xml\"/></Relationships>"},
                       {u"word/styles.xml"_s, wordPart("styles", p(r("styles")))},
                       {u"word/document.xml"_s, wordDocumentXml(p(r("unnamed")))}}),
               u"no Word document body"_s},
        BadRow{"passwordProtectedWord", u"t.docx"_s, compoundFile(true), u"password-protected"_s},
        BadRow{"olderWordDocument", u"t.docx"_s, compoundFile(false), u".doc"_s},
        BadRow{"passwordProtectedOdt", u"t.odt"_s,
               odt({}, {}, {{u"META-INF/manifest.xml"_s, kEncryptedManifest}}),
               u"password-protected"_s}),
    CaseName());

// A Word or OpenDocument file opens whatever the letter case of its suffix, also where its
// name holds ".txt", and its text is what the command line reads.
TEST(OpenDocument, SuffixDecidesAndTheWindowReadsWhatTheCommandLineReads) {
    TempFolder folder;
    const NarrowCodePage narrow(u"windows-1252"_s);
    // The first paragraph holds typed tags, written as entities. The second holds U+2028, a line
    // separator, which has to survive as a character inside the paragraph and not become a break.
    const QByteArray word = docx(p(r("&lt;B&gt;Ann&lt;/B&gt;")) + p(r("second\xE2\x80\xA8line")));
    // The first name has ".txt" in the middle and the second is in capitals. Searching the name
    // for ".txt", or comparing the suffix by exact case, would send one of them to the wrong
    // reader.
    for (const QString& name : {u"notes.txt.docx"_s, u"NOTES.DOCX"_s}) {
        const QString path = folder.write(name, word);
        EXPECT_FALSE(opensAsPlainText(path));
        EXPECT_TRUE(coloursOnOpening(path));
        const std::unique_ptr<QTextDocument> document(RichText::newDocument());
        RichText rich(document.get());
        const OpenedDocument opened = LoadDocument(rich, path, narrow);
        EXPECT_FALSE(opened.format) << "never written back as it was read";
        // The break between the paragraphs becomes "\r\n" and the line separator stays as it is.
        // The next check holds the command line to the same string.
        EXPECT_EQ(rich.text(), u"<B>Ann</B>\r\nsecond\u2028line"_s);
        EXPECT_EQ(readDocumentText(path, narrow), rich.text());
    }
    const QString odtPath = folder.write(u"x.ODT"_s, odt(op("odt")));
    EXPECT_EQ(readDocumentText(odtPath, narrow), u"odt"_s);
    // An RTF file is not coloured on opening, unlike the Word files above. No file of this name is
    // written by the test, so the answer has to come from the name.
    EXPECT_FALSE(coloursOnOpening(folder.path(u"x.rtf"_s)));
}

// A paragraph longer than the editor can lay out is refused on opening, saying so, and the
// editor keeps its document; the command line reads the text. The cap is on each paragraph,
// not on the text.
TEST(OpenDocument, ParagraphTooLongToShowRefusedWithAMessage) {
    // Half the limit and one more, so that one piece fits easily and two together are too long:
    // with a limit of 1000 it would be 501 letters, and two of them 1002.
    const QByteArray letters(kMaxShownParagraph / 2 + 1, 'x');
    // The line break lies between the two long pieces. It is read as a paragraph break, which
    // leaves two paragraphs of about half the limit each, although the text as a whole is longer
    // than the limit.
    const QByteArray word = docx("<w:p><w:r><w:t>" + letters + "</w:t><w:br/><w:t>" + letters +
                                 "</w:t></w:r><w:r><w:t>y</w:t></w:r></w:p>");
    TempFolder folder;
    const QString path = folder.write(u"long.docx"_s, word);
    const std::unique_ptr<QTextDocument> document(RichText::newDocument());
    RichText rich(document.get());
    rich.setText(u"kept"_s);
    const NarrowCodePage narrow(u"windows-1252"_s);
    // The 3 is made up of two characters for "\r\n" and one for the "y" that follows the second
    // piece.
    EXPECT_EQ(readDocumentText(path, narrow).size(), 2 * letters.size() + 3)
        << "the line break is a paragraph break";
    OfficeText twoParagraphs = readOfficeDocument(word, path);
    // The check is called on its own, without laying the text out. It must accept this document,
    // whose total length is over the limit while neither paragraph is.
    EXPECT_NO_THROW(checkParagraphsShowable(twoParagraphs, path));
    // The same two pieces as neighbouring runs, with no break between them. Runs of a paragraph
    // join, so this is a single paragraph of twice the length and over the limit.
    const QByteArray whole = docx(p(r(letters) + r(letters)));
    const QString wholePath = folder.write(u"whole.docx"_s, whole);
    try {
        LoadDocument(rich, wholePath, narrow);
        FAIL() << "opened";
    } catch (const AppError& error) {
        // The message gives the path, the paragraph's length and the limit, in that order. The
        // length is that of the joined runs, so the check has to look at whole paragraphs and not
        // at single runs.
        EXPECT_TRUE(error.message().startsWith(
            u"\"%1\" holds a paragraph of %2 characters, longer than the %3"_s.arg(wholePath)
                .arg(2 * letters.size())
                .arg(kMaxShownParagraph)))
            << error.message().toStdString();
        // The refusal also names the command line program, which can still read such a file, as
        // the last check here shows.
        EXPECT_TRUE(error.message().contains(u"tessmark-cli"_s));
    }
    EXPECT_EQ(rich.text(), u"kept"_s);
    // No break is added this time, so the length is exactly that of the two pieces. The limit
    // belongs to what the editor can show and does not apply to reading.
    EXPECT_EQ(readDocumentText(wholePath, narrow).size(), 2 * letters.size());
}

} // namespace

namespace {

// Files shaped as a word processor's default template and an OpenDocument writer write them
// (tests/officedoc/fixtures/make_fixtures.py): the whole text, the formats of a few pieces,
// and what was left out.
struct FixtureRow {
    std::string name;
    // The bare file name, relative to the fixtures folder. The expected note quotes it in the same
    // form.
    QString file;
    QString text;
    QString note;
    // Pairs of a piece of the text and the attributes of its first character. The first occurrence
    // in the whole text is taken, so "Q:" means the first question.
    QList<std::pair<QString, CharAttributes>> formats;
};

void PrintTo(const FixtureRow& row, std::ostream* out) {
    *out << row.name;
}

class RealWorldShaped : public testing::TestWithParam<FixtureRow> {};

TEST_P(RealWorldShaped, ReadsTheTranscript) {
    const FixtureRow& row = GetParam();
    // The source folder is compiled in as a macro, so the test finds its fixtures whatever folder
    // it is run from.
    const QString path =
        QStringLiteral(TESSMARK_SOURCE_DIR) + u"/tests/officedoc/fixtures/"_s + row.file;
    const QByteArray bytes = TempFolder::read(path);
    // An empty result ends the test here with a clear cause, in place of a list of failures from a
    // reader that was given no bytes.
    ASSERT_FALSE(bytes.isEmpty());
    // Keeps the fixtures small: a replacement of 30720 bytes or more fails the test even if it
    // reads correctly.
    EXPECT_LT(bytes.size(), 30 * 1024);
    // The bare name is passed and not the path, because leftOutNote and the rows quote the name
    // alone.
    const Read read(bytes, row.file);
    EXPECT_EQ(read.rich.text(), row.text);
    EXPECT_EQ(leftOutNote(read.office, row.file), row.note);
    for (const auto& [piece, expected] : row.formats) {
        const CharAttributes got = read.at(piece);
        // Whole values are compared here, so a field that attributes() leaves at its default has
        // to be at its default in the text read as well. The message spells the values out because
        // the comparison does not say which of them differs. std::hex stays in force, so the style
        // bits are printed in hexadecimal too, like the colour.
        EXPECT_EQ(got, expected) << piece.toStdString() << ": " << got.fontName.toStdString() << ' '
                                 << got.pointSize << ' ' << std::hex << got.color.packed() << ' '
                                 << int(got.styles);
    }
    const NarrowCodePage narrow(u"windows-1252"_s);
    // Reads the file once more from disk by its path, so that the command line's way in is checked
    // on the same fixture and not just the reader that takes bytes.
    EXPECT_EQ(readDocumentText(path, narrow), row.text);
}

// Each text combines several constructs: a heading, a line break inside a paragraph, coded
// passages, bullets, a table, right-to-left letters, a combining accent and an emoji. The doubled
// space in "shop  closed" has to stay, and the bullet label of the Word file has to come out in
// the paragraph's font with no styles of its own. Header, footnote and comment appear in the note
// and nowhere in the text.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, RealWorldShaped,
    testing::Values(
        FixtureRow{
            "wordDefaultTemplate",
            u"interview-word.docx"_s,
            u"Interview 08: Family and work\r\n"
            u"Recorded 3 May 2023, transcribed by M. Ortega.\r\n"
            u"Q: How did your family shape your choice of work?\r\n"
            u"A: My <F>mother</F> said cafés were no place for a career, \r\n"
            u"<W>I started at the bakery when I was fifteen</W> and stayed six years.\r\n"
            u"\u2022\tearly shifts\r\n"
            u"\u2022\tthe owner\u2019s family\r\n"
            u"Year\tWork\r\n"
            u"1998\tBakery\r\n"
            u"שלום and e\u0301 and \U0001F600"_s,
            u"\"interview-word.docx\": not read: 1 header, 1 footnote and 1 comment."_s,
            {{u"Interview"_s, attributes(u"Calibri Light"_s, 16, rgbColor(0x2F, 0x54, 0x96), 0)},
             {u"Q:"_s, attributes(u"Georgia"_s, 11, 0, StyleBold)},
             {u"M. Ortega"_s,
              attributes(u"Calibri"_s, 11, rgbColor(0x05, 0x63, 0xC1), StyleUnderline)},
             {u"<W>"_s, attributes(u"Calibri"_s, 11, 0, StyleItalic)},
             {u"\u2022"_s, attributes(u"Calibri"_s, 11, 0, 0)},
             {u"שלום"_s, attributes(u"Calibri"_s, 14, rgbColor(0xC0, 0, 0), 0)}}},
        FixtureRow{
            "openDocumentWriter",
            u"interview-writer.odt"_s,
            u"Interview 11: Neighbourhood\r\n"
            u"Recorded 12 June 2023 by M. Ortega.\r\n"
            u"Q: What changed on your street?\r\n"
            u"A: The <N>corner shop  closed</N>,\r\n"
            u"and nobody talks now.\r\n"
            u"\u2022\tthe bakery\r\n"
            u"\u2022\tthe bus stop\r\n"
            u"Year\tPlace\r\n"
            u"2001\tCorner shop\r\n"
            u"שלום and e\u0301 and \U0001F600"_s,
            u"\"interview-writer.odt\": not read: 1 header, 1 footnote and 1 comment."_s,
            {{u"Interview"_s, attributes(u"Liberation Sans"_s, 18.2, 0, StyleBold)},
             {u"Q:"_s, attributes(u"Liberation Serif"_s, 12, 0, StyleBold)},
             {u"and nobody"_s, attributes(u"Liberation Serif"_s, 12, 0, StyleItalic)},
             {u"the bakery"_s, attributes(u"Liberation Serif"_s, 14, rgbColor(0xC0, 0, 0), 0)}}}),
    CaseName());

struct PlacedRow {
    std::string name;
    QByteArray bytes;
    // Compared with the start of the message, so a row need not repeat wording that comes from the
    // XML or zip library.
    QString message; // its place and the first words of its reason
};

void PrintTo(const PlacedRow& row, std::ostream* out) {
    *out << row.name;
}

class DocumentInAnArchive : public testing::TestWithParam<PlacedRow> {};

// A document read out of a project's archive names its faults at one place: the archive, the
// entry, then the document's own part and line where that is at fault, however the fault
// arose (the XML, the zip, the reader's own check).
TEST_P(DocumentInAnArchive, NamesTheArchiveTheEntryAndThePartAsOnePlace) {
    // One mebibyte, far more than these small documents unpack to, so that the budget cannot be
    // the reason for a refusal.
    UnpackBudget budget(1 << 20);
    try {
        // This form of the call takes a place in the name's stead: the archive as the file and the
        // entry within it. The reader extends that place with its own part and line when a fault
        // lies there.
        readOfficeDocument(GetParam().bytes, ErrorPlace(u"p.qdpx"_s, u"sources/a.docx"_s), budget);
        FAIL() << "read";
    } catch (const AppError& error) {
        EXPECT_TRUE(error.message().startsWith(GetParam().message))
            << error.message().toStdString();
        // The file of the place stays the outer archive, even when the fault is deep inside the
        // document, since that is the file the user has.
        EXPECT_EQ(error.place().file, u"p.qdpx"_s);
        // The message has to be exactly the place put together with the reason. This fails if the
        // place was also written into the reason, or if it was added a second time on the way out.
        EXPECT_EQ(error.message(), locatedMessage(error.place(), error.reason()));
    }
}

// A Word document whose part is stored, not compressed, with a byte of it changed after its
// checksum was taken.
QByteArray wordWithADamagedPart() {
    // Level 0 stores the part without compression, so its text stands in the archive letter for
    // letter and can be found below. Compressed, "intact" could not be searched for.
    QByteArray bytes =
        zipArchiveBytes({zipEntry(u"word/document.xml"_s, wordDocumentXml(p(r("intact"))))}, 0);
    const qsizetype at = bytes.indexOf("intact");
    // One letter is replaced by another, so the sizes and the XML stay right and the checksum
    // alone no longer fits.
    bytes[at] = 'X';
    return bytes;
}

// The three faults arise in different layers. Broken XML has a part and a line, so both join the
// place. A missing part has no position inside the document, so the place ends at the entry. A
// checksum that does not fit is found while unpacking, before there are any lines, and the part is
// named in the reason instead.
INSTANTIATE_TEST_SUITE_P(
    Files, DocumentInAnArchive,
    testing::Values(PlacedRow{"malformedXml",
                              zipped({{u"word/document.xml"_s,
                                       wordDocumentXml("<w:p>").chopped(5)}}),
                              u"\"p.qdpx\", sources/a.docx, word/document.xml, line 2: "_s},
                    PlacedRow{"missingDocumentPart", zipped({{u"word/other.xml"_s, "<x/>"}}),
                              u"\"p.qdpx\", sources/a.docx: the Word document part "_s},
                    PlacedRow{"damagedPart", wordWithADamagedPart(),
                              u"\"p.qdpx\", sources/a.docx: \"word/document.xml\" is damaged"_s}),
    CaseName());

// A project of `count` text sources, each only the Word file `word`.
QByteArray projectOfWordSources(int count, const QByteArray& word) {
    QByteArray qde = "<Project xmlns=\"urn:QDA-XML:project:1.0\" name=\"p\"><Sources>";
    QList<ZipEntry> entries;
    for (int i = 0; i < count; ++i) {
        // The guid's fixed text ends in eleven zeros and the number supplies the twelfth digit of
        // the last group, so `count` may be at most 10 for the guids to keep their length.
        const QByteArray n = QByteArray::number(i);
        qde += "<TextSource guid=\"bbbbbbbb-0000-0000-0000-00000000000" + n + "\" name=\"w" + n +
               "\" richTextPath=\"internal://w" + n + ".docx\"/>";
        entries.append(zipEntry(u"sources/w%1.docx"_s.arg(i), word));
    }
    // The project's XML is finished when the loop has ended, yet its entry is put first in the
    // archive, ahead of the sources it refers to.
    entries.prepend(zipEntry(u"project.qde"_s, qde + "</Sources></Project>"));
    return zipArchiveBytes(entries, 6);
}

// The Word files of a project unpack out of the project's budget, not each out of a budget
// of its own: sources each well under it are refused together when they pass it, and the
// message names the budget and the file that passed it.
TEST(OpenDocument, WordSourcesOfAProjectShareItsBudget) {
    // The project reader is given two functions: one that decides by path whether a source is an
    // office document, and one that turns its bytes into text.
    const RichTextReader reader{
        [](const QString& path) { return opensAsOfficeDocument(path); },
        [](const QByteArray& bytes, const QString& path, UnpackBudget& budget) {
            // The budget is handed on by reference, so what one document unpacks is gone for the
            // next. A new budget made here would give each source the full amount.
            return officePlainText(readOfficeDocument(bytes, path, budget));
        }};
    const NarrowCodePage narrow(u"windows-1252"_s);
    // 65536 bytes. Two sources of about 20 KB take some 40 KB and fit; a third brings them to
    // about 60 KB, and the fourth goes past the limit.
    constexpr qint64 kBudget = 64 * 1024;
    // About 20 KB of XML each.
    const QByteArray word = docx(p(r(QByteArray(20'000, 'x'))));
    const ImportedProject two =
        readProjectArchive(projectOfWordSources(2, word), u"p.qdpx"_s, narrow, kBudget, reader);
    // An ASSERT, because the next line takes the second document by index and must not run when
    // there are fewer.
    ASSERT_EQ(two.documents.size(), 2);
    EXPECT_EQ(two.documents[1].text, QString(20'000, u'x'));
    try {
        readProjectArchive(projectOfWordSources(4, word), u"p.qdpx"_s, narrow, kBudget, reader);
        FAIL() << "four Word sources passed the budget of two and a half";
    } catch (const AppError& error) {
        // Sources are numbered from 0, so w3 is the fourth, the one that goes past the limit after
        // three have been read. The number in the message is the project's whole budget and not
        // what was left of it.
        EXPECT_TRUE(error.message().startsWith(u"\"sources/w3.docx\": \"word/document.xml\" "
                                               u"unpacks to more than the 65536 bytes a project "
                                               u"may unpack to"_s))
            << error.message().toStdString();
    }
}

} // namespace
