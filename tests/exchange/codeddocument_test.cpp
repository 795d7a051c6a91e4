#include "exchange/codeddocument.h"
#include "stats/statistics.h"
#include "tests/exchange/exchangecorpus.h"
#include "tests/testutil.h"
#include "text/apperror.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TTagInfo code(const QString& name, const QString& begin, const QString& end) {
    TTagInfo tag;
    tag.Name = name;
    tag.BeginTag = begin;
    tag.EndTag = end;
    return tag;
}

const TTagArray kCodes{code(u"A"_s, u"<A>"_s, u"</A>"_s), separator(),
                       code(u"B"_s, u"<B>"_s, u"</B>"_s), code(u"C"_s, u"<C>"_s, u"</C>"_s)};

// A segment as the cases expect it: code name, code points, line, depth, text, and whether
// the statistics count it.
struct Expected {
    QString code;
    qint64 start;
    qint64 end;
    qsizetype line;
    qint32 depth;
    QString text;
    bool counted = true;
};

struct PlaceCase {
    std::string name;
    QString text;
    QString plain;
    QList<Expected> segments;
};

void PrintTo(const PlaceCase& c, std::ostream* out) {
    *out << c.name;
}

class Placing : public testing::TestWithParam<PlaceCase> {};

TEST_P(Placing, PositionsCountCodePointsOfTheTextWithoutTags) {
    const PlaceCase& c = GetParam();
    const CodedDocument document = codeDocument(kCodes, u"doc.txt"_s, c.text);
    EXPECT_EQ(plainText(document), c.plain);
    QList<Expected> found;
    for (const CodedSegment& segment : document.segments)
        found.append({kCodes[segment.code].Name, segment.start, segment.end, segment.line,
                      segment.depth, segmentText(document, segment), segment.counted});
    ASSERT_EQ(found.size(), c.segments.size());
    for (qsizetype i = 0; i < found.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(found[i].code, c.segments[i].code);
        EXPECT_EQ(found[i].start, c.segments[i].start);
        EXPECT_EQ(found[i].end, c.segments[i].end);
        EXPECT_EQ(found[i].line, c.segments[i].line);
        EXPECT_EQ(found[i].depth, c.segments[i].depth);
        EXPECT_EQ(found[i].text, c.segments[i].text);
        EXPECT_EQ(found[i].counted, c.segments[i].counted);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Exchange, Placing,
    testing::Values(PlaceCase{"EmojiCountsOne",
                              u"\U0001F600<A>x\U0001F600y</A>"_s,
                              u"\U0001F600x\U0001F600y"_s,
                              {{u"A"_s, 1, 4, 1, 0, u"x\U0001F600y"_s}}},
                    PlaceCase{"CrLfCountsTwo",
                              u"a\r\nb\r\n<A>c\r\nd</A>"_s,
                              u"a\r\nb\r\nc\r\nd"_s,
                              {{u"A"_s, 6, 10, 3, 0, u"c\r\nd"_s}}},
                    PlaceCase{"LoneBreaksCountAsLines",
                              u"a\rb\nc<A>d</A>"_s,
                              u"a\rb\ncd"_s,
                              {{u"A"_s, 5, 6, 3, 0, u"d"_s}}},
                    PlaceCase{"NestedSegmentsHaveDepth",
                              u"<A>x<B>y<C>z</C></B></A>"_s,
                              u"xyz"_s,
                              {{u"A"_s, 0, 3, 1, 0, u"xyz"_s},
                               {u"B"_s, 1, 3, 1, 1, u"yz"_s},
                               {u"C"_s, 2, 3, 1, 2, u"z"_s}}},
                    PlaceCase{"SameTextNestedIsInsideItsOuter",
                              u"<A><B>x</B></A>"_s,
                              u"x"_s,
                              {{u"A"_s, 0, 1, 1, 0, u"x"_s}, {u"B"_s, 0, 1, 1, 1, u"x"_s}}},
                    PlaceCase{"CrossingCodesAreBothFound",
                              u"<A>a<B>b</A>c</B>"_s,
                              u"abc"_s,
                              {{u"A"_s, 0, 2, 1, 0, u"ab"_s}, {u"B"_s, 1, 3, 1, 0, u"bc"_s}}},
                    PlaceCase{"TagsOpeningNoSegmentStay",
                              u"<B>x <A>y</A> </A>"_s,
                              u"<B>x y </A>"_s,
                              {{u"A"_s, 5, 6, 1, 0, u"y"_s}}},
                    PlaceCase{"InnerBeginTagOfTheSameCodeIsText",
                              u"<A>x<A>y</A>z</A>"_s,
                              u"x<A>yz</A>"_s,
                              {{u"A"_s, 0, 5, 1, 0, u"x<A>y"_s}}},
                    PlaceCase{"BlankSegmentsAreKept",
                              u"a<A> </A>b<B></B>"_s,
                              u"a b"_s,
                              {{u"A"_s, 1, 2, 1, 0, u" "_s, false},
                               {u"B"_s, 3, 3, 1, 0, QString(), false}}}),
    CaseName());

TEST(CodedDocument, CountsWhatTheStatisticsCountOnALargeCorpus) {
    const TTagArray tags = corpusCodes(6);
    for (unsigned seed = 1; seed <= 5; ++seed) {
        const QString text = corpusDocument(seed, 300, 6);
        const CodedDocument document = codeDocument(tags, u"c.txt"_s, text);
        TStatArray stats;
        ComputeStatistics(tags, {text}, stats);
        QList<qint32> counted(tags.size(), 0);
        const QString plain = plainText(document);
        const QList<uint> codePoints = plain.toUcs4();
        for (const CodedSegment& segment : document.segments) {
            counted[segment.code] += segment.counted ? 1 : 0;
            // The position rule: the segment is plain[start:end] in code points.
            const QList<uint> slice = codePoints.mid(segment.start, segment.end - segment.start);
            ASSERT_EQ(QString::fromUcs4(reinterpret_cast<const char32_t*>(slice.constData()),
                                        slice.size()),
                      segmentText(document, segment));
        }
        for (qsizetype i = 0; i < stats.size(); ++i)
            EXPECT_EQ(counted[i], stats[i].Frequency) << "seed " << seed << ", code " << i;
        EXPECT_FALSE(plain.contains(u"<K"_s));
    }
}

TEST(CodedDocument, MalformedTagsFailAsInTheStatistics) {
    EXPECT_THROW(codeDocument({code(u"A"_s, u"<A>"_s, u"(</A>"_s)}, u"d"_s, u"x"_s), AppError);
}

TEST(CodedDocument, EmptyTagsFindNoSegments) {
    EXPECT_TRUE(codeDocument({code(u"A"_s, {}, {})}, u"d"_s, u"text"_s).segments.isEmpty());
}

} // namespace
