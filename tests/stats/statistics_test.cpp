#include "stats/statistics.h"
#include "tests/testutil.h"
#include "text/apperror.h"
#include "text/lines.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

using namespace Qt::StringLiterals;

namespace {

TTagInfo code(const QString& name, const QString& begin, const QString& end) {
    TTagInfo tag;
    tag.Name = name;
    tag.BeginTag = begin;
    tag.EndTag = end;
    tag.ColorText = u"FF0000"_s;
    return tag;
}

QStringList segmentsOf(const QString& text, const QString& begin = u"<A>"_s,
                       const QString& end = u"</A>"_s) {
    QStringList segments;
    CollectSegments(text, code(u"A"_s, begin, end), segments);
    return segments;
}

QString itemList(const QStringList& segments) {
    TextCountList pairs;
    CountDistinct(segments, pairs);
    return FormatItemList(pairs);
}

TEST(Statistics, WorkedExample) {
    const QString text =
        u"<A>pear</A> x <A>apple</A><A>pear</A>\r\n<A>fig</A><A>pear</A> <A>apple</A>"_s;
    const TTagArray tags{code(u"Fruit"_s, u"<A>"_s, u"</A>"_s)};
    TStatArray stats;
    ComputeStatistics(tags, {text}, stats);
    ASSERT_EQ(stats.size(), 1);
    EXPECT_EQ(stats[0].CodeName, u"Fruit"_s);
    EXPECT_EQ(stats[0].TagPair, u"<A>...</A>"_s);
    EXPECT_EQ(stats[0].ColorHex, u"FF0000"_s);
    EXPECT_EQ(stats[0].Frequency, 6);
    EXPECT_EQ(stats[0].Variety, 3);
    EXPECT_EQ(stats[0].ItemList, u"pear (3) <br>apple (2) <br>fig (1) <br>"_s);
}

TEST(Statistics, SegmentsAreTrimmedAndBlankOnesDropped) {
    EXPECT_EQ(segmentsOf(u"<A>  word </A><A></A><A> \t\r\n</A><A>\u00A0x\u3000</A>"_s),
              QStringList({u"word"_s, u"\u00A0x\u3000"_s}));
    EXPECT_EQ(segmentsOf(u"<A>\r\nline one\r\nline two\r\n</A>"_s),
              QStringList({u"line one\r\nline two"_s}));
    EXPECT_EQ(segmentsOf(u"<A>a=b</A>"_s), QStringList({u"a=b"_s}));
}

TEST(Statistics, BeginTagsPairWithTheNearestEndTag) {
    // A nested segment of the same code belongs to the outer one's text.
    EXPECT_EQ(segmentsOf(u"<A>x <A>y</A> z</A>"_s), QStringList({u"x <A>y"_s}));
    EXPECT_EQ(segmentsOf(u"<A>open without end"_s), QStringList());
    EXPECT_EQ(segmentsOf(u"<A>one</A><B><A>two</A></B>"_s), QStringList({u"one"_s, u"two"_s}));
}

TEST(Statistics, TagsAreLiteralText) {
    EXPECT_EQ(segmentsOf(u"(A)x[/A] A y[/A]"_s, u"(A)"_s, u"[/A]"_s), QStringList({u"x"_s}));
    EXPECT_EQ(segmentsOf(u"<A>x</A><B>y</A><.>z</A>"_s, u"<.>"_s), QStringList({u"z"_s}));
    EXPECT_EQ(segmentsOf(u"A)x</A>"_s, u"A)"_s), QStringList({u"x"_s}));
    EXPECT_EQ(segmentsOf(u"<A>x(</A> <A>y</A>"_s, u"<A>"_s, u"(</A>"_s), QStringList({u"x"_s}));
    // However long: the engine's program would not hold this one.
    const QString longTag = u'<' + QString(70'000, u'x') + u'>';
    EXPECT_EQ(segmentsOf(longTag + u"x</A>"_s, longTag), QStringList({u"x"_s}));
}

// An end tag longer than the engine's program can hold, after an empty begin tag: the one
// pair of tags the engine, which searches those, still refuses.
TTagInfo refusedCode() {
    return code(u"Bad"_s, QString(), u'<' + QString(70'000, u'x') + u'>');
}

// The segments of `code` by the statistics' rule written out as an expression: begin tag,
// shortest text, end tag, the tags literal, searched on where each match ends (one character
// on after an empty match); trimmed, blank ones left out.
QStringList segmentsByExpression(const QRegularExpression& pairs, const QString& text) {
    QStringList segments;
    for (qsizetype at = 0; at <= text.size();) {
        const QRegularExpressionMatch match = pairs.match(text, at);
        if (!match.hasMatch())
            break;
        const QStringView segment = trimBlankView(match.capturedView(1));
        if (!segment.isEmpty())
            segments.append(segment.toString());
        at = match.capturedEnd();
        if (match.capturedLength() == 0)
            at += at + 1 < text.size() && text[at].isHighSurrogate() ? 2 : 1;
    }
    return segments;
}

// Statistics read from the coded document against the expression over odd tags: a code
// nested in itself, stray end tags, unclosed begin tags, one code's tag inside another's or
// overlapping it, codes sharing a tag, a code whose two tags are alike, empty tags, tags
// that are expression syntax, characters of two units and line breaks between them.
TEST(Statistics, CodedDocumentPairsTagsAsTheExpressionDoes) {
    const TTagArray tags{
        code(u"A"_s, u"<A>"_s, u"</A>"_s),
        code(u"B"_s, u"<B>"_s, u"</B>"_s),
        code(u"Shares A's begin"_s, u"<A>"_s, u"</C>"_s),
        code(u"Alike"_s, u"|"_s, u"|"_s),
        code(u"Doubled"_s, u"<<"_s, u">>"_s),
        code(u"Inside A's"_s, u"A>"_s, u"</"_s),
        code(u"No begin"_s, QString(), u"</B>"_s),
        code(u"No end"_s, u"<B>"_s, QString()),
        separator(),
        TTagInfo{},
        code(u"Syntax"_s, u"(x)"_s, u"[/x]"_s),
        code(u"A again"_s, u"<A>"_s, u"</A>"_s),
        code(u"Neither"_s, QString(), QString()),
    };
    const QStringList pieces{u"<A>"_s,    u"</A>"_s,       u"<B>"_s, u"</B>"_s, u"</C>"_s, u"|"_s,
                             u"<"_s,      u">"_s,          u"A"_s,   u"/"_s,    u"<<"_s,   u">>"_s,
                             u"(x)"_s,    u"[/x]"_s,       u" "_s,   u"\r\n"_s, u"x"_s,    u"yy"_s,
                             u"\u00E9"_s, u"\U0001F600"_s, u"\t"_s,  u"X"_s};
    QStringList texts{u"<A>x <A>y</A> z</A>"_s,
                      u"</A>stray<A>one</A></A>"_s,
                      u"<A>open <B>inner</B> never closed"_s,
                      u"<B>a<A>b</B>c</A>"_s,
                      u"<<A>>x</A>>"_s,
                      u"|a|b|c|"_s,
                      u"<A>x</C></A>"_s,
                      u"(x)(x)y[/x][/x]"_s};
    std::mt19937 random(37);
    for (int i = 0; i < 1500; ++i) {
        QString text;
        const int length = std::uniform_int_distribution<int>(0, 30)(random);
        for (int k = 0; k < length; ++k)
            text += pieces[std::uniform_int_distribution<qsizetype>(0, pieces.size() - 1)(random)];
        texts.append(text);
    }
    QList<QRegularExpression> expressions;
    for (const TTagInfo& tag : tags)
        expressions.append(QRegularExpression(QRegularExpression::escape(tag.BeginTag) +
                                                  u"(.*?)"_s +
                                                  QRegularExpression::escape(tag.EndTag),
                                              QRegularExpression::DotMatchesEverythingOption));
    for (const QString& text : texts) {
        SCOPED_TRACE(text.toStdString());
        TStatArray stats;
        ComputeStatistics(tags, {text}, stats);
        TStatArray counted;
        StatisticsFromCounts(tags, CountSegments(tags, text), counted);
        qsizetype record = 0;
        for (qsizetype c = 0; c < tags.size(); ++c) {
            if (tags[c].Name.isEmpty() || tags[c].isSeparator())
                continue;
            SCOPED_TRACE(tags[c].Name.toStdString());
            const QStringList expected = segmentsByExpression(expressions[c], text);
            QStringList collected;
            CollectSegments(text, tags[c], collected);
            ASSERT_EQ(collected, expected);
            ASSERT_EQ(stats[record].Frequency, expected.size());
            ASSERT_EQ(stats[record].ItemList, itemList(expected));
            ASSERT_EQ(counted[record].Frequency, expected.size());
            ASSERT_EQ(counted[record].ItemList, itemList(expected));
            ++record;
        }
        ASSERT_EQ(record, stats.size());
    }
}

// A segment's text is all between its tags as written: another code's tags inside it stay in
// what is counted, as the report has always listed them.
TEST(Statistics, OtherCodesTagsStayInASegmentsText) {
    const TTagArray tags{code(u"A"_s, u"<A>"_s, u"</A>"_s), code(u"B"_s, u"<B>"_s, u"</B>"_s)};
    TStatArray stats;
    ComputeStatistics(tags, {u"<A>one <B>two</B></A> <A><B> </B></A>"_s}, stats);
    ASSERT_EQ(stats.size(), 2);
    EXPECT_EQ(stats[0].ItemList,
              u"&lt;B&gt; &lt;/B&gt; (1) <br>one &lt;B&gt;two&lt;/B&gt; (1) <br>"_s);
    EXPECT_EQ(stats[1].ItemList, u"two (1) <br>"_s);
}

// Over several texts a code whose tags fail: the codes before it keep their records over every
// text, not only over those before the one the failure came on.
TEST(Statistics, RefusedTagOverSeveralTextsKeepsTheCodesBefore) {
    const TTagArray tags{code(u"A"_s, u"<A>"_s, u"</A>"_s), refusedCode(),
                         code(u"C"_s, u"<C>"_s, u"</C>"_s)};
    TStatArray stats;
    EXPECT_THROW(ComputeStatistics(tags, {u"<A>x</A>"_s, u"<A>y</A><C>z</C>"_s}, stats), AppError);
    ASSERT_EQ(stats.size(), 1);
    EXPECT_EQ(stats[0].CodeName, u"A"_s);
    EXPECT_EQ(stats[0].Frequency, 2);
}

TEST(Statistics, TextsDifferingInAsciiCaseAreOne) {
    EXPECT_EQ(itemList({u"Apple"_s, u"apple"_s, u"APPLE"_s}), u"apple (3) <br>"_s);
    TextCountList pairs;
    CountDistinct({u"É"_s, u"é"_s, u"Ж"_s, u"ж"_s}, pairs);
    EXPECT_EQ(pairs.size(), 4);
}

TEST(Statistics, EqualCountsFollowTheCaseIgnoringLocaleOrder) {
    // Code points would put "Banana" first and "Zebra" before "apple".
    EXPECT_EQ(itemList({u"cherry"_s, u"Zebra"_s, u"apple"_s, u"Banana"_s, u"cherry"_s}),
              u"cherry (2) <br>apple (1) <br>Banana (1) <br>Zebra (1) <br>"_s);
}

TEST(Statistics, ResultDoesNotDependOnSegmentOrder) {
    QStringList segments{u"b"_s, u"B"_s, u"a"_s, u"A"_s, u"c"_s, u"b"_s, u"é"_s, u"É"_s};
    std::sort(segments.begin(), segments.end());
    const QString expected = itemList(segments);
    do {
        EXPECT_EQ(itemList(segments), expected);
    } while (std::next_permutation(segments.begin(), segments.end()));
}

TEST(Statistics, ItemListEscapesAngles) {
    EXPECT_EQ(itemList({u"<B>x</B> & y"_s}), u"&lt;B&gt;x&lt;/B&gt; & y (1) <br>"_s);
    EXPECT_EQ(itemList({}), QString());
}

TEST(Statistics, CompareByFreqPutsTheGreaterCountFirst) {
    EXPECT_LT(CompareByFreq({u"a"_s, 5}, {u"b"_s, 2}), 0);
    EXPECT_GT(CompareByFreq({u"a"_s, 1}, {u"b"_s, 2}), 0);
    EXPECT_EQ(CompareByFreq({u"a"_s, 2}, {u"b"_s, 2}), 0);
}

TEST(Statistics, RecordsForNamedCodesOnly) {
    const TTagArray tags{code(u"A"_s, u"<A>"_s, u"</A>"_s), separator(), TTagInfo{},
                         code(u"None"_s, u"<N>"_s, u"</N>"_s)};
    TStatArray stats(1); // a stale record the run must drop
    ComputeStatistics(tags, {u"<A>x</A>"_s, u"<A>x</A><A>y</A>"_s}, stats);
    ASSERT_EQ(stats.size(), 2);
    EXPECT_EQ(stats[0].Frequency, 3);
    EXPECT_EQ(stats[0].Variety, 2);
    EXPECT_EQ(stats[1].CodeName, u"None"_s);
    EXPECT_EQ(stats[1].Frequency, 0);
    EXPECT_EQ(stats[1].Variety, 0);
    EXPECT_EQ(stats[1].ItemList, QString());
}

TEST(Statistics, RefusedTagStopsAtThatCode) {
    const TTagArray tags{code(u"A"_s, u"<A>"_s, u"</A>"_s), refusedCode(),
                         code(u"C"_s, u"<C>"_s, u"</C>"_s)};
    TStatArray stats;
    EXPECT_THROW(ComputeStatistics(tags, {u"<A>x</A>"_s}, stats), AppError);
    ASSERT_EQ(stats.size(), 1);
    EXPECT_EQ(stats[0].CodeName, u"A"_s);
}

// Counting a corpus one document at a time must give what counting it at once gives, whatever
// order the documents' counts are added in: groups that span documents (case variants, blanks
// around the text), a group whose name comes from a later document, ties broken by collation,
// a code without segments and one whose segments are all blank.
TEST(Statistics, CountsAddedPerTextInAnyOrderEqualTheWholeRun) {
    const TTagArray tags{code(u"A"_s, u"<A>"_s, u"</A>"_s), separator(),
                         code(u"Paren (x)"_s, u"<P(x)>"_s, u"</P>"_s),
                         code(u"None"_s, u"<N>"_s, u"</N>"_s),
                         code(u"Blank"_s, u"<B>"_s, u"</B>"_s)};
    const QStringList texts{
        u"<A>apple</A> <A> Apple </A> <A>pear</A> <P(x)>é</P> <B>  </B>"_s,
        u""_s,
        u"<A>APPLE</A><A>plum</A><A>Pear</A> <P(x)>É</P> <P(x)>ж</P> <B></B>"_s,
        u"<A>zebra</A>\r\n<A>apple</A> <A><A>nested</A></A> <P(x)>Ж</P>"_s,
    };
    TStatArray whole;
    ComputeStatistics(tags, texts, whole);
    ASSERT_EQ(whole.size(), 4);
    ASSERT_EQ(whole[0].Frequency, 9);

    // 4: a document that could not be read, which adds no counts wherever it comes.
    std::vector<int> order{0, 1, 2, 3, 4};
    do {
        SegmentCounts total;
        for (const int i : order)
            AddSegmentCounts(total, i < 4 ? CountSegments(tags, texts[i]) : SegmentCounts());
        TStatArray merged;
        StatisticsFromCounts(tags, total, merged);
        ASSERT_EQ(merged.size(), whole.size());
        for (qsizetype c = 0; c < whole.size(); ++c) {
            EXPECT_EQ(merged[c].CodeName, whole[c].CodeName);
            EXPECT_EQ(merged[c].TagPair, whole[c].TagPair);
            EXPECT_EQ(merged[c].ColorHex, whole[c].ColorHex);
            EXPECT_EQ(merged[c].Frequency, whole[c].Frequency);
            EXPECT_EQ(merged[c].Variety, whole[c].Variety);
            EXPECT_EQ(merged[c].ItemList, whole[c].ItemList);
        }
    } while (std::next_permutation(order.begin(), order.end()));
}

TEST(Statistics, CountsOfNoTextGiveEmptyRecords) {
    const TTagArray tags{code(u"A"_s, u"<A>"_s, u"</A>"_s)};
    TStatArray stats;
    StatisticsFromCounts(tags, SegmentCounts(), stats);
    ASSERT_EQ(stats.size(), 1);
    EXPECT_EQ(stats[0].Frequency, 0);
    EXPECT_EQ(stats[0].ItemList, QString());
}

TEST(Statistics, CountingRefusedTagsThrows) {
    EXPECT_THROW(CountSegments({refusedCode()}, u"x"_s), AppError);
}

} // namespace
