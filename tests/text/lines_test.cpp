#include "tests/testutil.h"
#include "text/lines.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

struct SplitCase {
    const char* name;
    QString text;
    QStringList lines;
};

void PrintTo(const SplitCase& c, std::ostream* out) {
    *out << c.name;
}

class SplitLinesTest : public testing::TestWithParam<SplitCase> {};

TEST_P(SplitLinesTest, Splits) {
    EXPECT_EQ(splitLines(GetParam().text), GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(
    Breaks, SplitLinesTest,
    testing::Values(
        SplitCase{"empty", QString(), {}}, SplitCase{"noBreak", u"one"_s, {u"one"_s}},
        SplitCase{"crlf", u"a\r\nb"_s, {u"a"_s, u"b"_s}},
        SplitCase{"loneCrAndLf", u"a\rb\nc"_s, {u"a"_s, u"b"_s, u"c"_s}},
        SplitCase{"finalBreakGivesNoEmptyLine", u"a\r\n"_s, {u"a"_s}},
        SplitCase{"onlyBreak", u"\r\n"_s, {QString()}},
        SplitCase{"emptyLinesKept", u"a\r\n\r\n\nb"_s, {u"a"_s, QString(), QString(), u"b"_s}},
        SplitCase{"lfCrIsTwoBreaks", u"a\n\rb"_s, {u"a"_s, QString(), u"b"_s}},
        SplitCase{"otherControlsStay", u"a\u000Bb\u2028c\fd"_s, {u"a\u000Bb\u2028c\fd"_s}}),
    CaseName());

TEST(JoinLines, PutsCrLfAfterEveryLine) {
    EXPECT_EQ(joinLines({u"a"_s, QString(), u"b"_s}), u"a\r\n\r\nb\r\n"_s);
    EXPECT_EQ(joinLines({}), QString());
    EXPECT_EQ(joinLines(splitLines(u"x\ny\rz"_s)), u"x\r\ny\r\nz\r\n"_s);
}

// The plain-text reader gives the text as the lines joined, without making the lines.
TEST(BreaksAsCrLf, GivesTheLinesJoined) {
    for (const QString& text : {QString(), u"one"_s, u"a\r\nb"_s, u"a\rb\nc"_s, u"a\r\n"_s,
                                u"\r\n"_s, u"\n"_s, u"\r"_s, u"a\r\n\r\n\nb"_s, u"a\n\rb"_s,
                                u"a\r\n\r"_s, u"\u2029a\u000Bb\f"_s, u"\U0001F600\n\u05D0\u0301"_s})
        EXPECT_EQ(breaksAsCrLf(text), joinLines(splitLines(text))) << text.toStdString();
}

TEST(BreaksAsCrLf, HandsBackATextAlreadyInCrLfUncopied) {
    const QString text = u"a\r\n\r\nb\r\n"_s;
    EXPECT_EQ(breaksAsCrLf(text).constData(), text.constData());
}

TEST(Blank, CodesUpTo32AreBlank) {
    EXPECT_TRUE(isBlank(QString()));
    EXPECT_TRUE(isBlank(u" \t\r\n\u0001\u0020"_s));
    EXPECT_FALSE(isBlank(u" \u00A0 "_s)); // no-break space is text
    EXPECT_FALSE(isBlank(u"\u3000"_s));   // so is the ideographic space
    EXPECT_FALSE(isBlank(u"  .  "_s));
}

TEST(Blank, TrimRemovesCodesUpTo32AtBothEnds) {
    EXPECT_EQ(trimBlank(u"\t\u0001 a b \r\n"_s), u"a b"_s);
    EXPECT_EQ(trimBlank(u"\u00A0a\u00A0"_s), u"\u00A0a\u00A0"_s);
    EXPECT_EQ(trimBlank(u" \t "_s), QString());
    EXPECT_EQ(trimBlank(u"\u0021"_s), u"!"_s);
}

} // namespace
