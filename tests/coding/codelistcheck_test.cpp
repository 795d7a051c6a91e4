#include "codelist/codelistfile.h"
#include "coding/autocode.h"
#include "coding/codelistcheck.h"
#include "tests/testutil.h"
#include "text/codepage.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

constexpr auto W = ProblemSeverity::Warning;
constexpr auto E = ProblemSeverity::Error;

struct Expected {
    ProblemSeverity severity;
    qsizetype entry;
    CodeField field;
    const char16_t* message;
};

struct ListCase {
    const char* name;
    QByteArray list;
    std::vector<Expected> problems;
};

TEST(CheckCodeList, NamesEachProblemWithItsEntryAndField) {
    const ListCase cases[] = {
        {"clean_list_with_separator",
         "[A]\nabbr=A\nbegin=<A>\nend=</A>\ncolor=FF0000\nregExpr=\\bx\\b\n[-]\n"
         "[B]\nbegin=<B>\nend=</B>\n",
         {}},
        {"separators_and_nameless_entries_have_none", "[-]\n[-]\n[ ]\ncolor=#bad\n", {}},
        {"empty_tags",
         "[A]\n",
         {{W, 0, CodeField::BeginTag, u"The begin tag is empty."},
          {W, 0, CodeField::EndTag, u"The end tag is empty."}}},
        {"same_begin_and_end",
         "[A]\nbegin=<A>\nend=<A>\n",
         {{W, 0, CodeField::EndTag, u"Begin and end tags are the same."}}},
        {"tag_of_another_code",
         "[Family]\nbegin=<F>\nend=<A>\n[-]\n[Other]\nbegin=<A>\nend=</O>\n",
         {{W, 0, CodeField::EndTag, u"The end tag \"<A>\" is also the begin tag of \"Other\"."},
          {W, 2, CodeField::BeginTag,
           u"The begin tag \"<A>\" is also the end tag of \"Family\"."}}},
        {"tag_inside_another_codes_tags",
         "[Family]\nbegin=FAM\nend=/FAM\n[Other]\nbegin=FAMILY\nend=/FAMILY\n",
         {{W, 0, CodeField::BeginTag,
           u"The begin tag \"FAM\" is part of the begin tag \"FAMILY\" of \"Other\"."},
          {W, 0, CodeField::BeginTag,
           u"The begin tag \"FAM\" is part of the end tag \"/FAMILY\" of \"Other\"."},
          {W, 0, CodeField::EndTag,
           u"The end tag \"/FAM\" is part of the end tag \"/FAMILY\" of \"Other\"."}}},
        {"tags_held_in_several_tags_and_twice_in_one",
         "[A]\nbegin=ab\nend=/ab\n[B]\nbegin=abab\nend=/ab/ab\n[C]\nbegin=ab\nend=</C>\n",
         {{W, 0, CodeField::BeginTag,
           u"The begin tag \"ab\" is part of the begin tag \"abab\" of \"B\"."},
          {W, 0, CodeField::BeginTag,
           u"The begin tag \"ab\" is part of the end tag \"/ab/ab\" of \"B\"."},
          {W, 0, CodeField::BeginTag, u"The begin tag \"ab\" is also the begin tag of \"C\"."},
          {W, 0, CodeField::EndTag,
           u"The end tag \"/ab\" is part of the end tag \"/ab/ab\" of \"B\"."},
          {W, 2, CodeField::BeginTag, u"The begin tag \"ab\" is also the begin tag of \"A\"."},
          {W, 2, CodeField::BeginTag,
           u"The begin tag \"ab\" is part of the end tag \"/ab\" of \"A\"."},
          {W, 2, CodeField::BeginTag,
           u"The begin tag \"ab\" is part of the begin tag \"abab\" of \"B\"."},
          {W, 2, CodeField::BeginTag,
           u"The begin tag \"ab\" is part of the end tag \"/ab/ab\" of \"B\"."}}},
        {"duplicate_name_on_the_later_code",
         "[A]\nbegin=<A>\nend=</A>\n[B]\nbegin=<B>\nend=</B>\n[A]\nbegin=<C>\nend=</C>\n",
         {{W, 2, CodeField::Name, u"\"A\" is already the name of an earlier code."}}},
        {"long_abbreviation",
         "[A]\nabbr=Abcde\nbegin=<A>\nend=</A>\n",
         {{W, 0, CodeField::Abbr,
           u"The abbreviation \"Abcde\" takes 5 bytes; only \"Abcd\" is used."}}},
        {"bad_colour",
         "[A]\nbegin=<A>\nend=</A>\ncolor=#FF0000\n[B]\nbegin=<B>\nend=</B>\n",
         {{E, 0, CodeField::Color,
           u"The colour \"#FF0000\" is not six hexadecimal digits RRGGBB."}}},
        {"malformed_expression",
         "[A]\nbegin=<A>\nend=</A>\nregExpr=a**\n",
         {{E, 0, CodeField::RegExpr, u"quantifier follows a quantifier (pos 3)."}}},
        {"parent_in_the_list_later_or_earlier",
         "[A]\nbegin=<A>\nend=</A>\nparent=B\n[B]\nbegin=<B>\nend=</B>\n"
         "[C]\nbegin=<C>\nend=</C>\nparent=A\n",
         {}},
        {"parent_that_is_no_code",
         "[A]\nbegin=<A>\nend=</A>\nparent=a\n[-]\n[B]\nbegin=<B>\nend=</B>\nparent=-\n",
         {{W, 0, CodeField::Parent,
           u"The parent \"a\" is no code of the list; the code stands at "
           u"the top."},
          {W, 2, CodeField::Parent,
           u"The parent \"-\" is no code of the list; the code stands at "
           u"the top."}}},
        {"parents_in_a_loop_and_a_code_below_it",
         "[A]\nbegin=<A>\nend=</A>\nparent=B\n[B]\nbegin=<B>\nend=</B>\nparent=A\n"
         "[C]\nbegin=<C>\nend=</C>\nparent=A\n[D]\nbegin=<D>\nend=</D>\nparent=D\n",
         {{W, 0, CodeField::Parent,
           u"The parents of \"A\" lead back to it; the code stands at the "
           u"top."},
          {W, 1, CodeField::Parent,
           u"The parents of \"B\" lead back to it; the code stands at the "
           u"top."},
          {W, 3, CodeField::Parent,
           u"The parents of \"D\" lead back to it; the code stands at the "
           u"top."}}},
        // Expression characters in tags are text like any other.
        {"expression_characters_in_tags",
         "[A]\nbegin=<A|B>\nend=(/A)\n[B]\nbegin=[X]\nend=\\d{2}$\n[C]\nbegin=^.*+?\nend={}\n",
         {}},
        {"tags_too_long_for_the_engine",
         "[A]\nbegin=<" + QByteArray(70'000, 'x') + ">\nend=</A>\n[B]\nend=<" +
             QByteArray(70'000, 'y') + ">\n",
         {{W, 0, CodeField::BeginTag,
           u"Highlighting cannot search the tags: regular expression is too large (pos 1)."},
          {W, 1, CodeField::BeginTag, u"The begin tag is empty."},
          {E, 1, CodeField::BeginTag,
           u"The tags cannot be searched: regular expression is too large (pos 1)."}}},
        {"chain_deeper_than_the_tree_takes",
         [] {
             QByteArray list;
             for (int i = 0; i <= 66; ++i) {
                 const QByteArray n = QByteArray::number(i);
                 list += "[C" + n + "]\nbegin=<C" + n + ">\nend=</C" + n + ">\n";
                 if (i > 0)
                     list += "parent=C" + QByteArray::number(i - 1) + "\n";
             }
             return list;
         }(),
         {{W, 65, CodeField::Parent,
           u"\"C65\" stands below more than 64 parents; it stands under \"C63\" instead."},
          {W, 66, CodeField::Parent,
           u"\"C66\" stands below more than 64 parents; it stands under \"C63\" instead."}}},
        {"problems_in_field_order",
         "[A]\nabbr=Abcdef\nbegin=<A>\ncolor=xyz\nregExpr=a{3,2}\n",
         {{W, 0, CodeField::Abbr,
           u"The abbreviation \"Abcdef\" takes 6 bytes; only \"Abcd\" is used."},
          {W, 0, CodeField::EndTag, u"The end tag is empty."},
          {E, 0, CodeField::Color, u"The colour \"xyz\" is not six hexadecimal digits RRGGBB."},
          {E, 0, CodeField::RegExpr, u"quantifier range {3,2} is reversed (pos 2)."}}},
    };
    const NarrowCodePage western(u"windows-1252"_s);
    for (const ListCase& c : cases) {
        const QList<CodeListProblem> problems =
            checkCodeList(CodeListFile::fromBytes(c.list, western));
        ASSERT_EQ(problems.size(), qsizetype(c.problems.size())) << c.name;
        for (size_t i = 0; i < c.problems.size(); ++i) {
            const Expected& want = c.problems[i];
            const CodeListProblem& got = problems[qsizetype(i)];
            EXPECT_EQ(got.severity, want.severity) << c.name << ' ' << i;
            EXPECT_EQ(got.entry, want.entry) << c.name << ' ' << i;
            EXPECT_EQ(got.field, want.field) << c.name << ' ' << i;
            EXPECT_EQ(got.message, QString::fromUtf16(want.message)) << c.name << ' ' << i;
        }
    }
}

TEST(CheckCodeList, AbbreviationBytesCountInTheListsCodePage) {
    // Two Chinese characters take four bytes in GBK: nothing is cut.
    const NarrowCodePage gbk(u"GBK"_s);
    const QByteArray list = "[A]\nabbr=\xD6\xD0\xCE\xC4\nbegin=<A>\nend=</A>\n";
    EXPECT_TRUE(checkCodeList(CodeListFile::fromBytes(list, gbk)).isEmpty());
    const QList<CodeListProblem> cut = checkCodeList(
        CodeListFile::fromBytes("[A]\nabbr=\xD6\xD0\xCE\xC4z\nbegin=<A>\nend=</A>\n", gbk));
    ASSERT_EQ(cut.size(), 1);
    EXPECT_EQ(cut[0].message, u"The abbreviation \"\u4E2D\u6587z\" takes 5 bytes; only "
                              u"\"\u4E2D\u6587\" is used."_s);
}

TEST(CheckExpression, GivesTheMessageAndTheZeroBasedPosition) {
    struct {
        const char16_t* expression;
        const char16_t* message; // nullptr: no error
        qsizetype position;
    } const cases[] = {
        {u"", nullptr, -1},
        {u"   ", nullptr, -1},
        {u"\\bgood\\b", nullptr, -1},
        {u"a**", u"quantifier follows a quantifier (pos 3)", 2},
        {u"a{3,2}", u"quantifier range {3,2} is reversed (pos 2)", 1},
        {u"(a)\\2", u"back-reference to group 2, which does not exist (pos 4)", 3},
        // Positions count UTF-16 units: the emoji before the fault takes two.
        {u"\U0001F600**", u"quantifier follows a quantifier (pos 4)", 3},
    };
    for (const auto& c : cases) {
        const QString expression = QString::fromUtf16(c.expression);
        const std::optional<ExpressionError> error = checkExpression(expression, false);
        if (!c.message) {
            EXPECT_FALSE(error) << expression.toStdString() << ": " << error->message.toStdString();
            continue;
        }
        ASSERT_TRUE(error) << expression.toStdString();
        EXPECT_EQ(error->message, QString::fromUtf16(c.message));
        EXPECT_EQ(error->position, c.position) << expression.toStdString();
    }
}

TEST(CheckExpression, PcreRefusalsHaveNoPosition) {
    // The dialect lets nested counts through; PCRE2 refuses the program as too large, and
    // its position is one of the translated pattern, no place in the expression.
    const std::optional<ExpressionError> error =
        checkExpression(u"((a{65535}){65535}){65535}"_s, false);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->position, -1);
    EXPECT_EQ(error->message, u"regular expression is too large (pos 1)"_s);
}

TTagArray oneCode(const QString& expression, bool caseSensitive = false) {
    TTagInfo tag;
    tag.Name = u"A"_s;
    tag.BeginTag = u"<A>"_s;
    tag.EndTag = u"</A>"_s;
    tag.RegExpr = expression;
    tag.RegExprCase = caseSensitive ? u"true"_s : QString();
    return {tag};
}

TEST(FindExpressionMatches, CountsAsAutoCodeDoes) {
    // Tags of both codes in the text: the count leaves out what Auto Code would not wrap.
    const QString text = u"Good <B>goods</B>\r\ngood GOOD xx <A>good</A> <A>b</A>"_s;
    struct {
        const char16_t* expression;
        bool caseSensitive;
    } const cases[] = {
        {u"good", false}, {u"good", true},     {u"x*", false}, {u"\\b", false}, {u"$", false},
        {u"^", false},    {u"(?i)GOOD", true}, {u"b", false},  {u"<.>", false}, {u"\\w+", false},
    };
    for (const auto& c : cases) {
        TTagArray tags = oneCode(QString::fromUtf16(c.expression), c.caseSensitive);
        TTagInfo other;
        other.Name = u"B"_s;
        other.BeginTag = u"<B>"_s;
        other.EndTag = u"</B>"_s;
        tags.append(other);
        qsizetype wrapped = -1;
        QString coded = text;
        autoCodeString(tags, coded, [&](qsizetype i, qsizetype n) {
            if (i == 0)
                wrapped = n;
        });
        const ExpressionMatches found = findExpressionMatches(text, tags, 0, 1000);
        EXPECT_EQ(found.count, wrapped) << tags[0].RegExpr.toStdString();
        EXPECT_EQ(found.first.size(), found.count);
        EXPECT_FALSE(found.error);
        EXPECT_FALSE(found.cancelled);
    }
}

TEST(FindExpressionMatches, LeavesOutTagsAndSegmentsOfTheCode) {
    const QString text = u"<A>good</A> good <good>"_s;
    TTagArray tags = oneCode(u"good|A"_s);
    TTagInfo other;
    other.Name = u"G"_s;
    other.BeginTag = u"<good>"_s;
    other.EndTag = u"</good>"_s;
    tags.append(other);
    const ExpressionMatches found = findExpressionMatches(text, tags, 0, 10);
    ASSERT_EQ(found.count, 1);
    EXPECT_EQ(found.first[0].start, 12);
    // Without the other code its tag is plain text.
    EXPECT_EQ(findExpressionMatches(text, oneCode(u"good|A"_s), 0, 10).count, 2);
}

TEST(FindExpressionMatches, KeepsTheFirstMatchesWithZeroBasedPlaces) {
    const QString text = u"Good goods\r\ngood"_s;
    const ExpressionMatches found = findExpressionMatches(text, oneCode(u"good"_s), 0, 2);
    EXPECT_EQ(found.count, 3);
    ASSERT_EQ(found.first.size(), 2);
    EXPECT_EQ(found.first[0].start, 0);
    EXPECT_EQ(found.first[0].length, 4);
    EXPECT_EQ(found.first[1].start, 5);
    const ExpressionMatches sensitive =
        findExpressionMatches(text, oneCode(u"good"_s, true), 0, 10);
    EXPECT_EQ(sensitive.count, 2);
    ASSERT_EQ(sensitive.first.size(), 2);
    EXPECT_EQ(sensitive.first[1].start, 12);
    EXPECT_EQ(findExpressionMatches(text, oneCode(QString()), 0, 10).count, 0);
}

TEST(FindExpressionMatches, ErrorsAndCancelling) {
    const ExpressionMatches malformed = findExpressionMatches(u"aaa"_s, oneCode(u"a**"_s), 0, 10);
    ASSERT_TRUE(malformed.error);
    EXPECT_EQ(malformed.error->position, 2);
    EXPECT_EQ(malformed.count, 0);

    // Nested repeats on a text they cannot match run over the step limit.
    const QString runaway = QString(40, u'a');
    const ExpressionMatches limits = findExpressionMatches(runaway, oneCode(u"(a+)+[bc]"_s), 0, 10);
    ASSERT_TRUE(limits.error);
    EXPECT_EQ(limits.error->position, -1);
    EXPECT_TRUE(limits.error->message.contains(u"too many steps"_s))
        << limits.error->message.toStdString();

    const std::atomic<bool> cancel{true};
    const ExpressionMatches cancelled =
        findExpressionMatches(u"aaa"_s, oneCode(u"a"_s), 0, 10, &cancel);
    EXPECT_TRUE(cancelled.cancelled);
    EXPECT_LT(cancelled.count, 3);
}

} // namespace
