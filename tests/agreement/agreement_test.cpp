#include "agreement/agreementoutput.h"
#include "agreement/differences.h"
#include "agreement/figures.h"
#include "agreement/mergecoding.h"
#include "agreement/sharedcoding.h"
#include "segments/leftovertags.h"
#include "segments/tagwriter.h"
#include "tests/testutil.h"
#include "text/apperror.h"

#include <QBuffer>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TTagInfo code(const QString& name, const QString& begin, const QString& end, qint32 color = 0) {
    TTagInfo tag;
    tag.Name = name;
    tag.BeginTag = begin;
    tag.EndTag = end;
    tag.Color = color;
    return tag;
}

const TTagArray kCodes{code(u"A"_s, u"<A>"_s, u"</A>"_s, 0x0000FF), separator(),
                       code(u"B"_s, u"<B>"_s, u"</B>"_s, 0x00FF00)};
constexpr qint32 kA = 0;
constexpr qint32 kB = 2;

// A copy of `plain` coded with code A around each of `spans`, as a coder's file holds it.
CodedDocument copyWith(const QString& name, const QString& plain,
                       const QList<CodePointRange>& spans, qint32 codeIndex = kA) {
    QList<TagSpan> tagSpans;
    for (const CodePointRange& span : spans)
        tagSpans.append({span.start, span.end, codeIndex});
    return codeDocument(kCodes, name, textWithTags(plain, tagSpans, kCodes));
}

SharedCoding lineUp(const QList<CodedDocument>& copies) {
    return lineUpCopies(kCodes, copies);
}

// Two coders of code A over `length` characters.
PairCounts figuresOf(qint64 length, const QList<CodePointRange>& first,
                     const QList<CodePointRange>& second, double overlap = 90) {
    const QString plain(length, u'x');
    return comparePair(
        lineUp({copyWith(u"1.txt"_s, plain, first), copyWith(u"2.txt"_s, plain, second)}), 0, 1, kA,
        overlap);
}

struct FigureCase {
    std::string name;
    qint64 length;
    QList<CodePointRange> first;
    QList<CodePointRange> second;
    qint64 both, firstOnly, secondOnly, neither;
    QString agreement, kappa, alpha;
};

void PrintTo(const FigureCase& c, std::ostream* out) {
    *out << c.name;
}

class Figures : public testing::TestWithParam<FigureCase> {};

TEST_P(Figures, AreTheHandWorkedValues) {
    const FigureCase& c = GetParam();
    const PairCounts counts = figuresOf(c.length, c.first, c.second);
    EXPECT_EQ(counts.characters, c.length);
    EXPECT_EQ(counts.both, c.both);
    EXPECT_EQ(counts.firstOnly, c.firstOnly);
    EXPECT_EQ(counts.secondOnly, c.secondOnly);
    EXPECT_EQ(counts.neither, c.neither);
    EXPECT_EQ(QString::number(agreementPercent(counts), 'f', 1), c.agreement);
    EXPECT_EQ(fourDecimals(cohensKappa(counts)), c.kappa);
    EXPECT_EQ(fourDecimals(krippendorffsAlpha(alphaCountsOf(counts))), c.alpha);
}

INSTANTIATE_TEST_SUITE_P(
    Agreement, Figures,
    testing::Values(
        // po = 0.7, pA = 0.5, pB = 0.6, pe = 0.5.
        FigureCase{"CohensTwoByTwo",
                   50,
                   {{0, 25}},
                   {{0, 20}, {25, 35}},
                   20,
                   5,
                   10,
                   15,
                   u"70.0"_s,
                   u"0.4000"_s,
                   u"0.4000"_s},
        // po = 0.85, pe = 0.15·0.1 + 0.85·0.9 = 0.78.
        FigureCase{"ThousandCharacters",
                   1000,
                   {{0, 150}},
                   {{0, 50}, {150, 200}},
                   50,
                   100,
                   50,
                   800,
                   u"85.0"_s,
                   u"0.3182"_s,
                   u"0.3146"_s},
        // Krippendorff's two coders of ten binary units: 0100000010 against 1110010000.
        FigureCase{"KrippendorffsTenUnits",
                   10,
                   {{1, 2}, {8, 9}},
                   {{0, 3}, {5, 6}},
                   1,
                   1,
                   3,
                   5,
                   u"60.0"_s,
                   u"0.0909"_s,
                   u"0.0952"_s},
        FigureCase{"IdenticalCoding",
                   20,
                   {{2, 5}, {9, 15}},
                   {{2, 5}, {9, 15}},
                   9,
                   0,
                   0,
                   11,
                   u"100.0"_s,
                   u"1.0000"_s,
                   u"1.0000"_s},
        FigureCase{"NobodyCoded", 20, {}, {}, 0, 0, 0, 20, u"100.0"_s, u"n/a"_s, u"n/a"_s},
        FigureCase{"BothCodedEverything",
                   8,
                   {{0, 8}},
                   {{0, 8}},
                   8,
                   0,
                   0,
                   0,
                   u"100.0"_s,
                   u"n/a"_s,
                   u"n/a"_s},
        // pe = 0.5 and po = 0.5: no agreement beyond chance, not an undefined one.
        FigureCase{"OneCoderNeverUsedIt",
                   10,
                   {{0, 5}},
                   {},
                   0,
                   5,
                   0,
                   5,
                   u"50.0"_s,
                   u"0.0000"_s,
                   u"-0.2667"_s}),
    CaseName());

