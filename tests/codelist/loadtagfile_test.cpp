#include "codelist/loadtagfile.h"
#include "tests/testutil.h"
#include "text/apperror.h"
#include "text/codepage.h"
#include "text/inireader.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class LoadTagFileTest : public testing::Test {
protected:
    TTagArray load(const QByteArray& content) {
        TTagArray tags;
        loadInto(content, tags);
        return tags;
    }
    void loadInto(const QByteArray& content, TTagArray& tags) {
        lastPath = folder.write(u"codes%1.ini"_s.arg(++files), content);
        const IniReader reader(lastPath, western);
        LoadTagFile(reader, tags);
    }

    NarrowCodePage western{u"windows-1252"_s};
    TempFolder folder;
    int files = 0;
    QString lastPath; // the file loadInto wrote last
};

TEST_F(LoadTagFileTest, ReadsEveryFieldTrimmed) {
    const TTagArray tags = load("[ Opinion \x01]\n"
                                "ABBR= Opin \n"
                                "Begin=\t<OP> \n"
                                "end=</OP>\n"
                                "color=ff8000\n"
                                "ico=icons/op.ico\n"
                                "description= says what x=y means \n"
                                "regexpr=\\bthink\\b\n"
                                "RegExprCase= TRUE\n"
                                "Parent= Views \n"
                                "unknown=ignored\n");
    ASSERT_EQ(tags.size(), 1);
    const TTagInfo& tag = tags[0];
    EXPECT_EQ(tag.Name, u"Opinion"_s);
    EXPECT_EQ(tag.Abbr, u"Opin"_s);
    EXPECT_EQ(tag.BeginTag, u"<OP>"_s);
    EXPECT_EQ(tag.EndTag, u"</OP>"_s);
    EXPECT_EQ(tag.ColorText, u"ff8000"_s);
    EXPECT_EQ(tag.Color, 0x0080FF);
    EXPECT_EQ(tag.IconFile, u"icons/op.ico"_s);
    EXPECT_EQ(tag.Description, u"says what x=y means"_s);
    EXPECT_EQ(tag.RegExpr, u"\\bthink\\b"_s);
    EXPECT_EQ(tag.RegExprCase, u"TRUE"_s);
    EXPECT_EQ(tag.Parent, u"Views"_s);
}

TEST_F(LoadTagFileTest, ColoursAreRearrangedIntoBgr) {
    struct {
        const char* value;
        TColor color;
        const char* text;
    } const cases[] = {
        {"0000FF", 0xFF0000, "0000FF"},
        {"ff8000", 0x0080FF, "ff8000"},
        {"FF000080", 0x0000FF, "FF000080"},
        {"", 0, "000000"},
        {"   ", 0, "000000"},
        {"123456", 0x563412, "123456"},
    };
    for (const auto& c : cases) {
        const TTagArray tags = load("[Code]\ncolor=" + QByteArray(c.value) + "\n");
        ASSERT_EQ(tags.size(), 1);
        EXPECT_EQ(tags[0].Color, c.color) << c.value;
        EXPECT_EQ(tags[0].ColorText, QString::fromLatin1(c.text)) << c.value;
    }
    const TTagArray missing = load("[Code]\nbegin=<C>\n");
    EXPECT_EQ(missing[0].Color, 0);
    EXPECT_EQ(missing[0].ColorText, u"000000"_s);
}

TEST_F(LoadTagFileTest, BadColourStopsWithTheRearrangedText) {
    struct {
        const char* value;
        const char* message;
    } const cases[] = {
        {"#FF0000", "'$00F0#F' is not a valid integer value"},
        {"FFF", "'$FFF' is not a valid integer value"}, // short: never read past its end
        {"F", "'$F' is not a valid integer value"},
        {"GG0000", "'$0000GG' is not a valid integer value"},
        {"-10000", "'$0000-1' is not a valid integer value"},
    };
    for (const auto& c : cases) {
        TTagArray tags;
        try {
            loadInto("[Code]\ncolor=" + QByteArray(c.value) + "\n", tags);
            ADD_FAILURE() << "no error for " << c.value;
        } catch (const AppError& error) {
            // The value, and which code of which file holds it.
            EXPECT_EQ(error.message(), QString::fromLatin1(c.message) +
                                           u" (the color of code \"Code\" in \"%1\")"_s.arg(
                                               QDir::toNativeSeparators(lastPath)));
        }
    }
}

