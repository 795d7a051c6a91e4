#include "codelist/loadtagfile.h"
#include "coding/autocode.h"
#include "regex/regexengine.h"
#include "regex/regexreplace.h"
#include "tests/testutil.h"
#include "text/apperror.h"
#include "text/codepage.h"
#include "text/inireader.h"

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
        AutoCodeCase{"emptyMatchesAreSkipped", code(u"A"_s, u"x*"_s), u"ab"_s, u"ab"_s},
        AutoCodeCase{"emptyDocument", code(u"A"_s, u"x*"_s), QString(), QString()},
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
                                  {code(u"A"_s, u"good"_s), code(u"B"_s, u"good"_s)},
                                  u"<A>x</A><B>good</A></B>"_s,
                                  u"<A>x</A><B><A>good</A></A></B>"_s},
                    CodedTextCase{"insideOwnSegmentCrossingAnother",
                                  {code(u"A"_s, u"good"_s), code(u"B"_s, QString())},
                                  u"<A><B>good</A></B>"_s,
                                  u"<A><B>good</A></B>"_s},
                    CodedTextCase{"insideOwnSegment",
                                  {code(u"FAM"_s, u"sister"_s)},
                                  u"My <FAM>big sister</FAM>, her sister"_s,
                                  u"My <FAM>big sister</FAM>, her <FAM>sister</FAM>"_s},
                    CodedTextCase{"insideOwnSegmentWithinAnother",
                                  {code(u"A"_s, QString()), code(u"FAM"_s, u"sister"_s)},
                                  u"<FAM>my <A>big sister</A> too</FAM>"_s,
                                  u"<FAM>my <A>big sister</A> too</FAM>"_s},
                    CodedTextCase{"insideOwnSegmentAcrossLines",
                                  {code(u"FAM"_s, u"sister"_s)},
                                  u"<FAM>my\r\nsister\r\n</FAM>\r\nsister"_s,
                                  u"<FAM>my\r\nsister\r\n</FAM>\r\n<FAM>sister</FAM>"_s},
                    CodedTextCase{"insideLaterCodesSegment",
                                  {code(u"A"_s, u"sister"_s), code(u"FAM"_s, u"sister"_s)},
                                  u"<FAM>big sister</FAM>"_s,
                                  u"<FAM>big <A>sister</A></FAM>"_s},
                    CodedTextCase{"betweenOwnSegments",
                                  {code(u"FAM"_s, u"sister"_s)},
                                  u"<FAM>a</FAM> sister <FAM>b</FAM>"_s,
                                  u"<FAM>a</FAM> <FAM>sister</FAM> <FAM>b</FAM>"_s},
                    // Paired as the statistics pair them: a begin tag with the nearest end
                    // tag after it, so "z sister" stands after the first segment.
                    CodedTextCase{"afterASegmentNestedInItsOwnCode",
                                  {code(u"FAM"_s, u"sister"_s)},
                                  u"<FAM>x<FAM>y</FAM>z sister</FAM>"_s,
                                  u"<FAM>x<FAM>y</FAM>z <FAM>sister</FAM></FAM>"_s},
                    CodedTextCase{"sameBeginAndEndTag",
                                  {code(u"S"_s, u"sister"_s, {}, u"|"_s, u"|"_s)},
                                  u"|big sister| sister"_s,
                                  u"|big sister| |sister|"_s},
                    CodedTextCase{"afterAStrayEndTag",
                                  {code(u"FAM"_s, u"sister"_s)},
                                  u"big</FAM> sister"_s,
                                  u"big</FAM> <FAM>sister</FAM>"_s},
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

