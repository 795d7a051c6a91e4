#include "coding/autocode.h"
#include "regex/regexengine.h"
#include "regex/regexreplace.h"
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
        // Tags are written as they stand: no group, no escape of a replace template.
        AutoCodeCase{"groupInBeginTagIsText", code(u"A"_s, u"(g)ood"_s, {}, u"<$1>"_s), u"good"_s,
                     u"<$1>good</A>"_s},
        AutoCodeCase{"endTagStartingWithDigit", code(u"A"_s, u"(g)ood"_s, {}, {}, u"1x"_s),
                     u"good"_s, u"<A>good1x"_s},
        AutoCodeCase{"backslashesInTags", code(u"A"_s, u"good"_s, {}, u"<\\d\\>"_s, u"\\$&"_s),
                     u"good"_s, u"<\\d\\>good\\$&"_s},
        AutoCodeCase{"finalBackslashOfEndTagStays", code(u"A"_s, u"good"_s, {}, {}, u"</A>\\"_s),
                     u"good"_s, u"<A>good</A>\\"_s},
        AutoCodeCase{"matchOverParagraph", code(u"A"_s, u"a..b"_s), u"xa\r\nb"_s,
                     u"x<A>a\r\nb</A>"_s}),
    CaseName());

TEST(AutoCodeText, CodesApplyInTableOrderToTheTextBeforeThem) {
    EXPECT_EQ(autoCoded({code(u"A"_s, u"good"_s), code(u"B"_s, u"good"_s)}, u"good"_s),
              u"<A><B>good</B></A>"_s);
    // A later code may code inside an earlier code's segment.
    EXPECT_EQ(autoCoded({code(u"A"_s, u"good goods"_s), code(u"B"_s, u"goods"_s)}, u"good goods"_s),
              u"<A>good <B>goods</B></A>"_s);
}

// Coding a text that already holds tags: what is wrapped, and what is left as it is.
struct CodedTextCase {
    const char* name;
    TTagArray tags;
    QString text;
    QString expected;
};

void PrintTo(const CodedTextCase& c, std::ostream* out) {
    *out << c.name;
}

class CodedTextTest : public testing::TestWithParam<CodedTextCase> {};

