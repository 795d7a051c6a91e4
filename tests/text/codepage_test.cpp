#include "tests/testutil.h"
#include "text/apperror.h"
#include "text/codepage.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

struct LocaleCase {
    const char* locale;
    const char* codePage;
};

void PrintTo(const LocaleCase& c, std::ostream* out) {
    *out << c.locale;
}

class LocaleCodePageTest : public testing::TestWithParam<LocaleCase> {};

TEST_P(LocaleCodePageTest, PicksTheWindowsAnsiCodePage) {
    EXPECT_EQ(NarrowCodePage::nameForLocale(QString::fromLatin1(GetParam().locale)),
              QString::fromLatin1(GetParam().codePage));
}

INSTANTIATE_TEST_SUITE_P(
    Locales, LocaleCodePageTest,
    testing::Values(LocaleCase{"zh_CN.UTF-8", "GBK"}, LocaleCase{"zh_SG", "GBK"},
                    LocaleCase{"zh_TW.UTF-8", "windows-950"}, LocaleCase{"zh_HK", "windows-950"},
                    LocaleCase{"ja_JP.UTF-8", "windows-932"}, LocaleCase{"ko_KR", "windows-949"},
                    LocaleCase{"ru_RU.UTF-8", "windows-1251"},
                    LocaleCase{"sr_RS@latin", "windows-1251"},
                    LocaleCase{"pl_PL.ISO-8859-2", "windows-1250"},
                    LocaleCase{"el_GR", "windows-1253"}, LocaleCase{"tr_TR", "windows-1254"},
                    LocaleCase{"he_IL", "windows-1255"}, LocaleCase{"fa_IR", "windows-1256"},
                    LocaleCase{"lt_LT", "windows-1257"}, LocaleCase{"vi_VN", "windows-1258"},
                    LocaleCase{"th_TH", "windows-874"}, LocaleCase{"de_DE.UTF-8", "windows-1252"},
                    LocaleCase{"C", "windows-1252"}, LocaleCase{"POSIX", "windows-1252"},
                    LocaleCase{"", "windows-1252"}));

TEST(NarrowCodePage, EveryLocaleCodePageOpensWithItsWindowsNumber) {
    const std::pair<const char*, int> cases[] = {{"GBK", 936},           {"windows-950", 950},
                                                 {"windows-932", 932},   {"windows-949", 949},
                                                 {"windows-874", 874},   {"windows-1250", 1250},
                                                 {"windows-1251", 1251}, {"windows-1252", 1252},
                                                 {"windows-1258", 1258}, {"UTF-8", 0}};
    for (const auto& [name, number] : cases) {
        const NarrowCodePage codePage(QString::fromLatin1(name));
        EXPECT_EQ(codePage.windowsNumber(), number) << name;
    }
}

TEST(NarrowCodePage, UnknownNameIsAnError) {
    try {
        NarrowCodePage codePage(u"windows-9999"_s);
        FAIL() << "no error";
    } catch (const AppError& error) {
        EXPECT_EQ(error.message(), u"Unknown code page \"windows-9999\""_s);
    }
    EXPECT_THROW(NarrowCodePage{QString()}, AppError);
}

TEST(NarrowCodePage, RoundTripsDoubleAndSingleByteText) {
    const NarrowCodePage gbk(u"GBK"_s);
    const QString chinese = u"访谈 A1：我们"_s;
    const QByteArray gbkBytes = gbk.fromUnicode(chinese);
    EXPECT_EQ(gbkBytes, QByteArray("\xB7\xC3\xCC\xB8 A1\xA3\xBA\xCE\xD2\xC3\xC7"));
    EXPECT_EQ(gbk.toUnicode(gbkBytes), chinese);

    const NarrowCodePage cyrillic(u"windows-1251"_s);
    const QString russian = u"Интервью №5"_s;
    const QByteArray cyrillicBytes = cyrillic.fromUnicode(russian);
    EXPECT_EQ(cyrillicBytes, QByteArray("\xC8\xED\xF2\xE5\xF0\xE2\xFC\xFE \xB9\x35"));
    EXPECT_EQ(cyrillic.toUnicode(cyrillicBytes), russian);
}

TEST(NarrowCodePage, MissingCharactersBecomeQuestionMarks) {
    const NarrowCodePage western(u"windows-1252"_s);
    // Cyrillic, a character outside the BMP and a lone surrogate: each one "?".
    EXPECT_EQ(western.fromUnicode(u"a\u0416b\U0001F600c"_s), QByteArray("a?b?c"));
    const QChar lone[] = {u'x', QChar(0xD800), u'y'};
    EXPECT_EQ(western.fromUnicode(QStringView(lone, 3)), QByteArray("x?y"));

    const NarrowCodePage gbk(u"GBK"_s);
    EXPECT_EQ(gbk.fromUnicode(u"中\u0E01文"_s), QByteArray("\xD6\xD0?\xCE\xC4"));
}

TEST(NarrowCodePage, MalformedBytesDecodeAsReplacementCharacter) {
    const NarrowCodePage gbk(u"GBK"_s);
    // A lead byte with nothing after it, then one with an invalid trail byte.
    EXPECT_EQ(gbk.toUnicode(QByteArray("ab\xD6")), u"ab\uFFFD"_s);
    EXPECT_EQ(gbk.toUnicode(QByteArray("\xD6\xD0\x81\x20z")).right(1), u"z"_s);
    const NarrowCodePage western(u"windows-1252"_s);
    EXPECT_EQ(western.toUnicode(QByteArray("\x80\xE9")), u"\u20AC\u00E9"_s);
}

TEST(NarrowCodePage, LargeTextConverts) {
    const NarrowCodePage gbk(u"GBK"_s);
    const QString text = u"研究"_s.repeated(100000);
    EXPECT_EQ(gbk.toUnicode(gbk.fromUnicode(text)), text);
}

} // namespace
