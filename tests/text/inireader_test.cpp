#include "tests/testutil.h"
#include "text/codepage.h"
#include "text/inireader.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class IniReaderTest : public testing::Test {
protected:
    NarrowCodePage western{u"windows-1252"_s};
    TempFolder folder;
};

TEST_F(IniReaderTest, ListsEverySectionOccurrenceInFileOrder) {
    const QString path = folder.write(u"codes.ini"_s, "ignored=before any section\r\n"
                                                      "[Zeta]\r\n"
                                                      "begin=<Z>\r\n"
                                                      "[-]\r\n"
                                                      "[ Alpha ]\r\n"
                                                      "[-]\r\n"
                                                      "[Zeta]\r\n"
                                                      "begin=<Z2>\r\n");
    const IniReader reader(path, western);
    EXPECT_EQ(reader.sectionNames(),
              QStringList({u"Zeta"_s, u"-"_s, u" Alpha "_s, u"-"_s, u"Zeta"_s}));
    // A name given twice keeps the keys of each occurrence apart.
    EXPECT_EQ(reader.sectionLines(0), QStringList({u"begin=<Z>"_s}));
    EXPECT_EQ(reader.sectionLines(4), QStringList({u"begin=<Z2>"_s}));
    EXPECT_EQ(reader.sectionLines(1), QStringList());
    EXPECT_EQ(reader.sectionLines(5), QStringList());
}

TEST_F(IniReaderTest, ForgivesHandWrittenFiles) {
    const QString path = folder.write(u"codes.ini"_s, "; a comment\n"
                                                      "\n"
                                                      "  [Quote]  \n"
                                                      "  # another comment\n"
                                                      "  abbr = Q  \n"
                                                      "description=a=b; c\n"
                                                      "no equals sign here\n"
                                                      "\tcolor\t=FF0000\n");
    const IniReader reader(path, western);
    EXPECT_EQ(reader.sectionNames(), QStringList({u"Quote"_s}));
    EXPECT_EQ(reader.sectionLines(0),
              QStringList({u"abbr= Q"_s, u"description=a=b; c"_s, u"color=FF0000"_s}));
}

TEST_F(IniReaderTest, ReadsSignedFilesInTheirEncoding) {
    const NarrowCodePage gbk(u"GBK"_s);
    const QString utf8 = folder.write(u"u8.ini"_s, "\xEF\xBB\xBF[\xC3\xA9]\nabbr=\xC3\xA9\n");
    const QString utf16 = folder.write(u"u16.ini"_s, QByteArray("\xFF\xFE[\0\xE9\0]\0", 8));
    const QString narrow = folder.write(u"n.ini"_s, "[\xD6\xD0]\n");
    EXPECT_EQ(IniReader(utf8, gbk).sectionNames(), QStringList({u"é"_s}));
    EXPECT_EQ(IniReader(utf8, gbk).sectionLines(0), QStringList({u"abbr=é"_s}));
    EXPECT_EQ(IniReader(utf16, gbk).sectionNames(), QStringList({u"é"_s}));
    EXPECT_EQ(IniReader(narrow, gbk).sectionNames(), QStringList({u"中"_s}));
}

TEST_F(IniReaderTest, ReadsAtFirstQuestionNotAtCreation) {
    const QString path = folder.path(u"later.ini"_s);
    const IniReader reader(path, western);
    folder.write(u"later.ini"_s, "[A]\n");
    EXPECT_EQ(reader.sectionNames(), QStringList({u"A"_s}));
}

TEST_F(IniReaderTest, UnreadableFileHasNoSections) {
    const IniReader missing(folder.path(u"missing.ini"_s), western);
    EXPECT_TRUE(missing.sectionNames().isEmpty());
    const IniReader folderAsFile(folder.path(QString()), western);
    EXPECT_TRUE(folderAsFile.sectionNames().isEmpty());
}

} // namespace