// A copy whose segments are given directly, as the tags of one code cannot nest or cross.
CodedDocument copyWithSegments(const QString& plain, const QList<CodePointRange>& segments) {
    CodedDocument copy;
    copy.name = u"direct.txt"_s;
    copy.text = plain;
    for (const CodePointRange& s : segments) {
        CodedSegment segment;
        segment.points = s;
        segment.code = kA;
        segment.counted = true;
        copy.segments.append(segment);
    }
    return copy;
}

TEST(Agreement, NestedCrossingAndRepeatedSegmentsOfOneCodeCountEachCharacterOnce) {
    const QString plain(20, u'x');
    // Nested [2,8) in [0,10), crossing [8,14), repeated [16,18) twice: characters 0-14, 16-18.
    const SharedCoding shared =
        lineUp({copyWithSegments(plain, {{0, 10}, {2, 8}, {8, 14}, {16, 18}, {16, 18}}),
                copyWithSegments(plain, {{0, 14}, {16, 18}})});
    EXPECT_EQ(shared.coders[0].coded[kA], (QList<CodePointRange>{{0, 14}, {16, 18}}));
    const PairCounts counts = comparePair(shared, 0, 1, kA, 90);
    EXPECT_EQ(counts.both, 16);
    EXPECT_EQ(counts.firstOnly + counts.secondOnly, 0);
    EXPECT_EQ(fourDecimals(cohensKappa(counts)), u"1.0000"_s);
    // The segments do not agree as the characters do: [16,18) matches once, [0,14) has no
    // segment of the first coder covering 90 % of their union.
    EXPECT_EQ(counts.segmentsFirst, 5);
    EXPECT_EQ(counts.segmentsSecond, 2);
    EXPECT_EQ(counts.segmentsMatched, 1);
}

struct MatchCase {
    std::string name;
    QList<CodePointRange> first;
    QList<CodePointRange> second;
    double overlap;
    qint64 matched;
};

void PrintTo(const MatchCase& c, std::ostream* out) {
    *out << c.name;
}

class SegmentMatching : public testing::TestWithParam<MatchCase> {};

TEST_P(SegmentMatching, TakesTheLargestSharesFirstEachSegmentOnce) {
    const MatchCase& c = GetParam();
    const QString plain(40, u'x');
    const SharedCoding shared =
        lineUp({copyWithSegments(plain, c.first), copyWithSegments(plain, c.second)});
    EXPECT_EQ(comparePair(shared, 0, 1, kA, c.overlap).segmentsMatched, c.matched);
}

INSTANTIATE_TEST_SUITE_P(
    Agreement, SegmentMatching,
    testing::Values(
        MatchCase{"NinetyPercentOfTheUnionIsEnough", {{0, 10}}, {{0, 9}}, 90, 1},
        MatchCase{"BelowTheThresholdIsNoMatch", {{0, 10}}, {{0, 9}}, 95, 0},
        MatchCase{"TouchingIsNoMatch", {{0, 5}}, {{5, 10}}, 1, 0},
        MatchCase{"OneSegmentMatchesOnce", {{0, 10}}, {{0, 10}, {0, 10}}, 90, 1},
        // [0,8)-[0,6) shares 75 % and goes first, which leaves [0,4) without a
        // partner; matching in text order would pair [0,4)-[0,6) and [0,8)-[4,8).
        MatchCase{"LargestShareFirst", {{0, 4}, {0, 8}}, {{0, 6}, {4, 8}}, 50, 1},
        MatchCase{"ApartSegmentsEachFindTheirs", {{0, 10}, {20, 30}}, {{21, 30}, {0, 10}}, 90, 2}),
    CaseName());

