// The text of a document read alone (every command and the project's counts, retrieval and
// search) is the text the window's editor holds after opening it: the two paths read RTF
// by one set of rules, and are held to the same text here.
#include "document/richtext.h"
#include "files/opendocument.h"
#include "files/rtffile.h"
#include "tests/support/hostilertf.h"
#include "tests/testutil.h"
#include "text/codepage.h"

#include <QDir>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <memory>
#include <random>

using namespace Qt::StringLiterals;

namespace {

const NarrowCodePage& western() {
    static const NarrowCodePage page(u"windows-1252"_s);
    return page;
}

// The text the editor holds after opening `bytes` as a file that is not ".txt".
QString editorText(const QByteArray& bytes) {
    const std::unique_ptr<QTextDocument> document(RichText::newDocument());
    RichText rich(document.get());
    loadRtfBytes(rich, bytes, western());
    return rich.text();
}

// The same file's text as the commands read it.
QString readText(const TempFolder& folder, const QByteArray& bytes) {
    return readDocumentText(folder.write(u"doc.rtf"_s, bytes), western());
}

void expectSameText(const QByteArray& bytes, const std::string& what) {
    TempFolder folder;
    const QString expected = editorText(bytes);
    const QString read = readText(folder, bytes);
    EXPECT_EQ(read, expected) << what;
}

// Random RTF made of what real files hold and what breaks readers: text and escaped bytes
// in several code pages, \uN with fallbacks, paragraph marks of every kind (raw CR and LF
// bytes among them, split over runs of different formats), groups, formats, font and colour
// tables, skipped and unknown destinations, binary data, stray braces.
QByteArray randomRtf(std::mt19937& random) {
    static const char* const pieces[] = {"word ",
                                         "Tag <F>",
                                         "</F> ",
                                         "\\par ",
                                         "\\line ",
                                         "\\tab ",
                                         "\\'e9",
                                         "\\'0d",
                                         "\\'0a",
                                         "\\'0d\\'0a",
                                         "{\\b \\'0a}",
                                         "\\u8233?",
                                         "\\u-4?",
                                         "\\u65021?",
                                         "\\u64976 ",
                                         "\\uc0 ",
                                         "\\uc2 \\u12354**",
                                         "\\~",
                                         "\\-",
                                         "\\_",
                                         "{",
                                         "}",
                                         "{\\i ",
                                         "\\b0 ",
                                         "\\plain ",
                                         "\\f1 ",
                                         "\\f2 \\'c6\\'d0",
                                         "\\fs48 ",
                                         "\\cf1 ",
                                         "\\cf9 ",
                                         "{\\*\\unknown skipped}",
                                         "{\\pict 0123abcd}",
                                         "{\\fldinst HYPERLINK x}{\\fldrslt shown}",
                                         "\\bin3 abc",
                                         "\r\n",
                                         "\n",
                                         "\\\r\n",
                                         "\\{",
                                         "\\}",
                                         "\\\\",
                                         "{\\header head}",
                                         "\\emdash ",
                                         "\\ldblquote ",
                                         "\\bullet ",
                                         "\\rquote ",
                                         "\\sect ",
                                         "\\row ",
                                         "\\cell ",
                                         "\\'",
                                         "\\'zz",
                                         "\\u",
                                         "\\fs-5 ",
                                         "{\\footnote note}",
                                         "\xC3\xA9",
                                         "\t"};
    QByteArray rtf = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\froman Times;}"
                     "{\\f1\\fcharset204 Cyr;}{\\f2\\fcharset134 SimSun;}}"
                     "{\\colortbl;\\red255\\green0\\blue0;}";
    const int count = std::uniform_int_distribution<int>(1, 60)(random);
    std::uniform_int_distribution<size_t> pick(0, std::size(pieces) - 1);
    for (int i = 0; i < count; ++i)
        rtf += pieces[pick(random)];
    if (random() % 4 != 0)
        rtf += '}';
    return rtf;
}

TEST(ReadText, IsTheEditorsTextForTheFuzzCorpus) {
    const QDir corpus(QStringLiteral(TESSMARK_SOURCE_DIR "/fuzz/corpus/rtf"));
    const QStringList files = corpus.entryList(QDir::Files);
    ASSERT_FALSE(files.isEmpty());
    for (const QString& name : files)
        expectSameText(TempFolder::read(corpus.filePath(name)), name.toStdString());
}

TEST(ReadText, IsTheEditorsTextForGeneratedRtf) {
    std::mt19937 random(20270102);
    TempFolder folder;
    for (int i = 0; i < 400; ++i) {
        const QByteArray rtf = randomRtf(random);
        const QString expected = editorText(rtf);
        ASSERT_EQ(readText(folder, rtf), expected) << rtf.toStdString();
    }
}

TEST(ReadText, IsTheEditorsTextForHostileRtfAndText) {
    for (const HostileRtf& document : hostileRtfDocuments()) {
        expectSameText(document.rtf, document.name);
        // A text save puts a CR LF after the last line.
        TempFolder folder;
        EXPECT_EQ(readText(folder, document.rtf) + u"\r\n"_s, document.text) << document.name;
    }
    // What is no RTF is read as text by its signature, its line breaks as the editor makes
    // them: CR LF, lone CR and LF, U+2029 and the frame marks each end a paragraph.
    const QString text = u"a\r\nb\rc\nd\u2029e\uFDD0f\uFDD1g\u2028h\r"_s;
    QByteArray utf16("\xFF\xFE");
    utf16.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    expectSameText(utf16, "UTF-16 text");
    expectSameText("\xEF\xBB\xBF" + text.toUtf8(), "UTF-8 text");
    expectSameText("plain \x93quoted\x94\r\n\r\n", "ANSI text");
    expectSameText(QByteArray(), "empty file");
}

} // namespace
