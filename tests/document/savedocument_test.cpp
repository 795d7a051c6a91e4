#include "document/savedocument.h"
#include "platform/codepage.h"
#include "platform/richtext.h"
#include "platform/textdecode.h"
#include "tests/testutil.h"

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
    ASSERT_TRUE(SaveDocument(rich, folder.path(u"d.rtf"_s), 1, cyrillic));
    EXPECT_TRUE(TempFolder::read(folder.path(u"d.rtf"_s)).startsWith("{\\rtf1\\ansi\\ansicpg1251"));
    ASSERT_TRUE(SaveDocument(rich, folder.path(u"u.txt"_s), 2, cyrillic));
    EXPECT_EQ(TempFolder::read(folder.path(u"u.txt"_s)),
              encodeUtf16LeWithSignature(u"<A>Жук</A>\r\nx\r\n"_s));
    ASSERT_TRUE(SaveDocument(rich, folder.path(u"a.txt"_s), 3, cyrillic));
    EXPECT_EQ(TempFolder::read(folder.path(u"a.txt"_s)),
              QByteArray("<A>\xC6\xF3\xEA</A>\r\nx\r\n"));
}

TEST_F(SaveDocumentTest, OtherFormatWritesNothing) {
    EXPECT_TRUE(SaveDocument(rich, folder.path(u"n.txt"_s), 4, cyrillic));
    EXPECT_TRUE(TempFolder::read(folder.path(u"n.txt"_s)).isEmpty());
}

TEST_F(SaveDocumentTest, FailureIsFalseAndKeepsTheEarlierFile) {
    const QString blocker = folder.write(u"blocker"_s, "earlier");
    for (int format : {1, 2, 3})
        EXPECT_FALSE(SaveDocument(rich, blocker + u"/d.rtf"_s, format, cyrillic)) << format;
    EXPECT_EQ(TempFolder::read(blocker), QByteArray("earlier"));
}

} // namespace