TEST(Agreement, AlphaOverThreeCodersIsKrippendorffsAndEveryPairIsCompared) {
    // Units 0-4; coders' values 11100 / 10000 / 11010 by unit... as columns:
    // unit 0: 1 1 1, unit 1: 1 0 1, unit 3: 0 0 1, the rest 0. n = 15, six 1s, and the
    // differing pairs over m - 1 are 2: alpha = 1 - 14 * 2 / (9 * 6).
    const QString plain(5, u'x');
    const SharedCoding shared =
        lineUp({copyWith(u"1.txt"_s, plain, {{0, 2}}), copyWith(u"2.txt"_s, plain, {{0, 1}}),
                copyWith(u"3.txt"_s, plain, {{0, 2}, {3, 4}})});
    const AgreementFigures figures = compareCoders(shared);
    EXPECT_EQ(fourDecimals(krippendorffsAlpha(figures.alpha[0])), u"0.4815"_s);
    ASSERT_EQ(figures.pairs.size(), 3);
    EXPECT_EQ(figures.pairs[1].first, 0);
    EXPECT_EQ(figures.pairs[1].second, 2);
    EXPECT_EQ(figures.pairs[1].codes[0].secondOnly, 1);
    EXPECT_EQ(figures.pairs[2].codes[0].both, 1);
    // Code B, which nobody used, adds units but no 1s to the pooled alpha.
    EXPECT_EQ(figures.allAlpha.units, 10);
    EXPECT_EQ(figures.allAlpha.ones, 6);
}

TEST(Agreement, PositionsCountCodePointsAndCrLfTwoAsTheSegmentsTableDoes) {
    const QString plain = u"a\r\n\U0001F600bcd\r\ne"_s;
    const QList<CodedDocument> copies{copyWith(u"1.txt"_s, plain, {{4, 6}}),
                                      copyWith(u"2.txt"_s, plain, {{5, 7}})};
    const SharedCoding shared = lineUp(copies);
    EXPECT_EQ(shared.characters, 10);
    const QList<Difference> differences = findDifferences(shared);
    ASSERT_EQ(differences.size(), 2);
    EXPECT_EQ(differences[0].stretch, (CodePointRange{4, 5}));
    EXPECT_EQ(differences[0].coders, QList<qsizetype>{0});
    EXPECT_EQ(differences[1].stretch, (CodePointRange{6, 7}));
    EXPECT_EQ(differences[1].coders, QList<qsizetype>{1});
    const QString text = sharedText(kCodes, copies[1]);
    EXPECT_EQ(text, plain);
    const CodePointPlaces places(text);
    EXPECT_EQ(places.textOf(differences[0].stretch), u"b"_s);
    EXPECT_EQ(places.lineAt(4), 2);
    EXPECT_EQ(places.lineAt(9), 3);
}

TEST(Agreement, PlacesFarIntoALongTextAreFoundFromTheirMark) {
    // Emoji and lone CRs past many marks: a fault in stepping from a mark shows as a wrong
    // text or line.
    QString text;
    for (int i = 0; i < 3000; ++i)
        text += (i % 3 == 0) ? u"\U0001F600\r"_s : u"ab"_s;
    const CodePointPlaces places(text);
    // 1000 emoji and CRs (2000 code points, 3000 units) and 2000 "ab" before block 3000.
    const qint64 point = 3000 / 3 * 2 + 2000 * 2;
    EXPECT_EQ(places.unitAt(point), text.size());
    EXPECT_EQ(places.lineAt(point), 1001);
    EXPECT_EQ(places.textOf({2, 4}), u"ab"_s);
    EXPECT_EQ(places.textOf({6, 8}), u"\U0001F600\r"_s);
}

struct TextCase {
    std::string name;
    QString first;
    QString second;
    QString message;
};

void PrintTo(const TextCase& c, std::ostream* out) {
    *out << c.name;
}

class DifferingTexts : public testing::TestWithParam<TextCase> {};

