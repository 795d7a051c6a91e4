#include "segments/tagpairs.h"
#include "segments/tagrules.h"
#include "tests/testutil.h"

#include <gtest/gtest.h>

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
        texts.append(text.mid(span.textStart, span.textEnd - span.textStart));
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
        // A "(" in the begin tag is literal for the statistics; highlighting reads the
        // group, which then matches without the brackets.
        RuleRow{"BracketInBeginTag", u"(x)"_s, u"!"_s, u"(x)a! xb!"_s, u"a"_s, u"x)a!|xb!"_s},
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

TEST(TagRules, MalformedTagsAreReportedNotThrownByHighlighting) {
    const TTagInfo broken = code(u"<("_s, u">"_s);
    const HighlightMatches matches = highlightPairs(u"<(a>"_s, broken);
    EXPECT_TRUE(matches.found.empty());
    ASSERT_TRUE(matches.message);
    EXPECT_EQ(matches.message->second, u"Regular Expression Error!"_s);
    EXPECT_TRUE(highlightPairError(broken));
    EXPECT_FALSE(highlightPairError(code(u"<A>"_s, u"</A>"_s)));
}

// The one-pass scan of plain tags must find exactly the pairs the statistics' rule finds.
TEST(TagRules, PlainScanFindsTheStatisticsPairs) {
    const QString text = u"<A>a</A><B>b<A>c</B>d</A> <A></A><A>open"_s;
    TTagArray tags{code(u"<A>"_s, u"</A>"_s), code(u"<B>"_s, u"</B>"_s),
                   code(u"<A>"_s, u"</A>"_s)}; // the last one goes through its pattern
    tags[2].BeginTag = u"<A[>]"_s;
    ASSERT_FALSE(isPlainTag(tags[2].BeginTag));
    const std::vector<std::vector<SegmentSpan>> found = findTagPairs(tags, text);
    ASSERT_EQ(found.size(), size_t(3));
    EXPECT_EQ(found[0].size(), size_t(3));
    EXPECT_EQ(found[1].size(), size_t(1));
    EXPECT_EQ(found[2].size(), size_t(3));
    for (qsizetype c = 0; c < tags.size(); ++c) {
        QList<SegmentSpan> expected;
        CollectSegmentSpans(text, tags[c], expected);
        ASSERT_EQ(found[size_t(c)].size(), size_t(expected.size())) << c;
        for (qsizetype i = 0; i < expected.size(); ++i) {
            const SegmentSpan& a = found[size_t(c)][size_t(i)];
            const SegmentSpan& b = expected[i];
            EXPECT_EQ(std::tie(a.start, a.textStart, a.textEnd, a.end, a.counted),
                      std::tie(b.start, b.textStart, b.textEnd, b.end, b.counted))
                << "code " << c << " pair " << i;
        }
    }
}

} // namespace