// On a text without tags, where no expression matches tag text, matches empty or splits a
// CR LF, each code gives exactly what a replace-all of its expression with its tags around
// the match gives.
TEST(AutoCodeText, FirstRunIsAReplaceAllOfEachCode) {
    const QString text = u"Good goods, my mother's money\r\nand the good market. xx\r\n"_s;
    const TTagArray lists[] = {
        {code(u"A"_s, u"good"_s), code(u"B"_s, u"good"_s), code(u"C"_s, u"mother|money"_s)},
        {code(u"A"_s, u"x+"_s)},
        {code(u"A"_s, u"\\b\\w"_s)},
        {code(u"A"_s, u"^\\w+|x+\\s*$"_s), code(u"B"_s, u"o+"_s, u"true"_s)},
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

// Expressions that match line breaks or nothing, over a text with CR LF line breaks: no tag
// ever stands between CR and LF, and no segment is empty; what was skipped is counted.
struct LineBreakCase {
    const char* name;
    QString expression;
    QString expected;
    qsizetype skipped;
    QString text = u"a b\r\nca\r\n"_s;
};

void PrintTo(const LineBreakCase& c, std::ostream* out) {
    *out << c.name;
}

class LineBreakTest : public testing::TestWithParam<LineBreakCase> {};

TEST_P(LineBreakTest, KeepsCrLfWholeAndSkipsEmptyMatches) {
    const LineBreakCase& c = GetParam();
    const TTagArray tags{code(u"A"_s, c.expression)};
    QString text = c.text;
    const SkippedMatches skipped = autoCodeString(tags, text);
    EXPECT_EQ(text, c.expected);
    EXPECT_EQ(skipped, SkippedMatches{c.skipped});
    EXPECT_EQ(text.count(u"\r\n"_s), c.text.count(u"\r\n"_s)) << "a line break was split";
    EXPECT_FALSE(text.contains(u"<A></A>"_s));
    EXPECT_EQ(autoCoded(tags, text), text) << "a further run changed the text";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LineBreakTest,
    testing::Values(
        LineBreakCase{"whitespace", u"\\s"_s, u"a<A> </A>b\r\nca\r\n"_s, 4},
        LineBreakCase{"anyCharacter", u"."_s, u"<A>a</A><A> </A><A>b</A>\r\n<A>c</A><A>a</A>\r\n"_s,
                      4},
        LineBreakCase{"crOrLf", u"\\r|\\n"_s, u"a b\r\nca\r\n"_s, 4},
        LineBreakCase{"optional", u"x?"_s, u"a b\r\nca\r\n"_s, 10},
        LineBreakCase{"wordBoundary", u"\\b"_s, u"a b\r\nca\r\n"_s, 6},
        LineBreakCase{"star", u"a*"_s, u"<A>a</A> b\r\nc<A>a</A>\r\n"_s, 8},
        LineBreakCase{"endingAfterCr", u"b\\r"_s, u"a <A>b</A>\r\nca\r\n"_s, 0},
        LineBreakCase{"startingAtLf", u"\\nc"_s, u"a b\r\n<A>c</A>a\r\n"_s, 0},
        LineBreakCase{"lineUpToItsLf", u"[^\\n]+"_s, u"<A>a b</A>\r\n<A>ca</A>\r\n"_s, 0},
        LineBreakCase{"wholeLineBreak", u"\\r\\n"_s, u"a b<A>\r\n</A>ca<A>\r\n</A>"_s, 0},
        LineBreakCase{"whitespaceRuns", u"\\s+"_s, u"a<A> </A>b<A>\r\n</A>ca<A>\r\n</A>"_s, 0},
        LineBreakCase{"overALineBreak", u"b\\s+c"_s, u"a <A>b\r\nc</A>a\r\n"_s, 0},
        LineBreakCase{"loneCrAndLfAreWholeBreaks", u"\\r|\\n"_s, u"a<A>\n</A>b<A>\r</A>c"_s, 0,
                      u"a\nb\rc"_s}),
    CaseName());

TEST(AutoCodeText, EmptyMatchesOfALargeTextWriteNothing) {
    // Every place of a text matches "\b" or "x?": once that was a pair of tags per place.
    const QString line = u"my mother said the garden was hers\r\n"_s;
    const QString text = line.repeated(20'000);
    for (const QString& expression : {u"\\b"_s, u"x?"_s}) {
        QString coded = text;
        const SkippedMatches skipped =
            autoCodeString({code(u"A"_s, expression), separator()}, coded);
        EXPECT_EQ(coded, text) << expression.toStdString();
        ASSERT_EQ(skipped.size(), 2u);
        EXPECT_EQ(skipped[0], expression == u"x?" ? text.size() + 1 : 14 * 20'000)
            << expression.toStdString();
        EXPECT_EQ(skipped[1], 0);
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

namespace {

// A code list as its file is read, so that the key's reading is under test too.
TTagArray codeList(const QString& text) {
    TTagArray tags;
    readCodeList(parseIniText(text), NarrowCodePage::system(), {}, tags);
    return tags;
}

TEST(AutoCodeText, UnicodeSwitchReadsEveryScriptAndOnlyWhenSet) {
    const QString text = u"Über den ПЕРЕЕЗД sprach мама, nicht мамами."_s;
    const struct {
        const char* name;
        QString keys; // below regExpr
        QString expected;
    } rows[] = {
        {"keyAbsentAsBefore", QString(), text},
        {"keyFalseAsBefore", u"regExprUnicode=false\n"_s, text},
        {"keyTrue", u"regExprUnicode=true\n"_s,
         u"<U>Über</U> den <U>ПЕРЕЕЗД</U> sprach <U>мама</U>, nicht мамами."_s},
        {"keyTrueAnyCase", u"regExprUnicode=TRUE\n"_s,
         u"<U>Über</U> den <U>ПЕРЕЕЗД</U> sprach <U>мама</U>, nicht мамами."_s},
        {"caseSensitiveStillExact", u"regExprUnicode=true\nregExprCase=true\n"_s,
         u"Über den ПЕРЕЕЗД sprach <U>мама</U>, nicht мамами."_s},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const TTagArray tags = codeList(u"[U]\nbegin=<U>\nend=</U>\n"
                                        u"regExpr=\\b(über|переезд|мама)\\b\n"_s +
                                        row.keys);
        EXPECT_EQ(autoCoded(tags, text), row.expected);
    }
}

} // namespace