TEST_P(DifferingTexts, NameTheFirstPlaceInBothFiles) {
    const TextCase& c = GetParam();
    try {
        lineUp({codeDocument(kCodes, u"a.txt"_s, c.first),
                codeDocument(kCodes, u"b.txt"_s, c.second)});
        FAIL() << "no error";
    } catch (const AppError& error) {
        EXPECT_EQ(error.message(), c.message);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Agreement, DifferingTexts,
    testing::Values(
        // Columns count the file's characters, tags included.
        TextCase{"ChangedCharacter", u"line one\r\nline <A>two</A> end"_s,
                 u"line one\r\nline tw0 end"_s,
                 u"The copies' texts differ: \"a.txt\", line 2, column 11 (\"o end\") against "
                 "\"b.txt\", line 2, column 8 (\"0 end\")."_s},
        TextCase{"OneCopyEndsEarlier", u"<B>abc</B>"_s, u"abc\r\nd"_s,
                 u"The copies' texts differ: \"a.txt\", line 1, column 11 (the end of the text) "
                 "against \"b.txt\", line 1, column 4 (\"\u21B5d\")."_s},
        TextCase{"EmojiCountOneInTheColumn", u"\U0001F600x"_s, u"\U0001F600y"_s,
                 u"The copies' texts differ: \"a.txt\", line 1, column 2 (\"x\") against "
                 "\"b.txt\", line 1, column 2 (\"y\")."_s},
        // U+1F600 and U+1F601 share their first unit: the place is where they start.
        TextCase{"EmojiDifferInTheirSecondUnit", u"x\U0001F600 one"_s, u"x\U0001F601 one"_s,
                 u"The copies' texts differ: \"a.txt\", line 1, column 2 (\"\U0001F600 one\") "
                 "against \"b.txt\", line 1, column 2 (\"\U0001F601 one\")."_s},
        // The context's twentieth unit is an emoji's first: the emoji is shown whole.
        TextCase{"ContextEndsOnAWholeEmoji", u"a"_s + QString(18, u'x') + u"\U0001F600z"_s,
                 u"b"_s + QString(18, u'x') + u"\U0001F600z"_s,
                 u"The copies' texts differ: \"a.txt\", line 1, column 1 (\"a"_s +
                     QString(18, u'x') +
                     u"\U0001F600\") against \"b.txt\", line 1, column 1 (\"b"_s +
                     QString(18, u'x') + u"\U0001F600\")."_s},
        // Only one final line break is passed over, and only a line break.
        TextCase{"TwoFinalBreaks", u"abc"_s, u"abc\r\n\r\n"_s,
                 u"The copies' texts differ: \"a.txt\", line 1, column 4 (the end of the text) "
                 "against \"b.txt\", line 1, column 4 (\"\u21B5\u21B5\")."_s},
        TextCase{"FinalBreakAgainstABlank", u"abc\n"_s, u"abc "_s,
                 u"The copies' texts differ: \"a.txt\", line 1, column 4 (\"\u21B5\") against "
                 "\"b.txt\", line 1, column 4 (\" \")."_s},
        // Breaks of two kinds are a difference, even at the end.
        TextCase{"FinalBreaksOfTwoKinds", u"abc\r\n"_s, u"abc\n"_s,
                 u"The copies' texts differ: \"a.txt\", line 1, column 4 (\"\u21B5\") against "
                 "\"b.txt\", line 1, column 4 (\"\u21B5\")."_s}),
    CaseName());

// A document and the text saved from it, which ends its last line where the document may
// not: each order of the copies gives the same figures, over the text without that break.
TEST(Agreement, OneFinalLineBreakThatOnlySomeCopiesHaveIsNoDifference) {
    const struct {
        QString first;
        QString second;
    } cases[] = {
        {u"<A>ab</A>c"_s, u"<A>ab</A>c\r\n"_s},
        {u"<A>ab</A>c\n"_s, u"<A>ab</A>c"_s},
        {u"<A>ab</A>c\r"_s, u"<A>ab</A>c"_s},
        // A segment reaching into the break ends where the shared text does.
        {u"ab<A>c</A>"_s, u"ab<A>c\r\n</A>"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.second.toStdString());
        for (const bool swapped : {false, true}) {
            const CodedDocument one = codeDocument(kCodes, u"1.txt"_s, c.first);
            const CodedDocument two = codeDocument(kCodes, u"2.txt"_s, c.second);
            const SharedCoding shared = swapped ? lineUp({two, one}) : lineUp({one, two});
            EXPECT_EQ(shared.characters, 3);
            const PairCounts counts = comparePair(shared, 0, 1, kA, 90);
            EXPECT_EQ(counts.both + counts.firstOnly + counts.secondOnly + counts.neither, 3);
            EXPECT_EQ(counts.firstOnly + counts.secondOnly, 0);
            EXPECT_EQ(counts.segmentsMatched, 1);
        }
    }
}

// Three copies may hold only one break apart: copies two breaks apart, or with breaks of two
// kinds, are refused whichever copy comes first.
TEST(Agreement, CopiesTwoFinalBreaksApartAreRefused) {
    const struct {
        const char* name;
        QStringList texts;
        bool lined;
    } cases[] = {
        {"oneBreakApart", {u"ab\n"_s, u"ab"_s, u"ab\n"_s}, true},
        {"twoBreaksApart", {u"ab\n"_s, u"ab"_s, u"ab\n\n"_s}, false},
        {"twoKindsBeyond", {u"ab"_s, u"ab\n"_s, u"ab\r\n"_s}, false},
        {"crAgainstCrLf", {u"ab\r"_s, u"ab\r\n"_s, u"ab\r"_s}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (int first = 0; first < 3; ++first) {
            QList<CodedDocument> copies;
            for (int i = 0; i < 3; ++i)
                copies.append(codeDocument(kCodes, u"%1.txt"_s.arg((first + i) % 3),
                                           c.texts[(first + i) % 3]));
            if (c.lined) {
                EXPECT_EQ(lineUp(copies).characters, 2) << first;
            } else {
                EXPECT_THROW(lineUp(copies), AppError) << first;
            }
        }
    }
}

TEST(Agreement, TagsThatOpenOrCloseNoSegmentAreLeftOutOfTheSharedText) {
    // A stray end tag on line 2 of the first copy, and a begin tag of A inside A's segment
    // (the statistics read "x<A>y" as its text) in the second.
    const QList<CodedDocument> copies{codeDocument(kCodes, u"a.txt"_s, u"<A>xy</A>z\r\nw</A>"_s),
                                      codeDocument(kCodes, u"b.txt"_s, u"<A>x<A>y</A>z\r\nw"_s)};
    const SharedCoding shared = lineUp(copies);
    EXPECT_EQ(shared.characters, 6);
    EXPECT_EQ(shared.leftoverCounts, (QList<qsizetype>{1, 1}));
    EXPECT_EQ(shared.leftoverLines, (QList<qsizetype>{2, 1}));
    EXPECT_EQ(shared.coders[1].coded[kA], (QList<CodePointRange>{{0, 2}}));
    EXPECT_EQ(comparePair(shared, 0, 1, kA, 90).both, 2);
    EXPECT_EQ(sharedText(kCodes, copies[1]), u"xyz\r\nw"_s);
}

TEST(Agreement, SegmentsKeepTheirPlacesAfterAnyNumberOfStrayTags) {
    // Strays of both codes before, between and right after segments, and one of two units
    // before an emoji: each segment lands on its characters of the shared text.
    const QList<CodedDocument> copies{
        codeDocument(kCodes, u"a.txt"_s, u"</A>a</B>bb<A>c</A></A>\U0001F600</B><A>e</A></B>"_s),
        codeDocument(kCodes, u"b.txt"_s, u"ab<B>b</B>c\U0001F600e"_s)};
    const SharedCoding shared = lineUp(copies);
    EXPECT_EQ(shared.leftoverCounts, (QList<qsizetype>{5, 0}));
    EXPECT_EQ(shared.characters, 6);
    EXPECT_EQ(shared.coders[0].coded[kA], (QList<CodePointRange>{{3, 4}, {5, 6}}));
    EXPECT_EQ(shared.coders[1].coded[kB], (QList<CodePointRange>{{2, 3}}));
}

TEST(Agreement, OnlyCountedSegmentsTakePart) {
    // A blank segment is no segment to the statistics, and codes nothing here either.
    const SharedCoding shared = lineUp({codeDocument(kCodes, u"a.txt"_s, u"a<A> </A>b"_s),
                                        codeDocument(kCodes, u"b.txt"_s, u"a b"_s)});
    const PairCounts counts = comparePair(shared, 0, 1, kA, 90);
    EXPECT_EQ(counts.segmentsFirst, 0);
    EXPECT_EQ(counts.firstOnly, 0);
}

TEST(Agreement, DifferencesNameEveryCoderOfAStretch) {
    const QString plain(10, u'x');
    const SharedCoding shared =
        lineUp({copyWith(u"1.txt"_s, plain, {{0, 6}}), copyWith(u"2.txt"_s, plain, {{2, 6}}),
                copyWith(u"3.txt"_s, plain, {{4, 8}})});
    QList<std::pair<CodePointRange, QList<qsizetype>>> found;
    for (const Difference& difference : findDifferences(shared))
        found.append({difference.stretch, difference.coders});
    // [4,6) all three coded: no difference there.
    EXPECT_EQ(found, (QList<std::pair<CodePointRange, QList<qsizetype>>>{
                         {{0, 2}, {0}}, {{2, 4}, {0, 1}}, {{6, 8}, {2}}}));
}

TEST(Agreement, MergedCodingCoversWhatAnyCoderCodedWithoutNestingACode) {
    const QString plain = u"abcdefghij"_s;
    const SharedCoding shared = lineUp(
        {codeDocument(kCodes, u"1.txt"_s,
                      textWithTags(plain, {{0, 3, kA}, {7, 9, kA}, {1, 4, kB}}, kCodes)),
         codeDocument(kCodes, u"2.txt"_s, textWithTags(plain, {{3, 5, kA}, {8, 10, kA}}, kCodes))});
    const QList<TagSpan> merged = mergedCoding(shared);
    // Touching [0,3) and [3,5) join; overlapping [7,9) and [8,10) join.
    QList<std::tuple<qint64, qint64, qsizetype>> spans;
    for (const TagSpan& span : merged)
        spans.append({span.start, span.end, span.code});
    EXPECT_EQ(spans,
              (QList<std::tuple<qint64, qint64, qsizetype>>{{0, 5, kA}, {7, 10, kA}, {1, 4, kB}}));
    // Written as tags, the merged document reads back as exactly those segments.
    const CodedDocument written =
        codeDocument(kCodes, u"m.txt"_s, textWithTags(plain, merged, kCodes));
    EXPECT_EQ(plainText(written), plain);
    ASSERT_EQ(written.segments.size(), 3);
    EXPECT_EQ(written.segments[0].points.start, 0);
    EXPECT_EQ(written.segments[0].points.end, 5);
}

QString edited(QString text, const QList<TagEdit>& edits) {
    for (const TagEdit& edit : edits)
        text.replace(edit.from, edit.to - edit.from, edit.text);
    return text;
}

// Merging into an open document edits its tags only: its text stays where it is (and so would
// its formats), and it becomes what the merge command writes, tags that opened or closed no
// segment taken out.
struct EditCase {
    const char* name;
    QString mine;
    QString theirs;
    QString merged;
    qsizetype edits; // -1: any number
};

class CodingEdits : public testing::TestWithParam<EditCase> {};

TEST_P(CodingEdits, GiveWhatTheMergeCommandWrites) {
    const EditCase& c = GetParam();
    const QList<CodedDocument> copies{codeDocument(kCodes, u"1.txt"_s, c.mine),
                                      codeDocument(kCodes, u"2.txt"_s, c.theirs)};
    const SharedCoding shared = lineUp(copies);
    const CopiesMerge merge = mergeCopies(kCodes, copies[0], shared);
    EXPECT_EQ(edited(c.mine, merge.edits), c.merged);
    EXPECT_EQ(editedText(c.mine, merge.edits), c.merged);
    EXPECT_EQ(merge.edits, codingEdits(kCodes, copies[0], merge.spans));
    EXPECT_EQ(merge.strayTags, shared.leftoverCounts[0]);
    if (c.edits >= 0) {
        EXPECT_EQ(merge.edits.size(), c.edits);
    }
    for (qsizetype i = 1; i < merge.edits.size(); ++i)
        EXPECT_LE(merge.edits[i].to, merge.edits[i - 1].from) << "last place first";
    EXPECT_EQ(c.merged, textWithTags(sharedText(kCodes, copies[0]), merge.spans, kCodes));
    // Read back, the document holds the merged coding and nothing stray.
    const CodedDocument back = codeDocument(kCodes, u"m.txt"_s, c.merged);
    const SharedCoding again = lineUp({back, copies[1]});
    EXPECT_EQ(again.leftoverCounts[0], 0);
    for (const qint32 code : again.codes) {
        QList<CodePointRange> expected;
        for (const TagSpan& span : merge.spans) {
            if (span.code == code)
                expected.append({span.start, span.end});
        }
        EXPECT_EQ(again.coders[0].coded[code], expected) << "code " << code;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Merge, CodingEdits,
    testing::Values(
        EditCase{"sameCodingNoEdit", u"<A>ab</A> c"_s, u"<A>ab</A> c"_s, u"<A>ab</A> c"_s, 0},
        EditCase{"onlyNewTagsInserted", u"<A>a</A> b c d"_s, u"<A>a</A> b c <B>d</B>"_s,
                 u"<A>a</A> b c <B>d</B>"_s, 2},
        EditCase{"segmentWidened", u"<A>rent</A> and debts"_s, u"<A>rent and</A> <A>debts</A>"_s,
                 u"<A>rent and</A> <A>debts</A>"_s, -1},
        EditCase{"nestedAcrossCodes", u"<A><B>a</B> b</A>"_s, u"<B>a b</B>"_s,
                 u"<A><B>a b</B></A>"_s, -1},
        EditCase{"crLfAndEmojiBefore", u"\U0001F600\r\n<A>x</A> y"_s, u"\U0001F600\r\nx <A>y</A>"_s,
                 u"\U0001F600\r\n<A>x</A> <A>y</A>"_s, 2},
        EditCase{"noTagLeftBetweenCrAndLf", u"a<A>b\r</A>\nc"_s, u"a<A>b\r\n</A>c"_s,
                 u"a<A>b\r\n</A>c"_s, 2},
        EditCase{"strayTagGoes", u"<A>rent</A> <B>and debts"_s, u"<A>rent</A> and <A>debts</A>"_s,
                 u"<A>rent</A> and <A>debts</A>"_s, 3},
        EditCase{"newTagsTakeAStraysPlace", u"a </B>b"_s, u"a <A>b</A>"_s, u"a <A>b</A>"_s, 2},
        EditCase{"aStrayBesideSegmentTagsGoesWithThem", u"a </B><A>b</A> c"_s, u"a b <A>c</A>"_s,
                 u"a <A>b</A> <A>c</A>"_s, 3},
        // A stray end tag where the merged segment ends closes it no more than the merge
        // command's text does: the segment's end tag is the new one.
        EditCase{"leftoverEndTagAtTheMergedEnd", u"<A>It was </A>hard</A>."_s,
                 u"It was <A>hard</A>."_s, u"<A>It was hard</A>."_s, -1},
        // A stray between two segment tags of one place: the new tags replace all three, so
        // the stray can close no new segment.
        EditCase{"strayBetweenTwoSegmentTags", u"a<A>b</A></B><B>c</B>d"_s, u"a<A>bc</A>d"_s,
                 u"a<A>b<B>c</B></A>d"_s, -1},
        EditCase{"strayBeginTagBeforeANewEnd", u"<B>a b c"_s, u"a b <B>c</B>"_s, u"a b <B>c</B>"_s,
                 -1}),
    CaseName());

// Codes that share a tag: where both codes' segments open (or close) at one place the tag is
// written once, so that it does not read back as text; the merged text reads back as the
// merged coding.
struct SharedTagCase {
    const char* name;
    TTagArray codes;
    QString mine;
    QString theirs;
    QString merged;
};

class SharedTags : public testing::TestWithParam<SharedTagCase> {};

TEST_P(SharedTags, AreWrittenOnceAtAPlaceAndReadBackAsTheMergedCoding) {
    const SharedTagCase& c = GetParam();
    const QList<CodedDocument> copies{codeDocument(c.codes, u"1.txt"_s, c.mine),
                                      codeDocument(c.codes, u"2.txt"_s, c.theirs)};
    const CopiesMerge merge = mergeCopies(c.codes, copies[0], lineUpCopies(c.codes, copies));
    const QString merged = editedText(c.mine, merge.edits);
    EXPECT_EQ(merged, c.merged);
    const SharedCoding back =
        lineUpCopies(c.codes, {codeDocument(c.codes, u"m.txt"_s, merged), copies[1]});
    EXPECT_EQ(back.leftoverCounts[0], 0);
    for (const qint32 code : back.codes) {
        QList<CodePointRange> expected;
        for (const TagSpan& span : merge.spans) {
            if (span.code == code)
                expected.append({span.start, span.end});
        }
        EXPECT_EQ(back.coders[0].coded[code], expected) << "code " << code;
    }
}

INSTANTIATE_TEST_SUITE_P(Merge, SharedTags,
                         testing::Values(SharedTagCase{"bothTags",
                                                       {code(u"Joy"_s, u"<EMO>"_s, u"</EMO>"_s),
                                                        code(u"Anger"_s, u"<EMO>"_s, u"</EMO>"_s)},
                                                       u"I was <EMO>so glad</EMO> then."_s,
                                                       u"I was so <EMO>glad</EMO> then."_s,
                                                       u"I was <EMO>so glad</EMO> then."_s},
                                         SharedTagCase{"beginTag",
                                                       {code(u"Joy"_s, u"<EMO>"_s, u"</J>"_s),
                                                        code(u"Anger"_s, u"<EMO>"_s, u"</G>"_s)},
                                                       u"<EMO>so</J> glad then</G>"_s,
                                                       u"<EMO>so glad</J> then</G>"_s,
                                                       u"<EMO>so glad</J> then</G>"_s},
                                         SharedTagCase{"endTag",
                                                       {code(u"Joy"_s, u"<J>"_s, u"</EMO>"_s),
                                                        code(u"Anger"_s, u"<G>"_s, u"</EMO>"_s)},
                                                       u"<G>so <J>glad</EMO> then"_s,
                                                       u"so glad <G>then</EMO>"_s,
                                                       u"<G>so <J>glad</EMO> <G>then</EMO>"_s}),
                         CaseName());

QString written(const std::function<void(QIODevice&)>& write) {
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    write(out);
    return QString::fromUtf8(out.data()).remove(u'\uFEFF');
}

TEST(AgreementOutput, TableHasOneRowPerCodeAndTheSumsLast) {
    const QString plain(50, u'x');
    const SharedCoding shared = lineUp(
        {copyWith(u"1.txt"_s, plain, {{0, 25}}), copyWith(u"2.txt"_s, plain, {{0, 20}, {25, 35}})});
    const QString csv = written(
        [&](QIODevice& out) { writeAgreementTable(out, kCodes, shared, compareCoders(shared)); });
    EXPECT_EQ(csv, u"code,characters,both,first_only,second_only,neither,agreement,kappa,alpha,"
                   "segments_first,segments_second,segments_matched\r\n"
                   "A,50,20,5,10,15,70.00,0.4000,0.4000,1,2,0\r\n"
                   "B,50,0,0,0,50,100.00,n/a,n/a,0,0,0\r\n"
                   "(all codes),100,20,5,10,65,85.00,0.6250,0.6257,1,2,0\r\n"_s);
}

TEST(AgreementOutput, ThreeCodersHaveAPairColumnAndAlphaOverAll) {
    const QString plain(5, u'x');
    const SharedCoding shared =
        lineUp({copyWith(u"1.txt"_s, plain, {{0, 2}}), copyWith(u"2.txt"_s, plain, {{0, 1}}),
                copyWith(u"3.txt"_s, plain, {{0, 2}, {3, 4}})});
    const QStringList rows = written([&](QIODevice& out) {
                                 writeAgreementTable(out, kCodes, shared, compareCoders(shared));
                             }).split(u"\r\n"_s, Qt::SkipEmptyParts);
    ASSERT_EQ(rows.size(), 1 + 3 * 3 + 3);
    EXPECT_TRUE(rows[0].startsWith(u"pair,code,characters,"_s));
    EXPECT_TRUE(rows[4].startsWith(u"1-3,A,5,2,0,1,2,"_s)) << rows[4].toStdString();
    EXPECT_EQ(rows[10], u"all,A,5,,,,,,,0.4815,,,"_s);
    EXPECT_EQ(rows[12], u"all,(all codes),10,,,,,,,0.5972,,,"_s);
}

TEST(AgreementOutput, DifferenceTableAndPageShowTheTextEscaped) {
    const QString plain = u"<b>&\r\n\u00E9 \"x\""_s;
    const SharedCoding shared = lineUp({copyWith(u"one.txt"_s, plain, {{0, 4}}),
                                        copyWith(u"two.txt"_s, plain, {{0, 2}, {6, 11}})});
    const QString text = sharedText(kCodes, codeDocument(kCodes, u"x"_s, plain));
    const CodePointPlaces places(text);
    const QString csv = written([&](QIODevice& out) {
        writeDifferenceTable(out, kCodes, findDifferences(shared), places,
                             {u"one.txt"_s, u"two.txt"_s});
    });
    EXPECT_EQ(csv, u"code,start,end,line,text,coded_by\r\n"
                   "A,2,4,1,>&,one.txt\r\n"
                   "A,6,11,2,\"\u00E9 \"\"x\"\"\",two.txt\r\n"_s);
    const QString page = written([&](QIODevice& out) {
        writeAgreementPage(out, kCodes, shared, compareCoders(shared), text,
                           {u"one & <two>"_s, u"two.txt"_s});
    });
    EXPECT_TRUE(page.contains(u"<meta charset=\"utf-8\">"_s));
    EXPECT_TRUE(page.contains(u"one &amp; &lt;two&gt;"_s));
    // The text once: both coded "<b", coder 1 alone "&", with each coder's band below.
    EXPECT_TRUE(page.contains(u"style=\"box-shadow:0 3px 0 #FF0000,0 6px 0 #FF0000\" "
                              "title=\"1: A; 2: A\">&lt;b</span>"_s))
        << page.toStdString();
    EXPECT_TRUE(page.contains(u"<span class=\"differ\" style=\"box-shadow:0 3px 0 #FF0000,0 6px "
                              "0 #fff\" title=\"1: A; 2: \u2014\">&gt;&amp;</span>"_s));
    EXPECT_EQ(page.count(u"\u00E9"_s), 1);
    EXPECT_FALSE(page.contains(u"<link"_s));
}

} // namespace
