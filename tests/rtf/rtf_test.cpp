#include "document/richtext.h"
#include "files/rtffile.h"
#include "rtf/rtfreader.h"
#include "rtf/rtfwriter.h"
#include "tests/support/rtffileload.h"
#include "tests/testutil.h"
#include "text/codepage.h"

#include <QSet>
#include <QTextDocument>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A document read from `rtf`, and the program's view of it.
struct ReadDocument {
    explicit ReadDocument(const QByteArray& rtf, const QString& codePage = u"windows-1252"_s)
        : narrow(codePage) {
        readRtf(rtf, *document, narrow);
    }
    NarrowCodePage narrow;
    std::unique_ptr<QTextDocument> document{RichText::newDocument()};
    RichText rich{document.get()};
};

struct ReaderCase {
    const char* name;
    QByteArray rtf;
    QString text;
};

void PrintTo(const ReaderCase& c, std::ostream* out) {
    *out << c.name;
}

class RtfReaderTest : public testing::TestWithParam<ReaderCase> {};

TEST_P(RtfReaderTest, ReadsTheText) {
    EXPECT_EQ(ReadDocument(GetParam().rtf).rich.text(), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, RtfReaderTest,
    testing::Values(
        ReaderCase{"ansiCodePage", "{\\rtf1\\ansi\\ansicpg1251 \\'cf\\'f0\\'e8\\par x}",
                   u"При\r\nx"_s},
        ReaderCase{
            "fontCharsetDoubleByte",
            "{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0\\fnil Arial;}{\\f1\\fnil\\fcharset134 "
            "SimSun;}}\\f1 \\'d6\\'d0\\'ce\\'c4\\f0 \\'e9}",
            u"中文é"_s},
        ReaderCase{"unicodeWithFallback",
                   "{\\rtf1\\uc1\\u-10179?\\u-8704?x\\uc2\\u20013\\'d6\\'d0y}",
                   u"\U0001F600x中y"_s},
        ReaderCase{"unicodeWithoutFallback", "{\\rtf1\\uc0\\u20013 \\u25991 z}", u"中文z"_s},
        ReaderCase{"fallbackCountEndsWithGroup", "{\\rtf1\\uc2{\\u20013}ab}", u"中ab"_s},
        ReaderCase{"skippedDestinations",
                   "{\\rtf1{\\*\\unknown junk}{\\info{\\title T}}{\\stylesheet{\\s0 Normal;}}"
                   "{\\pict\\pngblip 89504e}{\\header H}a{\\*\\bkmkstart b}b}",
                   u"ab"_s},
        ReaderCase{"fieldResultKept",
                   "{\\rtf1{\\field{\\*\\fldinst HYPERLINK \"x\"}{\\fldrslt link}}}", u"link"_s},
        ReaderCase{"breaksAndSymbols",
                   "{\\rtf1 a\\line b\\tab c\\~d\\lquote\\rquote\\ldblquote\\rdblquote\\emdash"
                   "\\endash\\bullet\\{\\}\\\\}",
                   u"a\r\nb\tc\u00A0d\u2018\u2019\u201C\u201D\u2014\u2013\u2022{}\\"_s},
        ReaderCase{"tableCellsAndRows", "{\\rtf1\\trowd\\cellx100 a\\cell b\\cell\\row c}",
                   u"a\tb\t\r\nc"_s},
        ReaderCase{"lineBreaksInTheFileAreNotText", "{\\rtf1 a\r\nb\nc}", u"abc"_s},
        ReaderCase{"binaryDataSkipped", "{\\rtf1 a\\bin3 {}\\b}", u"ab"_s},
        ReaderCase{"truncated", "{\\rtf1 abc{\\b def", u"abcdef"_s},
        ReaderCase{"unbalanced", "{\\rtf1 a}}}b", u"a"_s},
        ReaderCase{"nothingAfterTheDocumentsGroup", "{\\rtf1 a}\r\n{\\b b}\\par c", u"a"_s},
        ReaderCase{"optionalHyphenKept", "{\\rtf1 co\\-operate}", u"co\u00ADoperate"_s},
        ReaderCase{"emptyParagraphs", "{\\rtf1 \\par\\par x\\par}", u"\r\n\r\nx\r\n"_s},
        ReaderCase{"longParameterIsNoText", "{\\rtf1\\fs99999999999 huge}", u"huge"_s},
        ReaderCase{"unicodeNulDropped", "{\\rtf1\\uc0 a\\u0 b}", u"ab"_s},
        ReaderCase{"rawNulDropped", QByteArray("{\\rtf1 a\0b\\'00c}", 16), u"abc"_s},
        ReaderCase{"unicodeOutOfRangeClamped", "{\\rtf1\\uc0 \\u70000 \\u-99999 x}",
                   u"\uFFFF\u8000x"_s},
        // Bullets as word processors write them: a symbol font's byte (Word), a private-use
        // character in a list's label without a font (an office suite's export), and a
        // symbol font's Unicode form; Symbol's Greek letters and a private-use character of
        // an ordinary font outside a label are no bullets.
        ReaderCase{"symbolFontBulletByte",
                   "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}{\\f3\\fcharset2 Symbol;}{\\f4 "
                   "Wingdings;}}{\\pntext\\f3\\'b7\\tab}one\\par{\\f4\\'a7} two "
                   "{\\f3 a\\'b7}}",
                   u"\u2022\tone\r\n\u25AA two a\u2022"_s},
        ReaderCase{"privateUseBulletInAListLabel",
                   "{\\rtf1{\\listtext\\pard\\plain \\u61623\\'b7\\tab}item "
                   "\\u61623\\'3f}",
                   u"\u2022\titem \uF0B7"_s},
        ReaderCase{"symbolFontUnicodeBullet",
                   "{\\rtf1{\\fonttbl{\\f1 Wingdings;}}\\f1\\uc0\\u61656 x}", u"\u27A2x"_s}),
    CaseName());

TEST(RtfReader, FontSizesStayWithinWhatAnEditorOffers) {
    const ReadDocument huge("{\\rtf1\\fs2147483647 a\\fs99999999999 b}");
    EXPECT_EQ(huge.rich.attributesAt(0).pointSize, 1638);
    EXPECT_EQ(huge.rich.attributesAt(1).pointSize, 1638);
    // Thousands of distinct sizes: past the cap each takes the nearest size in use.
    QByteArray many = "{\\rtf1 ";
    for (int halfPoints = 2; halfPoints < 2 + 2000; ++halfPoints)
        many += "\\fs" + QByteArray::number(halfPoints) + " x";
    many += '}';
    const ReadDocument read(many);
    QSet<double> sizes;
    for (qsizetype i = 0; i < read.rich.textLength(); ++i)
        sizes.insert(read.rich.attributesAt(i).pointSize);
    EXPECT_LE(sizes.size(), 256);
    EXPECT_EQ(read.rich.attributesAt(0).pointSize, 1); // early sizes as written
    EXPECT_EQ(read.rich.attributesAt(1999).pointSize, 128.5) << "the nearest size in use";
}

TEST(RtfReader, CharacterAttributes) {
    const ReadDocument read("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\fmodern "
                            "Courier New;}}{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0"
                            "\\blue255;}\\fs20 plain\\b\\i bi\\b0\\i0\\ul u\\ulnone\\strike s"
                            "\\strike0\\f1\\cf2\\fs36 big\\plain p\\cf1 r}");
    EXPECT_EQ(read.rich.text(), u"plainbiusbigpr"_s);
    const auto at = [&](qsizetype p) { return read.rich.attributesAt(p); };
    EXPECT_EQ(at(0).fontName, u"Arial"_s);
    EXPECT_EQ(at(0).pointSize, 10);
    EXPECT_EQ(at(0).styles, 0);
    EXPECT_EQ(at(5).styles, StyleBold | StyleItalic);
    EXPECT_EQ(at(7).styles, StyleUnderline);
    EXPECT_EQ(at(8).styles, StyleStrikeOut);
    EXPECT_EQ(at(9).fontName, u"Courier New"_s);
    EXPECT_EQ(at(9).color, 0xFF0000); // blue in the editor's colour layout
    EXPECT_EQ(at(9).pointSize, 18);
    EXPECT_EQ(at(12).fontName, u"Arial"_s); // \plain: the default font again
    EXPECT_EQ(at(12).pointSize, 12);
    EXPECT_EQ(at(12).color, 0);
    EXPECT_EQ(at(13).color, 0x0000FF);
}

// Found by fuzzing: a tab in a font's name was written as \tab, which no font table reads
// back, so the name changed between two saves.
TEST(RtfReader, FontNamesHoldNoControlCharacters) {
    const ReadDocument read("{\\rtf1\\deff0{\\fonttbl{\\f0 Plain\\u9?bold\\u10? name;}}x}");
    EXPECT_EQ(read.rich.attributesAt(0).fontName, u"Plain bold  name"_s);
    const NarrowCodePage narrow(u"windows-1252"_s);
    const ReadDocument again(documentRtf(read.rich, narrow));
    EXPECT_EQ(again.rich.attributesAt(0).fontName, read.rich.attributesAt(0).fontName);
}

TEST(RtfReader, DeepNestingNeitherCrashesNorLosesText) {
    const QByteArray rtf =
        "{\\rtf1 a" + QByteArray(100000, '{') + "x" + QByteArray(100000, '}') + "b}";
    EXPECT_EQ(ReadDocument(rtf).rich.text(), u"axb"_s);
}

TEST(RtfReader, OnlyRtfLooksLikeRtf) {
    EXPECT_TRUE(looksLikeRtf("{\\rtf1 x}"));
    EXPECT_FALSE(looksLikeRtf("plain {\\rtf1"));
    EXPECT_FALSE(looksLikeRtf(""));
}

TEST(RtfRoundTrip, KeepsTextAndEveryRunsAttributes) {
    for (const QString& codePage : {u"windows-1252"_s, u"GBK"_s, u"windows-1251"_s}) {
        const NarrowCodePage narrow(codePage);
        const std::unique_ptr<QTextDocument> original(RichText::newDocument());
        RichText rich(original.get());
        // After 中 a line separator needs \uc1 again in GBK: a missed switch loses the "n".
        rich.setText(u"Plain {brace} back\\slash\ttab\r\n\r\n中文 Жук é \U0001F600 nb\u00A0sp\r\n"
                     u"<A>coded</A> e中\u2028n\u00ADd"_s);
        const struct {
            qsizetype start, length;
            CharAttributes attributes;
        } runs[] = {
            {0, 5, {u"Courier New"_s, 9, 0x0000FF, StyleBold}},
            {32, 2, {u"SimSun"_s, 20, 0x00FF00, StyleItalic | StyleUnderline}},
            {35, 3, {u"Tahoma"_s, 14, 0x123456, StyleStrikeOut}},
            {41, 2, {u"Segoe UI Emoji"_s, 10.5, 0x0000FF, 0}},
            {51, 12, {u"Tahoma"_s, 9, 0xFF8000, 0}},
            // Font names outside ASCII are written as \uN in the font table.
            {6, 7, {u"宋体"_s, 12, 0x000000, 0}},
            {44, 5, {u"Café"_s, 11, 0x00A0A0, StyleBold}},
        };
        for (const auto& run : runs)
            rich.formatRange(run.start, run.length, formatOf(run.attributes));

        const QByteArray rtf = documentRtf(rich, narrow);
        const ReadDocument read(rtf, codePage);
        ASSERT_EQ(read.rich.text(), rich.text()) << codePage.toStdString();
        for (qsizetype p = 0; p < rich.textLength(); ++p) {
            if (rich.text()[p] == u'\r' || rich.text()[p] == u'\n')
                continue;
            ASSERT_EQ(read.rich.attributesAt(p), rich.attributesAt(p))
                << codePage.toStdString() << " at " << p;
        }
    }
}

TEST(RtfWriter, WritesCodePageAndNarrowFallbacks) {
    const std::unique_ptr<QTextDocument> document(RichText::newDocument());
    RichText rich(document.get());
    rich.setText(u"a\u4E2D\r\nb"_s);
    const QByteArray western = documentRtf(rich, NarrowCodePage(u"windows-1252"_s));
    EXPECT_TRUE(western.startsWith("{\\rtf1\\ansi\\ansicpg1252"));
    EXPECT_TRUE(western.contains("a\\u20013\\'3f\\par\n"));
    const QByteArray chinese = documentRtf(rich, NarrowCodePage(u"GBK"_s));
    EXPECT_TRUE(chinese.contains("\\ansicpg936"));
    EXPECT_TRUE(chinese.contains("\\fcharset134"));
    EXPECT_TRUE(chinese.contains("\\uc2\\u20013\\'d6\\'d0"));
}

// A code page and the \fcharset that names it, with one character of that code page.
struct CharsetCase {
    const char* name;
    int codePage; // Windows number
    int charset;
    QByteArray bytes; // the character in that code page, as RTF writes bytes
    QString character;
};

void PrintTo(const CharsetCase& c, std::ostream* out) {
    *out << c.name;
}

// The text of `bytes` in a font of `charset`, in a document whose own code page is 1252.
QString readInCharset(int charset, const QByteArray& bytes) {
    return ReadDocument("{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0\\fcharset" +
                        QByteArray::number(charset) + " X;}}\\f0 " + bytes + "}")
        .rich.text();
}

// Every \fcharset value of `rtf`, in order.
QList<int> charsetsIn(const QByteArray& rtf) {
    QList<int> charsets;
    const QByteArray word = "\\fcharset";
    for (qsizetype at = rtf.indexOf(word); at >= 0; at = rtf.indexOf(word, at + 1)) {
        qsizetype end = at + word.size();
        while (end < rtf.size() && rtf[end] >= '0' && rtf[end] <= '9')
            ++end;
        charsets.append(rtf.sliced(at + word.size(), end - at - word.size()).toInt());
    }
    return charsets;
}

class RtfCharsetTest : public testing::TestWithParam<CharsetCase> {};

TEST_P(RtfCharsetTest, FontCharsetDecidesTheBytes) {
    EXPECT_EQ(readInCharset(GetParam().charset, GetParam().bytes), GetParam().character);
}

TEST_P(RtfCharsetTest, NarrowCodePageGivesTheFontsCharset) {
    const CharsetCase& c = GetParam();
    const std::unique_ptr<QTextDocument> document(RichText::newDocument());
    RichText rich(document.get());
    rich.setText(u"x"_s);
    const QByteArray written = documentRtf(rich, NarrowCodePage(u"windows-%1"_s.arg(c.codePage)));
    const QByteArray header = "{\\rtf1\\ansi\\ansicpg" + QByteArray::number(c.codePage) + '\\';
    EXPECT_TRUE(written.startsWith(header)) << written.left(40).toStdString();
    EXPECT_EQ(charsetsIn(written), QList<int>{c.charset});
}

// The values of the RTF format, not of our table.
INSTANTIATE_TEST_SUITE_P(
    CodePages, RtfCharsetTest,
    testing::Values(CharsetCase{"western", 1252, 0, "\\'c6", u"\u00C6"_s},
                    CharsetCase{"centralEuropean", 1250, 238, "\\'e8", u"\u010D"_s},
                    CharsetCase{"cyrillic", 1251, 204, "\\'c6", u"\u0416"_s},
                    CharsetCase{"greek", 1253, 161, "\\'c1", u"\u0391"_s},
                    CharsetCase{"turkish", 1254, 162, "\\'f0", u"\u011F"_s},
                    CharsetCase{"hebrew", 1255, 177, "\\'e0", u"\u05D0"_s},
                    CharsetCase{"arabic", 1256, 178, "\\'c7", u"\u0627"_s},
                    CharsetCase{"baltic", 1257, 186, "\\'e0", u"\u0105"_s},
                    CharsetCase{"vietnamese", 1258, 163, "\\'c3", u"\u0102"_s},
                    CharsetCase{"thai", 874, 222, "\\'a1", u"\u0E01"_s},
                    CharsetCase{"japanese", 932, 128, "\\'82\\'a0", u"\u3042"_s},
                    CharsetCase{"simplifiedChinese", 936, 134, "\\'b0\\'a1", u"\u554A"_s},
                    CharsetCase{"korean", 949, 129, "\\'b0\\'a1", u"\uAC00"_s},
                    CharsetCase{"traditionalChinese", 950, 136, "\\'a4\\'a4", u"\u4E2D"_s}),
    CaseName());

TEST(RtfCharset, CodePagesThatAreNeverTheNarrowOneAreRead) {
    EXPECT_EQ(readInCharset(77, "\\'8a"), u"\u00E4"_s);  // Mac Roman
    EXPECT_EQ(readInCharset(254, "\\'81"), u"\u00FC"_s); // PC 437
}

TEST(RichTextFile, NonRtfLoadsAsNarrowText) {
    TempFolder folder;
    const std::unique_ptr<QTextDocument> document(RichText::newDocument());
    RichText rich(document.get());
    const NarrowCodePage cyrillic(u"windows-1251"_s);
    loadRtfFile(rich, folder.write(u"plain.rtf"_s, "\xC6\xF3\xEA\r\nline"), cyrillic);
    EXPECT_EQ(rich.text(), u"Жук\r\nline"_s);
    loadRtfFile(rich, folder.write(u"real.rtf"_s, "{\\rtf1 x\\par y}"), cyrillic);
    EXPECT_EQ(rich.text(), u"x\r\ny"_s);
}

} // namespace
