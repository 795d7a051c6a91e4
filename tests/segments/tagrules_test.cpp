#include "regex/regexengine.h"
#include "segments/tagpairs.h"
#include "segments/tagrules.h"
#include "tests/testutil.h"

#include <gtest/gtest.h>

#include <random>

using namespace Qt::StringLiterals;

namespace {

TTagInfo code(const QString& begin, const QString& end) {
    TTagInfo tag;
    tag.Name = u"C"_s;
    tag.BeginTag = begin;
    tag.EndTag = end;
    return tag;
}

// The segments' texts each rule finds, joined by "|".
QString statisticsTexts(const QString& text, const TTagInfo& tag) {
    QStringList texts;
    forEachTagPair(text, tag, [&](const SegmentSpan& span) {
        texts.append(text.mid(span.text.from, span.text.to - span.text.from));
    });
    return texts.join(u'|');
}

QString highlightTexts(const QString& text, const TTagInfo& tag) {
    QStringList texts;
    for (const auto& [from, to] : highlightPairs(text, tag).found)
        texts.append(text.mid(from, to - from));
    return texts.join(u'|');
}

// Where the two documented rules part: each row would fail if one rule took on the other's
// reading of the tags.
struct RuleRow {
    const char* name;
    QString begin;
    QString end;
    QString text;
    QString statistics; // the texts between the tags
    QString highlight;  // the whole pairs, tags included
};

class TagRules : public testing::TestWithParam<RuleRow> {};

TEST_P(TagRules, EachRuleReadsTheTagsItsWay) {
    const RuleRow& row = GetParam();
    const TTagInfo tag = code(row.begin, row.end);
    EXPECT_EQ(statisticsTexts(row.text, tag), row.statistics);
    EXPECT_EQ(highlightTexts(row.text, tag), row.highlight);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, TagRules,
    testing::Values(
        RuleRow{"PlainTagsAgree", u"<A>"_s, u"</A>"_s, u"x <A>one</A> <A>two</A>"_s, u"one|two"_s,
                u"<A>one</A>|<A>two</A>"_s},
        // The statistics match case; highlighting ignores it.
        RuleRow{"CaseOnlyHighlightIgnores", u"<A>"_s, u"</A>"_s, u"<a>low</a> <A>up</A>"_s, u"up"_s,
                u"<a>low</a>|<A>up</A>"_s},
        // Tags are literal text for both rules, whatever characters they hold.
        RuleRow{"BracketInBeginTag", u"(x)"_s, u"!"_s, u"(x)a! xb!"_s, u"a"_s, u"(x)a!"_s},
        RuleRow{"BracketsInEndTag", u"<F>"_s, u"(/F)"_s, u"<F>a(/F) <F>b/F"_s, u"a"_s,
                u"<F>a(/F)"_s},
        RuleRow{"BarInTags", u"<A|B>"_s, u"</A|B>"_s, u"<A|B>a</A|B> B>b</A"_s, u"a"_s,
                u"<A|B>a</A|B>"_s},
        RuleRow{"ClassInTags", u"[X]"_s, u"[/X]"_s, u"[X]a[/X] Xb/"_s, u"a"_s, u"[X]a[/X]"_s},
        RuleRow{"EscapeAndCountInTags", u"<\\d{2}>"_s, u"</\\d{2}>"_s,
                u"<\\d{2}>a</\\d{2}> <12>b</12>"_s, u"a"_s, u"<\\d{2}>a</\\d{2}>"_s},
        // Case is folded for A-Z only, also between escaped characters.
        RuleRow{"FoldedAroundEscapes", u"<a.b>"_s, u"</a.b>"_s, u"<A.B>a</A.B> <a.b>b</a.b>"_s,
                u"b"_s, u"<A.B>a</A.B>|<a.b>b</a.b>"_s},
        // Each begin tag takes the nearest end tag after it; a lone begin tag pairs with
        // the end tag of the next pair.
        RuleRow{"NearestEndTag", u"<A>"_s, u"</A>"_s, u"<A>a<A>b</A>c</A>"_s, u"a<A>b"_s,
                u"<A>a<A>b</A>"_s},
        RuleRow{"BlankSegmentIsAPair", u"<A>"_s, u"</A>"_s, u"<A> </A>"_s, u" "_s, u"<A> </A>"_s},
        RuleRow{"PairsAcrossLines", u"<A>"_s, u"</A>"_s, u"<A>a\r\nb</A>"_s, u"a\r\nb"_s,
                u"<A>a\r\nb</A>"_s}),
    [](const testing::TestParamInfo<RuleRow>& info) { return std::string(info.param.name); });

TEST(TagRules, BlankBeginTagHasNoHighlightPairs) {
    EXPECT_TRUE(highlightPairs(u"x  y"_s, code(u" "_s, u"y"_s)).found.empty());
    EXPECT_FALSE(highlightPairError(code(u" "_s, u"("_s)));
}

// Tags without characters of the syntax go into the expressions as they were always written,
// and a begin tag's brackets are escaped as they always were.
TEST(TagRules, OrdinaryTagsKeepTheirExpressions) {
    EXPECT_EQ(statisticsPairExpression(code(u"<A b=1>"_s, u"</A>"_s)), u"<A b=1>(.*?)</A>"_s);
    EXPECT_EQ(highlightPairExpression(code(u"<A b=1>"_s, u"</A>"_s)), u"<A b=1>(.*?)</A>"_s);
    EXPECT_EQ(statisticsPairExpression(code(u"(A)"_s, u"</A>"_s)), u"\\(A\\)(.*?)</A>"_s);
}

// A tag that would make the expression malformed read as syntax is found as it stands.
TEST(TagRules, TagsOfUnbalancedBracketsAreSearchedWithoutAMessage) {
    const TTagInfo brackets = code(u"<("_s, u"[>"_s);
    const HighlightMatches matches = highlightPairs(u"x <(a[> y"_s, brackets);
    EXPECT_EQ(matches.found, (std::vector<std::pair<int, int>>{{2, 7}}));
    EXPECT_FALSE(matches.message);
    EXPECT_FALSE(highlightPairError(brackets));
    EXPECT_EQ(statisticsTexts(u"x <(a[> y"_s, brackets), u"a"_s);
}

// The one-pass scan of tags must find exactly the pairs the statistics' rule finds, for tags
// of expression characters too; a code with an empty tag goes through its pattern.
TEST(TagRules, OnePassScanFindsTheStatisticsPairs) {
    const QString text = u"<A>a</A><B>b<A>c</B>d</A> <A></A><A>open [x|y]e[/x|y] (F)f(/F) "_s
                         u"x|y]g[/x (F) a.b</A>"_s;
    const TTagArray tags{code(u"<A>"_s, u"</A>"_s),     code(u"<B>"_s, u"</B>"_s),
                         code(u"[x|y]"_s, u"[/x|y]"_s), code(u"(F)"_s, u"(/F)"_s),
                         code(u"a.b"_s, u"</A>"_s),     code(QString(), u"</B>"_s)};
    const std::vector<std::vector<SegmentSpan>> found = findTagPairs(tags, text);
    ASSERT_EQ(found.size(), size_t(6));
    EXPECT_EQ(found[0].size(), size_t(4));
    EXPECT_EQ(found[1].size(), size_t(1));
    EXPECT_EQ(found[2].size(), size_t(1));
    EXPECT_EQ(found[3].size(), size_t(1));
    EXPECT_EQ(found[4].size(), size_t(1));
    EXPECT_EQ(found[5].size(), size_t(1));
    for (qsizetype c = 0; c < tags.size(); ++c) {
        QList<SegmentSpan> expected;
        CollectSegmentSpans(text, tags[c], expected);
        ASSERT_EQ(found[size_t(c)].size(), size_t(expected.size())) << c;
        for (qsizetype i = 0; i < expected.size(); ++i) {
            const SegmentSpan& a = found[size_t(c)][size_t(i)];
            const SegmentSpan& b = expected[i];
            EXPECT_EQ(std::tie(a.tagged.from, a.text.from, a.text.to, a.tagged.to, a.counted),
                      std::tie(b.tagged.from, b.text.from, b.text.to, b.tagged.to, b.counted))
                << "code " << c << " pair " << i;
        }
    }
}

// The scan of literal tags gives the pairs the documented expression, begin + "(.*?)" + end
// with each tag escaped, finds through the engine.
TEST(TagRules, StatisticsPairsAreThoseOfTheExpression) {
    const QString alphabet = u"<>/ab \r\n.*|()[]{}\\$^?+"_s;
    std::mt19937 random(11);
    const auto pick = [&](int minLength, int maxLength) {
        QString text;
        const int length = minLength + int(random() % unsigned(maxLength - minLength + 1));
        for (int i = 0; i < length; ++i)
            text += alphabet[qsizetype(random() % unsigned(alphabet.size()))];
        return text;
    };
    for (int round = 0; round < 3000; ++round) {
        const TTagInfo tag = code(pick(1, 3), pick(1, 3));
        const QString text = pick(0, 40);
        QStringList scanned;
        forEachTagPair(text, tag, [&](const SegmentSpan& span) {
            scanned.append(u"%1 %2 %3 %4"_s.arg(span.tagged.from)
                               .arg(span.text.from)
                               .arg(span.text.to)
                               .arg(span.tagged.to));
        });
        QStringList searched;
        RegexEngine engine;
        engine.setExpression(statisticsPairExpression(tag));
        for (bool found = engine.exec(text); found; found = engine.execNext())
            searched.append(u"%1 %2 %3 %4"_s.arg(engine.matchPos(0) - 1)
                                .arg(engine.matchPos(1) - 1)
                                .arg(engine.matchPos(1) - 1 + engine.matchLen(1))
                                .arg(engine.matchPos(0) - 1 + engine.matchLen(0)));
        ASSERT_EQ(scanned, searched)
            << "round " << round << ": " << tag.BeginTag.toStdString() << " "
            << tag.EndTag.toStdString() << " in " << text.toStdString();
    }
}

} // namespace