TEST_F(LoadTagFileTest, BadColourKeepsTheEntriesReadSoFar) {
    TTagArray tags;
    EXPECT_THROW(loadInto("[First]\nbegin=<F>\ncolor=00FF00\n"
                          "[-]\n"
                          "[Broken]\nabbr=Brok\nbegin=<B>\nend=</B>\ncolor=#FF0000\n"
                          "ico=b.ico\ndescription=d\nregExpr=x\nregExprCase=true\n"
                          "[Later]\nbegin=<L>\n",
                          tags),
                 AppError);
    ASSERT_EQ(tags.size(), 3);
    EXPECT_EQ(tags[0].Color, 0x00FF00);
    EXPECT_TRUE(tags[1].isSeparator());
    const TTagInfo& broken = tags[2];
    EXPECT_EQ(broken.Name, u"Broken"_s);
    EXPECT_EQ(broken.Abbr, u"Brok"_s);
    EXPECT_EQ(broken.BeginTag, u"<B>"_s);
    EXPECT_EQ(broken.EndTag, u"</B>"_s);
    EXPECT_EQ(broken.ColorText, u"#FF0000"_s);
    EXPECT_EQ(broken.Color, 0);
    EXPECT_TRUE(broken.IconFile.isEmpty());
    EXPECT_TRUE(broken.Description.isEmpty());
    EXPECT_TRUE(broken.RegExpr.isEmpty());
    EXPECT_TRUE(broken.RegExprCase.isEmpty());
}

TEST_F(LoadTagFileTest, SeparatorsAndEmptyNamesReadNoKeys) {
    const TTagArray tags = load("[-]\nbegin=<S>\ncolor=#bad\nparent=Code\n"
                                "[ - ]\n"
                                "[  ]\nbegin=<E>\n"
                                "[Code]\nbegin=<C>\n"
                                "[-]\n");
    ASSERT_EQ(tags.size(), 5);
    for (int i : {0, 1, 4}) {
        EXPECT_TRUE(tags[i].isSeparator()) << i;
        EXPECT_TRUE(tags[i].BeginTag.isEmpty()) << i;
        EXPECT_EQ(tags[i].Color, 0) << i;
        EXPECT_TRUE(tags[i].ColorText.isEmpty()) << i;
        EXPECT_TRUE(tags[i].Parent.isEmpty()) << i;
    }
    EXPECT_EQ(tags[2].Name, QString());
    EXPECT_TRUE(tags[2].BeginTag.isEmpty());
    EXPECT_TRUE(tags[2].ColorText.isEmpty());
    EXPECT_EQ(tags[3].BeginTag, u"<C>"_s);
}

TEST_F(LoadTagFileTest, FirstOfARepeatedKeyCounts) {
    const TTagArray tags = load("[Code]\nBEGIN=<first>\nbegin=<second>\n");
    EXPECT_EQ(tags[0].BeginTag, u"<first>"_s);
}

TEST_F(LoadTagFileTest, AbbrIsCutToFourBytes) {
    EXPECT_EQ(load("[C]\nabbr=Opinion\n")[0].Abbr, u"Opin"_s);
    EXPECT_EQ(load("[C]\nabbr=ab\n")[0].Abbr, u"ab"_s);
    EXPECT_EQ(load("[C]\n")[0].Abbr, QString());

    const NarrowCodePage gbk(u"GBK"_s);
    // Two characters of a double-byte code page fill the four bytes; a character that would
    // be cut in half goes whole.
    EXPECT_EQ(cutToBytes(u"观点看法"_s, 4, gbk), u"观点"_s);
    EXPECT_EQ(cutToBytes(u"a观点"_s, 4, gbk), u"a观"_s);
    EXPECT_EQ(cutToBytes(u"ab\U0001F600cd"_s, 4, western), u"ab\U0001F600c"_s);
}

TEST_F(LoadTagFileTest, SecondLoadReplacesTheWholeTable) {
    TTagArray tags;
    loadInto("[A]\n[B]\n[C]\n", tags);
    ASSERT_EQ(tags.size(), 3);
    loadInto("[D]\nbegin=<D>\n", tags);
    ASSERT_EQ(tags.size(), 1);
    EXPECT_EQ(tags[0].Name, u"D"_s);
    loadInto("no sections at all\n", tags);
    EXPECT_TRUE(tags.isEmpty());

    tags.append(TTagInfo{});
    const IniReader missing(folder.path(u"missing.ini"_s), western);
    LoadTagFile(missing, tags);
    EXPECT_TRUE(tags.isEmpty());
}

TEST_F(LoadTagFileTest, NarrowTextIsDecodedThroughTheCodePage) {
    const NarrowCodePage cyrillic(u"windows-1251"_s);
    const IniReader reader(folder.write(u"ru.ini"_s, "[\xCC\xED\xE5\xED\xE8\xE5]\n"
                                                     "begin=<\xCC>\n"),
                           cyrillic);
    TTagArray tags;
    LoadTagFile(reader, tags);
    ASSERT_EQ(tags.size(), 1);
    EXPECT_EQ(tags[0].Name, u"Мнение"_s);
    EXPECT_EQ(tags[0].BeginTag, u"<М>"_s);
}

} // namespace
