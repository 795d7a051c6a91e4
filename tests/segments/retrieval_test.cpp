/*
 * Tests which coded segments a query keeps, and which plain text stands around a segment. Both
 * parts build a CodedDocument with codeDocument from text that has its tags written in. The rows
 * of the first part give a query as code letters, which codes() turns into indices, and
 * described() makes the result readable again. A seeded random test then holds retrieveSegments to
 * everyPairRetrieval, a slow comparison of segment pairs, on generated documents. The second part
 * asks segmentInContext for the text before, in and after one segment.
 */
#include "segments/retrieval.h"
#include "tests/exchange/exchangecorpus.h"
#include "tests/testutil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <random>

using namespace Qt::StringLiterals;

namespace {

// The tags are derived from the name, and the rows below write them out by hand, so a change to
// their form here needs the same change in the text of the rows.
TTagInfo code(const QString& name) {
    TTagInfo tag;
    tag.Name = name;
    tag.BeginTag = u'<' + name + u'>';
    tag.EndTag = u"</"_s + name + u'>';
    return tag;
}

// The separator makes code indices differ from rows, as in a real list.
const TTagArray kCodes{code(u"A"_s), separator(), code(u"B"_s), code(u"C"_s)};

// A gives 0, B gives 2 and C gives 3, since the separator takes place 1. A letter without a code
// throws, so a mistyped row ends its test with an error instead of asking for a wrong index.
qint32 indexOf(QChar name) {
    for (qsizetype i = 0; i < kCodes.size(); ++i) {
        if (kCodes[i].Name == QString(name))
            return qint32(i);
    }
    throw std::logic_error("no such code");
}

// The codes named by the letters of `names`.
QList<qint32> codes(const QString& names) {
    // An empty or null string gives an empty list, which is how a row leaves a condition out; "AC"
    // gives 0 and 3.
    QList<qint32> indices;
    for (const QChar name : names)
        indices.append(indexOf(name));
    return indices;
}

// The kept segments as "code:text".
QStringList described(const CodedDocument& document, const QList<qsizetype>& kept) {
    // The numbers in `kept` are places in document.segments, not code indices, so they must come
    // from a retrieval on this same document.
    QStringList found;
    for (const qsizetype index : kept) {
        const CodedSegment& segment = document.segments[index];
        found.append(kCodes[segment.code].Name + u':' + segmentText(document, segment));
    }
    return found;
}

// `codes`, `overlapping` and `notOverlapping` hold code letters. Empty means something different
// among them: an empty `overlapping` or `notOverlapping` sets no condition, while empty `codes`
// keeps nothing.
struct RetrievalCase {
    std::string name;
    QString text;
    QString codes;
    QString overlapping;
    QString notOverlapping;
    QStringList kept;
};

// GoogleTest finds this through argument-dependent lookup, so it must stay in the namespace of
// RetrievalCase.
void PrintTo(const RetrievalCase& c, std::ostream* out) {
    *out << c.name;
}

class Retrieval : public testing::TestWithParam<RetrievalCase> {};

TEST_P(Retrieval, KeepsTheSegmentsThatShareACodePointAsAsked) {
    const RetrievalCase& c = GetParam();
    const CodedDocument document = codeDocument(kCodes, u"doc.txt"_s, c.text);
    // The braces fill the query in the order codes, overlapping, notOverlapping. All three take
    // the same kind of list, so swapping two would still compile.
    const QList<qsizetype> kept =
        retrieveSegments(document, {codes(c.codes), codes(c.overlapping), codes(c.notOverlapping)});
    // Order is checked on the numbers themselves, because two segments with the same code and text
    // look alike once described and could change places unseen.
    EXPECT_TRUE(std::is_sorted(kept.begin(), kept.end()));
    EXPECT_EQ(described(document, kept), c.kept);
}

// In CrossingOverlaps, A holds "xy" and B holds "yz": they share the y, so both are kept, while
// the later A around "w" meets no B and is dropped. In the Touching rows one segment ends where
// the next begins, which shares no code point, so the same layout fails `overlapping` and passes
// `notOverlapping`.
INSTANTIATE_TEST_SUITE_P(
    Segments, Retrieval,
    testing::Values(
        RetrievalCase{"OnlyTheCodesAsked",
                      u"<A>a</A> <B>b</B> <C>c</C> <A>d</A>"_s,
                      u"AC"_s,
                      {},
                      {},
                      {u"A:a"_s, u"C:c"_s, u"A:d"_s}},
        RetrievalCase{"NoCodeKeepsNothing", u"<A>a</A>"_s, {}, {}, {}, {}},
        RetrievalCase{"CrossingOverlaps",
                      u"<A>x<B>y</A>z</B> <A>w</A>"_s,
                      u"AB"_s,
                      u"AB"_s,
                      {},
                      {u"A:xy"_s, u"B:yz"_s}},
        RetrievalCase{"NestedOverlapsBothWays",
                      u"<A>x<B>y</B>z</A> <B>w</B>"_s,
                      u"AB"_s,
                      u"AB"_s,
                      {},
                      {u"A:xyz"_s, u"B:y"_s}},
        RetrievalCase{"TheSameTextOverlaps",
                      u"<A><B>x</B></A> <B><C>y</C></B>"_s,
                      u"C"_s,
                      u"B"_s,
                      {},
                      {u"C:y"_s}},
        RetrievalCase{"TouchingDoesNotOverlap",
                      u"<A>x</A><B>y</B> <B>z</B><A>w</A>"_s,
                      u"A"_s,
                      u"B"_s,
                      {},
                      {}},
        RetrievalCase{"TouchingIsNotOverlapping",
                      u"<A>x</A><B>y</B> <A>v<B>w</B></A>"_s,
                      u"A"_s,
                      {},
                      u"B"_s,
                      {u"A:x"_s}},
        RetrievalCase{
            "TouchingAcrossLeftOutTags", u"<A>x</A><C></C><B>y</B>"_s, u"A"_s, u"B"_s, {}, {}},
        RetrievalCase{"RepeatedSegmentsEachJudged",
                      u"<B><A>x</A> <A>y</A></B> <A>z</A> <B>q</B> <A>r<B>s</A></B>"_s,
                      u"A"_s,
                      u"B"_s,
                      {},
                      {u"A:x"_s, u"A:y"_s, u"A:rs"_s}},
        RetrievalCase{
            "NeverOverlapsItself", u"<A>x</A> <A>y<B>z</B></A>"_s, u"A"_s, u"A"_s, {}, {}},
        RetrievalCase{"ItsOwnCodeOnBothSides",
                      u"<A>x<B>y</B></A> <A>z</A> <B>w</B>"_s,
                      u"AB"_s,
                      u"AB"_s,
                      {},
                      {u"A:xy"_s, u"B:y"_s}},
        RetrievalCase{"NotOverlappingItselfKeepsIt",
                      u"<A>x</A> <A>y<B>z</B></A>"_s,
                      u"A"_s,
                      {},
                      u"A"_s,
                      {u"A:x"_s, u"A:yz"_s}},
        RetrievalCase{"OverlappingAnyOfSeveral",
                      u"<A>p<B>q</B></A> <A>r<C>s</C></A> <A>t</A>"_s,
                      u"A"_s,
                      u"BC"_s,
                      {},
                      {u"A:pq"_s, u"A:rs"_s}},
        RetrievalCase{"NotOverlappingAnyOfSeveral",
                      u"<A>p<B>q</B></A> <A>r<C>s</C></A> <A>t</A>"_s,
                      u"A"_s,
                      {},
                      u"BC"_s,
                      {u"A:t"_s}},
        RetrievalCase{"OverlappingOneButNotTheOther",
                      u"<A>p<B>q</B></A> <A>r<B>s</B><C>t</C></A> <A>u</A>"_s,
                      u"A"_s,
                      u"B"_s,
                      u"C"_s,
                      {u"A:pq"_s}},
        RetrievalCase{
            "OverlappingACodeWithoutSegmentsKeepsNothing", u"<A>x</A>"_s, u"A"_s, u"C"_s, {}, {}},
        RetrievalCase{"BlankSegmentsAreNeitherKeptNorOverlapped",
                      u"<A> </A><A></A> <B>x<A> </A>y</B> <B>z</B>"_s,
                      u"AB"_s,
                      {},
                      u"A"_s,
                      {u"B:x y"_s, u"B:z"_s}},
        RetrievalCase{
            "BlankSegmentsOverlapNothing", u"<B>x<A> </A>y</B>"_s, u"B"_s, u"A"_s, {}, {}},
        // A's text is nothing but C's tags: the statistics count it, yet it holds no code
        // point, so it overlaps nothing, not even the segment around it.
        RetrievalCase{"TextOfTagsAloneOverlapsNothing",
                      u"<B>x<A><C></C></A>y</B>"_s,
                      u"AB"_s,
                      {},
                      u"AB"_s,
                      {u"B:xy"_s, u"A:"_s}},
        RetrievalCase{"TextOfTagsAloneIsOverlappedByNothing",
                      u"<B>x<A><C></C></A>y</B>"_s,
                      u"A"_s,
                      u"B"_s,
                      {},
                      {}}),
    CaseName());

// The plain reading of the rule: two distinct counted segments share a code point.
QList<qsizetype> everyPairRetrieval(const CodedDocument& document, const RetrievalQuery& query) {
    // Relies on no order among the segments, so it can judge the reversed documents below as well;
    // the price is time that grows with the square of their number.
    const QList<CodedSegment>& segments = document.segments;
    const auto meets = [&](qsizetype i, const QList<qint32>& codes) {
        for (qsizetype j = 0; j < segments.size(); ++j) {
            // Ranges are half-open: [0, 2) and [1, 3) meet because the later start 1 is below the
            // earlier end 2, while [0, 1) and [1, 2) give 1 < 1 and only touch. An empty range
            // fails the same way even inside another. Comparing j with i, not the codes, lets a
            // segment still meet a different one of its own code.
            if (j != i && segments[j].counted && codes.contains(segments[j].code) &&
                std::max(segments[i].points.start, segments[j].points.start) <
                    std::min(segments[i].points.end, segments[j].points.end))
                return true;
        }
        return false;
    };
    QList<qsizetype> kept;
    for (qsizetype i = 0; i < segments.size(); ++i) {
        // An empty `overlapping` has to pass before meets() is asked, since meets() finds nothing
        // for an empty list and would reject every segment. For `notOverlapping` the check only
        // saves the scan.
        if (segments[i].counted && query.codes.contains(segments[i].code) &&
            (query.overlapping.isEmpty() || meets(i, query.overlapping)) &&
            (query.notOverlapping.isEmpty() || !meets(i, query.notOverlapping)))
            kept.append(i);
    }
    return kept;
}

// As a plain TEST this runs in the suite Retrieval, while the rows run in Segments/Retrieval, so
// the filter Retrieval.* leaves the rows out.
TEST(Retrieval, AgreesWithComparingEveryPairOnGeneratedDocuments) {
    // Nested, crossing and same-text segments over five codes; random queries of one to three
    // codes per list, each list empty a third of the time.
    const TTagArray tags = corpusCodes(5);
    // The standard fixes the numbers mt19937 gives for a seed, and remainders, unlike the
    // library's distributions, keep the queries the same on every platform.
    std::mt19937 random(7);
    const auto someCodes = [&random] {
        QList<qint32> chosen;
        if (random() % 3 == 0)
            return chosen;
        // A code can be drawn twice, so lists with repeats are tested too.
        for (unsigned n = 1 + random() % 3; n > 0; --n)
            chosen.append(qint32(random() % 5));
        return chosen;
    };
    qsizetype keptAtAll = 0;
    for (unsigned seed = 1; seed <= 20; ++seed) {
        const CodedDocument document =
            codeDocument(tags, u"doc.txt"_s, corpusDocument(seed, 200, 5));
        for (int query = 0; query < 20; ++query) {
            // Items in braces are evaluated from left to right, so the draws reach the three lists
            // in a fixed order.
            RetrievalQuery q{someCodes(), someCodes(), someCodes()};
            // Without codes a query keeps nothing, and the two results would agree without
            // comparing anything.
            if (q.codes.isEmpty())
                q.codes = {qint32(random() % 5)};
            SCOPED_TRACE(testing::Message() << "seed " << seed << " query " << query);
            const QList<qsizetype> kept = retrieveSegments(document, q);
            EXPECT_EQ(kept, everyPairRetrieval(document, q));
            keptAtAll += kept.size();
            // A document whose segments stand in another order than their starts.
            CodedDocument reversed = document;
            // Reversing detaches this copy, so `document` keeps its order for the next query.
            // Places now count in the reversed list, which is why the result is compared with a
            // fresh everyPairRetrieval and not with `kept`.
            std::reverse(reversed.segments.begin(), reversed.segments.end());
            EXPECT_EQ(retrieveSegments(reversed, q), everyPairRetrieval(reversed, q));
        }
    }
    // Keeps the test from passing on empty results: 20 documents with 20 queries each make 400
    // retrievals, so the total must average more than 2.5 segments a query.
    EXPECT_GT(keptAtAll, 1000);
}

struct ContextCase {
    std::string name;
    QString text;
    // Counts code points on each side, not UTF-16 units. It may be the largest qsizetype, so
    // arithmetic on it has to allow for overflow.
    qsizetype around;
    QString before;
    QString segment;
    QString after;
};

void PrintTo(const ContextCase& c, std::ostream* out) {
    *out << c.name;
}

class Context : public testing::TestWithParam<ContextCase> {};

TEST_P(Context, IsThePlainTextAroundTheSegment) {
    const ContextCase& c = GetParam();
    const CodedDocument document = codeDocument(kCodes, u"doc.txt"_s, c.text);
    const CodedSegment* found = nullptr;
    // The last segment of A wins, and each row has just one. The pointer leads into
    // document.segments and stays valid because `document` is const and outlives it.
    for (const CodedSegment& segment : document.segments)
        found = segment.code == indexOf(u'A') ? &segment : found;
    ASSERT_NE(found, nullptr);
    const SegmentInContext context = segmentInContext(document, *found, c.around);
    EXPECT_EQ(context.before, c.before);
    EXPECT_EQ(context.text, c.segment);
    EXPECT_EQ(context.after, c.after);
}

// CR and LF count as one code point each: in LineBreaksStay, the 5 before the segment are CR, LF,
// t, w and o.
INSTANTIATE_TEST_SUITE_P(
    Segments, Context,
    testing::Values(
        ContextCase{"CutAtTheDocumentsEdges", u"ab<A>cd</A>ef"_s, 60, u"ab"_s, u"cd"_s, u"ef"_s},
        ContextCase{"AsManyCodePointsAsAsked", u"0123456789<A>x</A>abcdefghij"_s, 3, u"789"_s,
                    u"x"_s, u"abc"_s},
        ContextCase{"NoneAsked", u"ab<A>cd</A>ef"_s, 0, {}, u"cd"_s, {}},
        ContextCase{"AllThereIs", u"ab<A>cd</A>ef"_s, std::numeric_limits<qsizetype>::max(),
                    u"ab"_s, u"cd"_s, u"ef"_s},
        ContextCase{"OtherSegmentsTagsLeftOut", u"a<B>b</B>c<A>x<C>y</C></A>d<B>e</B>f"_s, 3,
                    u"abc"_s, u"xy"_s, u"def"_s},
        ContextCase{"SurrogatePairsCountOneAndStayWhole",
                    u"a\U0001F600\U0001F601<A>x</A>\U0001F602\U0001F603b"_s, 2,
                    u"\U0001F600\U0001F601"_s, u"x"_s, u"\U0001F602\U0001F603"_s},
        ContextCase{"LineBreaksStay", u"one\r\ntwo<A>x</A>\r\nthree"_s, 5, u"\r\ntwo"_s, u"x"_s,
                    u"\r\nthr"_s},
        // Far more tag than text on either side: the context reaches past them.
        ContextCase{"PastManyTags",
                    u"abc"_s + u"<B></B>"_s.repeated(40) + u"<A>x</A>"_s +
                        u"<C></C>"_s.repeated(40) + u"def"_s,
                    3, u"abc"_s, u"x"_s, u"def"_s}),
    CaseName());

} // namespace
