/*
 * Checks how tagged text is turned into plain text with placed segments, first against cases
 * written out by hand, then against slower reference calculations. codeDocument gives segments
 * whose code is an index into the tag array and whose positions refer to the text without tags;
 * plainText and segmentText must agree with those positions. The references are the search that
 * handles one code at a time and, for lines and depths, a direct recount. Below that level,
 * findTagPairs is compared with the same search by turning both results, or their errors, into
 * lines of text.
 */
#include "cli/clirunner.h"
#include "segments/codeddocument.h"
#include "segments/tagpairs.h"
#include "tests/exchange/exchangecorpus.h"
#include "tests/testutil.h"
#include "text/apperror.h"

#include <gtest/gtest.h>

#include <random>

using namespace Qt::StringLiterals;

namespace {

// Sets the name and the two tags and leaves the other fields as TTagInfo has them.
TTagInfo code(const QString& name, const QString& begin, const QString& end) {
    TTagInfo tag;
    tag.Name = name;
    tag.BeginTag = begin;
    tag.EndTag = end;
    return tag;
}

// The separator takes index 1, so B is 2 and C is 3. A segment's code is used as an index into
// this array, and numbering that skipped separators would give the wrong names.
const TTagArray kCodes{code(u"A"_s, u"<A>"_s, u"</A>"_s), separator(),
                       code(u"B"_s, u"<B>"_s, u"</B>"_s), code(u"C"_s, u"<C>"_s, u"</C>"_s)};

// A segment as the cases expect it: code name, code points, line, depth, text, and whether
// the statistics count it.
struct Expected {
    // Names the code instead of its index, so the cases stay readable if the array changes.
    QString code;
    // Start and end form a half-open range, so end - start is the length in code points and an
    // empty segment has both equal.
    qint64 start;
    qint64 end;
    // Lines count from 1.
    qsizetype line;
    // The number of other segments whose tags enclose this one, 0 for an outermost segment.
    qint32 depth;
    QString text;
    bool counted = true;
};

// Holds the input with tags, the text expected once they are taken out, and the segments in the
// order the document must list them.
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

// Copies the document's segments into the form of the cases before comparing, so that each field
// is reported by itself.
TEST_P(Placing, PositionsCountCodePointsOfTheTextWithoutTags) {
    const PlaceCase& c = GetParam();
    const CodedDocument document = codeDocument(kCodes, u"doc.txt"_s, c.text);
    EXPECT_EQ(plainText(document), c.plain);
    QList<Expected> found;
    for (const CodedSegment& segment : document.segments)
        found.append({kCodes[segment.code].Name, segment.points.start, segment.points.end,
                      segment.line, segment.depth, segmentText(document, segment),
                      segment.counted});
    // The loop below indexes both lists with the same i, so unequal sizes must end the test here.
    ASSERT_EQ(found.size(), c.segments.size());
    for (qsizetype i = 0; i < found.size(); ++i) {
        // Adds the segment's index to the messages of the comparisons below.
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

// By code index, the pairs of each named code's tags that the statistics' expression finds
// one code at a time and counts: the reference the one-pass coding is held to.
QList<qint32> countedByTheExpression(const TTagArray& tags, const QString& text) {
    // Has an entry for each tag, separators and unnamed codes included, so that an index here
    // means the same as a segment's code.
    QList<qint32> counted(tags.size(), 0);
    for (qsizetype i = 0; i < tags.size(); ++i) {
        if (tags[i].Name.isEmpty() || tags[i].isSeparator())
            continue;
        // The callback runs for each pair found; blank pairs arrive with counted false and add 0.
        forEachTagPair(text, tags[i],
                       [&counted, i](const SegmentSpan& pair) { counted[i] += pair.counted; });
    }
    return counted;
}

// Five generated documents are checked in two independent ways: the number of counted segments per
// code against the reference, and each position against the plain text.
TEST(CodedDocument, CountsWhatTheStatisticsCountOnALargeCorpus) {
    const TTagArray tags = corpusCodes(6);
    for (unsigned seed = 1; seed <= 5; ++seed) {
        const QString text = corpusDocument(seed, 300, 6);
        const CodedDocument document = codeDocument(tags, u"c.txt"_s, text);
        const QList<qint32> expected = countedByTheExpression(tags, text);
        QList<qint32> counted(tags.size(), 0);
        const QString plain = plainText(document);
        // One list element per code point, so segment positions can be used as indexes directly;
        // in the QString itself a character outside the BMP would take two places.
        const QList<uint> codePoints = plain.toUcs4();
        for (const CodedSegment& segment : document.segments) {
            counted[segment.code] += segment.counted ? 1 : 0;
            // The position rule: the segment is plain[start:end] in code points.
            const QList<uint> slice =
                codePoints.mid(segment.points.start, segment.points.end - segment.points.start);
            // toUcs4 yields unsigned ints and fromUcs4 takes char32_t, both 32 bits wide here,
            // hence the cast. The text cut out by position must equal the text the segment
            // reports.
            ASSERT_EQ(QString::fromUcs4(reinterpret_cast<const char32_t*>(slice.constData()),
                                        slice.size()),
                      segmentText(document, segment));
        }
        for (qsizetype i = 0; i < expected.size(); ++i)
            EXPECT_EQ(counted[i], expected[i]) << "seed " << seed << ", code " << i;
        EXPECT_FALSE(plain.contains(u"<K"_s));
    }
}

// Repeats the count and position checks on a document coded with a runner, and adds lines and
// depths, worked out here from the definitions without the code's own shortcuts.
TEST(CodedDocument, LargeDocumentGetsWhatCountingByHandGives) {
    // Large enough to be coded on two threads: every other code's pairs found on each, the
    // depths set beside the places.
    const TTagArray tags = corpusCodes(7);
    const QString text = corpusDocument(11, 6000, 7);
    // Guards the premise of the test: if the generated text shrank to 262,144 UTF-16 units or
    // fewer, this would fail instead of quietly testing a smaller job.
    ASSERT_GT(text.size(), 1 << 18);
    CliRunner twoThreads(2);
    // The runner is the one difference from the calls above; the results must not depend on how
    // the work is divided.
    const CodedDocument document = codeDocument(tags, u"c.txt"_s, text, twoThreads);
    const QList<qint32> expected = countedByTheExpression(tags, text);
    QList<qint32> counted(tags.size(), 0);
    for (const CodedSegment& segment : document.segments)
        counted[segment.code] += segment.counted ? 1 : 0;
    for (qsizetype i = 0; i < expected.size(); ++i)
        EXPECT_EQ(counted[i], expected[i]) << "code " << i;

    const QList<uint> codePoints = plainText(document).toUcs4();
    // Lines before each place of the document: CR LF, CR and LF each end one.
    QList<qsizetype> lineAt(text.size() + 1, 1);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const bool ends =
            text[i] == u'\r' || (text[i] == u'\n' && (i == 0 || text[i - 1] != u'\r'));
        lineAt[i + 1] = lineAt[i] + (ends ? 1 : 0);
    }
    const QList<CodedSegment>& segments = document.segments;
    for (qsizetype i = 0; i < segments.size(); ++i) {
        const CodedSegment& segment = segments[i];
        SCOPED_TRACE(i);
        const QList<uint> slice =
            codePoints.mid(segment.points.start, segment.points.end - segment.points.start);
        ASSERT_EQ(
            QString::fromUcs4(reinterpret_cast<const char32_t*>(slice.constData()), slice.size()),
            segmentText(document, segment));
        // text.from is an offset into the tagged source in UTF-16 units, as lineAt is, unlike
        // points, which refer to the plain text. The extra last entry of lineAt covers a segment
        // at the very end.
        ASSERT_EQ(segment.line, lineAt[segment.text.from]);
        // Compares the segment with all the others, which takes quadratic time but needs no
        // assumption about their order.
        qint32 enclosing = 0;
        for (const CodedSegment& other : segments) {
            // Recognises the segment itself by its outer range, so that it does not count as its
            // own parent.
            const bool same =
                other.tagged.from == segment.tagged.from && other.tagged.to == segment.tagged.to;
            // Ranges including the tags are compared, not the texts: in <A><B>x</B></A> both texts
            // are the same x, yet A's tags lie around B's, so B has depth 1.
            enclosing += !same && other.tagged.from <= segment.tagged.from &&
                         other.tagged.to >= segment.tagged.to;
        }
        ASSERT_EQ(segment.depth, enclosing);
    }
}

TEST(CodedDocument, RefusedTagsFailAsInTheStatistics) {
    // The engine searches a code with an empty tag, and its program cannot hold this end tag.
    const QString refused = u'<' + QString(70'000, u'x') + u'>';
    // The text is a single character, so the error comes from the tags and not from anything
    // found. It must reach the caller as an AppError instead of a document without segments.
    EXPECT_THROW(codeDocument({code(u"A"_s, QString(), refused)}, u"d"_s, u"x"_s), AppError);
}

// With both tags empty the result is an empty list and no error, unlike the case above, where one
// tag is still present.
TEST(CodedDocument, EmptyTagsFindNoSegments) {
    EXPECT_TRUE(codeDocument({code(u"A"_s, {}, {})}, u"d"_s, u"text"_s).segments.isEmpty());
}

// A template because one search fills a QList and the other returns std::vectors; the same wording
// for both makes them comparable as strings. The numbers run from outside to inside and out again:
// opening tag, start of text, end of text, end of the closing tag.
template <typename Spans> QString describe(const Spans& spans) {
    QString text;
    for (const SegmentSpan& s : spans)
        text += u"[%1 %2 %3 %4%5]"_s.arg(s.tagged.from)
                    .arg(s.text.from)
                    .arg(s.text.to)
                    .arg(s.tagged.to)
                    .arg(s.counted ? u"" : u" blank");
    return text;
}

// Every code's pairs as one line each, or the error; the patterns' search is the reference.
QStringList byPatterns(const TTagArray& tags, const QString& text) {
    QStringList lines;
    try {
        for (const TTagInfo& tag : tags) {
            // A fresh list for each tag. A tag that is skipped still adds an empty line, which
            // keeps line i belonging to tag i.
            QList<SegmentSpan> spans;
            if (!tag.Name.isEmpty() && !tag.isSeparator())
                CollectSegmentSpans(text, tag, spans);
            lines.append(describe(spans));
        }
    } catch (const AppError& error) {
        // An error replaces the lines gathered so far, so a failure is equal only to a failure
        // with the same message, wherever in the list of tags it happened.
        return {u"error: "_s + error.message()};
    }
    return lines;
}

// Hands over all the tags in one call and expects one list of spans per tag in the same order,
// with an empty one for separators and unnamed codes; otherwise the number of lines would differ
// from the reference.
QStringList byOnePass(const TTagArray& tags, const QString& text) {
    QStringList lines;
    try {
        for (const std::vector<SegmentSpan>& spans : findTagPairs(tags, text))
            lines.append(describe(spans));
    } catch (const AppError& error) {
        return {u"error: "_s + error.message()};
    }
    return lines;
}

// Holds no expected result, as the expectation is calculated by the reference search.
struct PairCase {
    std::string name;
    TTagArray tags;
    QString text;
};

void PrintTo(const PairCase& c, std::ostream* out) {
    *out << c.name;
}

class TagPairs : public testing::TestWithParam<PairCase> {};

// Where both ways refuse the tags with the same message, the case passes too.
TEST_P(TagPairs, AreWhatThePatternsFind) {
    const PairCase& c = GetParam();
    EXPECT_EQ(byOnePass(c.tags, c.text), byPatterns(c.tags, c.text));
}

// With <S> as both tags, "<S>x<S>y<S>z<S><S>" gives x and z: the second <S> closes the first pair,
// so y lies between pairs and the last <S> stays alone. The two emoji tags share their first unit,
// D83D, and the text adds a stray D83D and DE01, so half a character must not pass for a tag.
// <N\d> is plain text: it finds <N\d> and not <N7>. In TagAtTheVeryEnd the text stops one
// character short of the end tag.
INSTANTIATE_TEST_SUITE_P(
    Exchange, TagPairs,
    testing::Values(
        PairCase{"OverlappingBeginTags", {code(u"C"_s, u"aa"_s, u"b"_s)}, u"aaaab aaab aab"_s},
        PairCase{"SameBeginAndEndTag", {code(u"C"_s, u"<S>"_s, u"<S>"_s)}, u"<S>x<S>y<S>z<S><S>"_s},
        PairCase{"EndTagInsideTheBeginTag", {code(u"C"_s, u"<A>"_s, u">"_s)}, u"<A>x> <A>>"_s},
        PairCase{"TagThatStartsAnother",
                 {code(u"C"_s, u"<A"_s, u"A>"_s), code(u"C"_s, u"<AB>"_s, u"</AB>"_s)},
                 u"<AB>x</AB> <A y A>"_s},
        PairCase{"UnclosedAndNestedOfOneCode",
                 {code(u"C"_s, u"<A>"_s, u"</A>"_s)},
                 u"<A>x<A>y</A>z</A> <A>open"_s},
        PairCase{"BlankAndEmptySegments",
                 {code(u"C"_s, u"<A>"_s, u"</A>"_s)},
                 u"<A></A><A> \t\r\n</A><A> x </A>"_s},
        PairCase{"DifferentFirstCharacters",
                 {code(u"C"_s, u"<A>"_s, u"</A>"_s), code(u"C"_s, u"[B]"_s, u"[/B]"_s),
                  code(u"C"_s, u"#C#"_s, u"/C"_s)},
                 u"<A>[B]x</A>y[/B] #C#z/C"_s},
        PairCase{"SurrogatesInTagsAndText",
                 {code(u"C"_s, u"\U0001F600"_s, u"\U0001F601"_s)},
                 u"\U0001F600a\U0001F601 \xD83D\U0001F600b\U0001F601\xDE01"_s},
        PairCase{"TagAtTheVeryEnd", {code(u"C"_s, u"<A>"_s, u"</A>"_s)}, u"<A>x</A"_s},
        PairCase{"ExpressionCharactersBesidePlainTags",
                 {code(u"C"_s, u"<A>"_s, u"</A>"_s), code(u"C"_s, u"<N\\d>"_s, u"</N>"_s),
                  code(u"C"_s, u"(B)"_s, u"(/B)"_s), code(u"C"_s, u"<C>"_s, u"</C>"_s)},
                 u"<A><N7>x</N></A> (B)y(/B) <C>z</C> <N\\d>w</N>"_s},
        PairCase{"UnbalancedBracketsAreText",
                 {code(u"C"_s, u"<A>"_s, u"</A>"_s), code(u"C"_s, u"<B>"_s, u"[</B>"_s)},
                 u"<A>x</A> <B>y[</B>"_s},
        PairCase{"EmptyTagsBesideOthers",
                 {code(u"C"_s, QString(), u"</A>"_s), code(u"C"_s, u"<B>"_s, QString()),
                  code(u"C"_s, u"<A>"_s, u"</A>"_s)},
                 u"<A>x</A> <B>y"_s},
        PairCase{"SeparatorsAndUnnamedCodesHaveNone",
                 {code(u"A"_s, u"<A>"_s, u"</A>"_s), separator(), code({}, u"<A>"_s, u"</A>"_s)},
                 u"<A>x</A>"_s}),
    CaseName());

TEST(TagPairs, AgreeWithThePatternsOnRandomTagsAndTexts) {
    // A small alphabet makes tags overlap, nest and share prefixes often; empty tags take the
    // patterns' way, and the expression characters among it are text like any other.
    const QString alphabet = u"<>/ab \r\n.*|("_s;
    // A fixed seed lets a failing round be repeated.
    std::mt19937 random(7);
    const auto pick = [&](int maxLength) {
        QString text;
        // Lengths run from 0 to maxLength inclusive, so pick(3) also yields empty tags and
        // pick(40) empty texts.
        const int length = int(random() % unsigned(maxLength + 1));
        for (int i = 0; i < length; ++i)
            text += alphabet[qsizetype(random() % unsigned(alphabet.size()))];
        return text;
    };
    for (int round = 0; round < 3000; ++round) {
        TTagArray tags;
        // Gives one to four tags, since i starts at 0 to 3 and runs down to 0. The names are not
        // empty, so none of these codes is skipped as unnamed.
        for (int i = int(random() % 4); i >= 0; --i)
            tags.append(code(u"Code %1"_s.arg(i), pick(3), pick(3)));
        const QString text = pick(40);
        // Stops at the first round that differs and prints its number and text, which with the
        // seed is enough to find the tags again.
        ASSERT_EQ(byOnePass(tags, text), byPatterns(tags, text))
            << "round " << round << ": " << text.toStdString();
    }
}

} // namespace
