#include "coding/autocode.h"
#include "tests/testutil.h"
#include "text/apperror.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TTagInfo code(const QString& name, const QString& expression, const QString& caseSwitch = {},
              const QString& begin = {}, const QString& end = {}) {
    TTagInfo tag;
    tag.Name = name;
    tag.BeginTag = begin.isEmpty() ? u"<%1>"_s.arg(name) : begin;
    tag.EndTag = end.isEmpty() ? u"</%1>"_s.arg(name) : end;
    tag.RegExpr = expression;
    tag.RegExprCase = caseSwitch;
    return tag;
}

QString autoCoded(const TTagArray& tags, QString text) {
    autoCodeString(tags, text);
    return text;
}

struct AutoCodeCase {
    const char* name;
    TTagInfo tag;
    QString text;
    QString expected;
};

void PrintTo(const AutoCodeCase& c, std::ostream* out) {
    *out << c.name;
}

class AutoCodeTest : public testing::TestWithParam<AutoCodeCase> {};

TEST_P(AutoCodeTest, WrapsEveryMatch) {
    EXPECT_EQ(autoCoded({GetParam().tag}, GetParam().text), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AutoCodeTest,
    testing::Values(
        AutoCodeCase{"caseInsensitiveByDefault", code(u"A"_s, u"good"_s), u"Good goods"_s,
                     u"<A>Good</A> <A>good</A>s"_s},
        AutoCodeCase{"caseSensitiveWithTrue", code(u"A"_s, u"good"_s, u"TRUE"_s), u"Good goods"_s,
                     u"Good <A>good</A>s"_s},
        AutoCodeCase{"otherSwitchValuesIgnoreCase", code(u"A"_s, u"good"_s, u"yes"_s), u"Good"_s,
                     u"<A>Good</A>"_s},
        AutoCodeCase{"onlyAsciiFolds", code(u"A"_s, u"é"_s), u"É"_s, u"É"_s},
        AutoCodeCase{"emptyMatches", code(u"A"_s, u"x*"_s), u"ab"_s, u"<A></A>a<A></A>b<A></A>"_s},
        AutoCodeCase{"emptyDocument", code(u"A"_s, u"x*"_s), QString(), u"<A></A>"_s},
        AutoCodeCase{"blankExpressionChangesNothing", code(u"A"_s, u" \t"_s), u"good"_s, u"good"_s},
        AutoCodeCase{"groupInBeginTag", code(u"A"_s, u"(g)ood"_s, {}, u"<$1>"_s), u"good"_s,
                     u"<g>good</A>"_s},
        AutoCodeCase{"endTagStartingWithDigit", code(u"A"_s, u"(g)ood"_s, {}, {}, u"1x"_s),
                     u"good"_s, u"<A>gx"_s},
        AutoCodeCase{"finalBackslashOfEndTagStays", code(u"A"_s, u"good"_s, {}, {}, u"</A>\\"_s),
                     u"good"_s, u"<A>good</A>\\"_s},
        AutoCodeCase{"matchOverParagraph", code(u"A"_s, u"a..b"_s), u"xa\r\nb"_s,
                     u"x<A>a\r\nb</A>"_s}),
    CaseName());

TEST(AutoCodeText, CodesApplyInTableOrderToTheTextBeforeThem) {
    EXPECT_EQ(autoCoded({code(u"A"_s, u"good"_s), code(u"B"_s, u"good"_s)}, u"good"_s),
              u"<A><B>good</B></A>"_s);
    EXPECT_EQ(autoCoded({code(u"A"_s, u"good"_s)}, autoCoded({code(u"A"_s, u"good"_s)}, u"good"_s)),
              u"<A><A>good</A></A>"_s);
    // A later expression may match inside an earlier code's tags.
    EXPECT_EQ(autoCoded({code(u"A"_s, u"good"_s), code(u"B"_s, u"A"_s, u"true"_s)}, u"good"_s),
              u"<<B>A</B>>good</<B>A</B>>"_s);
}

TEST(AutoCodeText, MalformedExpressionKeepsTheCodesBeforeIt) {
    const TTagArray tags{code(u"A"_s, u"good"_s), code(u"B"_s, u"(bad"_s), code(u"C"_s, u"o"_s)};
    QString text = u"good"_s;
    QList<std::pair<qsizetype, qsizetype>> progress;
    try {
        autoCodeString(tags, text, [&](qsizetype i, qsizetype n) { progress.append({i, n}); });
        FAIL() << "no error";
    } catch (const AppError& error) {
        EXPECT_EQ(error.message(), u"missing \")\" (pos 1)"_s);
    }
    EXPECT_EQ(text, u"<A>good</A>"_s);
    EXPECT_EQ(progress, (QList<std::pair<qsizetype, qsizetype>>{{0, 1}}));
}

TEST(AutoCodeText, ReportsMatchesPerCode) {
    TTagArray tags{code(u"A"_s, u"o"_s), separator(), code(u"B"_s, u"z"_s)};
    QList<std::pair<qsizetype, qsizetype>> progress;
    QString text = u"good food"_s;
    autoCodeString(tags, text, [&](qsizetype i, qsizetype n) { progress.append({i, n}); });
    EXPECT_EQ(progress, (QList<std::pair<qsizetype, qsizetype>>{{0, 4}, {2, 0}}));
}

TEST(AutoCodeText, CaseSwitchFoldsOnlyAsciiLetters) {
    for (const QString& yes : {u"true"_s, u"True"_s, u"TRUE"_s, u"tRuE"_s})
        EXPECT_TRUE(isCaseSensitiveSwitch(yes)) << yes.toStdString();
    for (const QString& no : {QString(), u"yes"_s, u"1"_s, u" true"_s, u"truee"_s, u"tr\u00FCe"_s,
                              u"\uFF34\uFF32\uFF35\uFF25"_s})
        EXPECT_FALSE(isCaseSensitiveSwitch(no)) << no.toStdString();
}

} // namespace
