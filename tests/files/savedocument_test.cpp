#include "document/richtext.h"
#include "files/opendocument.h"
#include "files/rtffile.h"
#include "files/savedocument.h"
#include "tests/testutil.h"
#include "text/codepage.h"
#include "text/textdecode.h"

#include <QTextDocument>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class SaveDocumentTest : public testing::Test {
protected:
    SaveDocumentTest() { rich.setText(u"<A>Жук</A>\r\nx"_s); }
    std::unique_ptr<QTextDocument> document{RichText::newDocument()};
    RichText rich{document.get()};
    NarrowCodePage cyrillic{u"windows-1251"_s};
    TempFolder folder;
};

TEST_F(SaveDocumentTest, WritesEachFormat) {
    ASSERT_TRUE(SaveDocument(rich, folder.path(u"d.rtf"_s), SaveFormat::Rtf, cyrillic));
    EXPECT_TRUE(TempFolder::read(folder.path(u"d.rtf"_s)).startsWith("{\\rtf1\\ansi\\ansicpg1251"));
    EXPECT_EQ(TempFolder::read(folder.path(u"d.rtf"_s)), documentRtf(rich, cyrillic))
        << "the header and the body are written in order, whole";
    ASSERT_TRUE(SaveDocument(rich, folder.path(u"u.txt"_s), SaveFormat::UnicodeText, cyrillic));
    EXPECT_EQ(TempFolder::read(folder.path(u"u.txt"_s)),
              encodeUtf16LeWithSignature(u"<A>Жук</A>\r\nx\r\n"_s));
    ASSERT_TRUE(SaveDocument(rich, folder.path(u"a.txt"_s), SaveFormat::AnsiText, cyrillic));
    EXPECT_EQ(TempFolder::read(folder.path(u"a.txt"_s)),
              QByteArray("<A>\xC6\xF3\xEA</A>\r\nx\r\n"));
}

struct WriteBackRow {
    std::string name;
    const char* file;
    QByteArray bytes;       // the file as opened
    SaveFormat format;      // what LoadDocument says writes it back
    QByteArray writtenBack; // the file after that save
};

class WriteBackTest : public SaveDocumentTest, public testing::WithParamInterface<WriteBackRow> {};

// Quick Save writes a document back in the format it was read in; no other format could
// rewrite the file as it was (UTF-8 as UTF-16, or the ANSI code page, would change every
// other byte of a user's file).
TEST_P(WriteBackTest, OpenedDocumentIsWrittenBackAsItWasRead) {
    const WriteBackRow& row = GetParam();
    const QString path = folder.write(QString::fromUtf8(row.file), row.bytes);
    const SaveFormat format = LoadDocument(rich, path, cyrillic).format.value();
    EXPECT_EQ(int(format), int(row.format));
    ASSERT_TRUE(SaveDocument(rich, path, format, cyrillic));
    if (format == SaveFormat::Rtf) {
        EXPECT_TRUE(TempFolder::read(path).startsWith("{\\rtf1")) << "still RTF";
    } else {
        EXPECT_EQ(TempFolder::read(path), row.writtenBack);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Encodings, WriteBackTest,
    testing::Values(
        WriteBackRow{"utf16le", "a.txt", encodeUtf16LeWithSignature(u"Жук"_s),
                     SaveFormat::UnicodeText, encodeUtf16LeWithSignature(u"Жук\r\n"_s)},
        WriteBackRow{"utf16be", "b.txt", QByteArray("\xFE\xFF\x04\x16", 4), SaveFormat::UnicodeText,
                     encodeUtf16LeWithSignature(u"Ж\r\n"_s)},
        WriteBackRow{"utf8Signed", "c.txt", "\xEF\xBB\xBF\xD0\x96",
                     SaveFormat::Utf8TextWithSignature, "\xEF\xBB\xBF\xD0\x96\r\n"},
        WriteBackRow{"utf8", "d.txt", "K\xC3\xB6ln", SaveFormat::Utf8Text, "K\xC3\xB6ln\r\n"},
        WriteBackRow{"ansi", "e.txt", "\xC6\xF3\xEA", SaveFormat::AnsiText, "\xC6\xF3\xEA\r\n"},
        WriteBackRow{"rtf", "f.rtf", "{\\rtf1\\ansi x}", SaveFormat::Rtf, ""},
        // Not RTF after all: the text fallback knows its encoding as well.
        WriteBackRow{"utf8WithoutRtf", "g.rtf", "K\xC3\xB6ln", SaveFormat::Utf8Text,
                     "K\xC3\xB6ln\r\n"}),
    CaseName());

TEST(NarrowHoldsAll, OnlyWhatTheCodePageHas) {
    const NarrowCodePage western(u"windows-1252"_s);
    EXPECT_TRUE(narrowHoldsAll(u"Köln"_s, western));
    EXPECT_FALSE(narrowHoldsAll(u"Жук"_s, western));
    EXPECT_FALSE(narrowHoldsAll(u"a\U0001F600"_s, western));
}

TEST_F(SaveDocumentTest, OtherFormatWritesNothing) {
    EXPECT_TRUE(SaveDocument(rich, folder.path(u"n.txt"_s), SaveFormat(9), cyrillic));
    EXPECT_TRUE(TempFolder::read(folder.path(u"n.txt"_s)).isEmpty());
}

TEST_F(SaveDocumentTest, FailureIsFalseAndKeepsTheEarlierFile) {
    const QString blocker = folder.write(u"blocker"_s, "earlier");
    for (SaveFormat format : {SaveFormat::Rtf, SaveFormat::UnicodeText, SaveFormat::AnsiText})
        EXPECT_FALSE(SaveDocument(rich, blocker + u"/d.rtf"_s, format, cyrillic)) << int(format);
    EXPECT_EQ(TempFolder::read(blocker), QByteArray("earlier"));
}

TEST(ChosenSaveFormat, FilterElseExtensionElseRtf) {
    const QStringList filters{u"rich"_s, u"unicode"_s, u"ansi"_s};
    struct Row {
        QString filter, name;
        SaveFormat expected;
    };
    const Row rows[] = {
        {u"rich"_s, u"a.txt"_s, SaveFormat::Rtf}, // the filter wins over the name
        {u"unicode"_s, u"a"_s, SaveFormat::UnicodeText},
        {u"ansi"_s, u"a.rtf"_s, SaveFormat::AnsiText},
        {u"All files (*)"_s, u"notes.TXT"_s, SaveFormat::UnicodeText}, // unknown filter
        {QString(), u"notes.rtf"_s, SaveFormat::Rtf},
        {QString(), u"notes"_s, SaveFormat::Rtf},
    };
    for (const Row& row : rows)
        EXPECT_EQ(chosenSaveFormat(filters, row.filter, row.name), row.expected)
            << row.filter.toStdString() << " " << row.name.toStdString();
}

} // namespace