TEST_P(CodedTextTest, NeverCodesTagsOrCodesTwice) {
    const CodedTextCase& c = GetParam();
    const QString once = autoCoded(c.tags, c.text);
    EXPECT_EQ(once, c.expected);
    EXPECT_EQ(autoCoded(c.tags, once), once) << "a further run changed the text";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CodedTextTest,
    testing::Values(CodedTextCase{"secondRunLeavesSegments",
                                  {code(u"FAM"_s, u"mother|father"_s)},
                                  u"<FAM>mother</FAM> and father"_s,
                                  u"<FAM>mother</FAM> and <FAM>father</FAM>"_s},
                    CodedTextCase{"expressionMatchingItsOwnTags",
                                  {code(u"WORK"_s, u"work"_s)},
                                  u"<WORK>work</WORK>, WORK"_s,
                                  u"<WORK>work</WORK>, <WORK>WORK</WORK>"_s},
                    CodedTextCase{"laterExpressionMatchingEarlierTags",
                                  {code(u"A"_s, u"good"_s), code(u"B"_s, u"A"_s, u"true"_s)},
                                  u"good A"_s,
                                  u"<A>good</A> <B>A</B>"_s},
                    CodedTextCase{"tagOfCodeWithoutExpression",
                                  {code(u"A"_s, u"b"_s), code(u"BOLD"_s, QString())},
                                  u"<BOLD>x</BOLD> b"_s,
                                  u"<BOLD>x</BOLD> <A>b</A>"_s},
                    CodedTextCase{"matchAcrossTagIsLeft",
                                  {code(u"A"_s, u"good day"_s), code(u"B"_s, QString())},
                                  u"good <B>day</B>"_s,
                                  u"good <B>day</B>"_s},
                    CodedTextCase{"laterMatchFoundAfterOneAcrossTag",
                                  {code(u"A"_s, u"o.*?d"_s), code(u"B"_s, QString())},
                                  u"go<B>od food"_s,
                                  u"go<B><A>od</A> f<A>ood</A>"_s},
                    CodedTextCase{"emptyMatchInsideTagIsLeft",
                                  {code(u"A"_s, u"\\b"_s), code(u"B"_s, QString())},
                                  u"<B>"_s,
                                  u"<B>"_s},
                    CodedTextCase{"insideOtherCodesSegment",
                                  {code(u"A"_s, u"day"_s), code(u"B"_s, QString())},
                                  u"good <B>day</B>"_s,
                                  u"good <B><A>day</A></B>"_s},
                    CodedTextCase{"segmentWrappedByOtherCodes",
                                  {code(u"A"_s, u"good"_s), code(u"B"_s, u"good"_s)},
                                  u"<A><B>good</B></A> good"_s,
                                  u"<A><B>good</B></A> <A><B>good</B></A>"_s},
                    CodedTextCase{"otherCodesTagsAroundOnlyOneSide",
                                  {code(u"A"_s, u"good"_s), code(u"B"_s, QString())},
                                  u"<A><B>good</A></B>"_s,
                                  u"<A><B><A>good</A></A></B>"_s},
                    CodedTextCase{"groupInBeginTagIsText",
                                  {code(u"Q"_s, u"(ann|bob) said"_s, {}, u"<Q $1>"_s),
                                   code(u"N"_s, u"ann"_s)},
                                  u"ann said, bob said"_s,
                                  u"<Q $1><N>ann</N> said</Q>, <Q $1>bob said</Q>"_s},
                    CodedTextCase{"endTagStartingWithDigit",
                                  {code(u"A"_s, u"(g)ood"_s, {}, {}, u"1x"_s)},
                                  u"good"_s,
                                  u"<A>good1x"_s},
                    CodedTextCase{"backslashInTag",
                                  {code(u"A"_s, u"a"_s, {}, u"\\$A\\\\"_s, u"/A"_s)},
                                  u"a $A\\ a"_s,
                                  u"\\$A\\\\a/A $\\$A\\\\A/A\\ \\$A\\\\a/A"_s}),
    CaseName());

// On a text without tags, where no expression matches tag text, each code gives exactly what
// a replace-all of its expression with its tags around the match gives.
TEST(AutoCodeText, FirstRunIsAReplaceAllOfEachCode) {
    const QString text = u"Good goods, my mother's money\r\nand the good market. xx\r\n"_s;
    const TTagArray lists[] = {
        {code(u"A"_s, u"good"_s), code(u"B"_s, u"good"_s), code(u"C"_s, u"mother|money"_s)},
        {code(u"A"_s, u"x*"_s)},
        {code(u"A"_s, u"\\b"_s)},
        {code(u"A"_s, u"^|$"_s), code(u"B"_s, u"o+"_s, u"true"_s)},
        {code(u"A"_s, u"(\\w+)'s"_s, {}, u"<$1 ${1}>"_s, u"1"_s), code(u"B"_s, u"market"_s)},
        {code(u"A"_s, u"\\r\\n"_s, {}, u"["_s, u"]"_s), code(u"B"_s, u"\\."_s, {}, u"\\"_s)},
        {code(u"A"_s, u"o.*?d"_s), code(u"B"_s, u"the good"_s)},
    };
    for (const TTagArray& tags : lists) {
        QString expected = text;
        for (const TTagInfo& tag : tags) {
            RegexEngine engine;
            engine.setExpression(tag.RegExpr);
            engine.setCaseInsensitive(!isCaseSensitiveSwitch(tag.RegExprCase));
            expected = engine.replaceAll(expected, QString(literalTemplate(tag.BeginTag) + u"$&"_s +
                                                           literalTemplate(tag.EndTag)));
        }
        EXPECT_EQ(autoCoded(tags, text), expected) << tags[0].RegExpr.toStdString();
    }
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
