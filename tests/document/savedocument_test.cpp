#include "document/rtffile.h"
#include "document/savedocument.h"
#include "editor/richtext.h"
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

TEST_F(SaveDocumentTest, OtherFormatWritesNothing) {
    EXPECT_TRUE(SaveDocument(rich, folder.path(u"n.txt"_s), SaveFormat(4), cyrillic));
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
