/*
 * Tests that writing coded spans into plain text puts the tags at the right places and in the
 * right order. The rows run down two paths that must end in the same string: textWithTags gives
 * the coded text at once, while tagInsertions gives edits for editedText to make. One set of codes
 * has distinct tags, the other has codes that share a tag. The last test holds the helpers for a
 * single stretch to what textWithTags gives.
 */
#include "segments/tagwriter.h"
#include "tests/testutil.h"

#include <gtest/gtest.h>

#include <tuple>

using namespace Qt::StringLiterals;

namespace {

TTagArray codes() {
    TTagArray tags;
    for (const QString& name : {u"A"_s, u"B"_s, u"C"_s}) {
        TTagInfo tag;
        tag.Name = name;
        tag.BeginTag = u'<' + name + u'>';
        tag.EndTag = u"</"_s + name + u'>';
        tags.append(tag);
    }
    return tags;
}

struct TagCase {
    std::string name;
    QString plain;
    // Places count code points, with the end left out: in CodePointsPassEmoji, {1, 4, 0} covers
    // UTF-16 units 2 to 6, as each emoji takes two.
    QList<TagSpan> spans; // code 0 is A, 1 B, 2 C
    QString expected;
};

void PrintTo(const TagCase& c, std::ostream* out) {
    *out << c.name;
}

class TagWriting : public testing::TestWithParam<TagCase> {};

TEST_P(TagWriting, PutsTagsWhereTheSelectionsSay) {
    EXPECT_EQ(textWithTags(GetParam().plain, GetParam().spans, codes()), GetParam().expected);
}

// The import and merge write the tags as insertion edits: made as any edits are, they must
// give the same text.
TEST_P(TagWriting, InsertionEditsGiveTheSameText) {
    const QList<TagEdit> edits = tagInsertions(GetParam().plain, GetParam().spans, codes());
    // An insertion has an empty range; a wider one would take plain text away.
    for (const TagEdit& edit : edits)
        EXPECT_EQ(edit.from, edit.to);
    EXPECT_EQ(editedText(GetParam().plain, edits), GetParam().expected);
}

// In LaterOpenedClosesFirst, B and C both begin at 1 and the longer C opens first; at 2, B closes
// before A because it opened later. In NoTagSplitsALineBreak, place 2 lies between CR and LF, so
// both tags move back to 1.
INSTANTIATE_TEST_SUITE_P(
    Exchange, TagWriting,
    testing::Values(
        TagCase{"CodePointsPassEmoji",
                u"\U0001F600ab\U0001F600c"_s,
                {{1, 4, 0}},
                u"\U0001F600<A>ab\U0001F600</A>c"_s},
        TagCase{"EndTagsBeforeBeginTags", u"xy"_s, {{1, 2, 1}, {0, 1, 0}}, u"<A>x</A><B>y</B>"_s},
        TagCase{"LaterOpenedClosesFirst",
                u"xyz"_s,
                {{1, 2, 1}, {0, 2, 0}, {1, 3, 2}},
                u"<A>x<C><B>y</B></A>z</C>"_s},
        TagCase{"LongerOpensFirst", u"xy"_s, {{0, 1, 1}, {0, 2, 0}}, u"<A><B>x</B>y</A>"_s},
        TagCase{"SameTextNestsInListOrder", u"x"_s, {{0, 1, 1}, {0, 1, 0}}, u"<B><A>x</A></B>"_s},
        TagCase{"EmptySelectionBetweenEndAndBegin",
                u"xy"_s,
                {{1, 2, 1}, {1, 1, 2}, {0, 1, 0}},
                u"<A>x</A><C></C><B>y</B>"_s},
        TagCase{"NoTagSplitsALineBreak",
                u"a\r\nb"_s,
                {{2, 4, 0}, {0, 2, 1}},
                u"<B>a</B><A>\r\nb</A>"_s},
        TagCase{
            "TextEnds", u"ab"_s, {{0, 0, 0}, {2, 2, 1}, {0, 2, 2}}, u"<A></A><C>ab</C><B></B>"_s}),
    CaseName());

// Joy and Anger share their begin tag, Anger and Fear their end tag.
TTagArray sharingCodes() {
    TTagArray tags;
    // The order here sets the numbers the spans use: Joy is 0, Anger 1 and Fear 2, not the A, B
    // and C noted at TagCase.
    for (const auto& [name, begin, end] :
         {std::tuple{u"Joy"_s, u"<E>"_s, u"</J>"_s}, std::tuple{u"Anger"_s, u"<E>"_s, u"</E>"_s},
          std::tuple{u"Fear"_s, u"<F>"_s, u"</E>"_s}}) {
        TTagInfo tag;
        tag.Name = name;
        tag.BeginTag = begin;
        tag.EndTag = end;
        tags.append(tag);
    }
    return tags;
}

class SharedTagWriting : public testing::TestWithParam<TagCase> {};

TEST_P(SharedTagWriting, WritesATagTwoCodesShareOnceAtAPlace) {
    EXPECT_EQ(textWithTags(GetParam().plain, GetParam().spans, sharingCodes()),
              GetParam().expected);
}

TEST_P(SharedTagWriting, InsertionEditsWriteItOnceToo) {
    EXPECT_EQ(editedText(GetParam().plain,
                         tagInsertions(GetParam().plain, GetParam().spans, sharingCodes())),
              GetParam().expected);
}

// In BeginTagOnce, Joy and Anger both begin at 0 and get one begin tag, yet each keeps its own end
// tag. In AnEmptySpanKeepsBoth, Anger ends at 1 where the empty Fear stands; with a single end tag
// there, Fear's begin tag would be left without one after it.
INSTANTIATE_TEST_SUITE_P(
    Exchange, SharedTagWriting,
    testing::Values(
        TagCase{"BeginTagOnce", u"xy"_s, {{0, 1, 0}, {0, 2, 1}}, u"<E>x</J>y</E>"_s},
        TagCase{"EndTagOnce", u"xy"_s, {{0, 2, 1}, {1, 2, 2}}, u"<E>x<F>y</E>"_s},
        TagCase{"EachPlaceItsOwn", u"xy"_s, {{0, 2, 1}, {1, 2, 0}}, u"<E>x<E>y</J></E>"_s},
        TagCase{"AnEmptySpanKeepsBoth", u"x"_s, {{0, 1, 1}, {1, 1, 2}}, u"<E>x</E><F></E>"_s},
        TagCase{"EndAndBeginTagsOfAPlaceEachOnce",
                u"ab"_s,
                {{0, 1, 0}, {0, 1, 1}, {1, 2, 1}, {1, 2, 2}},
                u"<E>a</E></J><E><F>b</E>"_s}),
    CaseName());

// Manual coding and Auto Code write one stretch's tags, appended to what the buffer holds:
// the same text the writer of many codings gives for that one, tags as they stand, and the
// stretch's place in the buffer, not in the stretch.
TEST(TagWriting, AroundOneStretchAsAroundMany) {
    TTagInfo code;
    code.Name = u"A"_s;
    code.BeginTag = u"<$1\\>"_s;
    code.EndTag = u"</a.*>"_s;
    for (const QString& text : {u"two"_s, QString(), u"a\r\nb"_s, u"\U0001F600x"_s}) {
        SCOPED_TRACE(text.toStdString());
        QString out = u"kept "_s;
        const TextRange placed = appendWithTags(out, code, text);
        EXPECT_EQ(out, u"kept "_s + code.BeginTag + text + code.EndTag);
        // "kept " and the begin tag are 5 units each, so "two" is placed at [10, 13).
        EXPECT_EQ(placed,
                  (TextRange{5 + code.BeginTag.size(), 5 + code.BeginTag.size() + text.size()}));
        // The span is in code points while `placed` is in UTF-16 units: the emoji text has 2 of
        // the first and 3 of the second.
        EXPECT_EQ(withTags(code, text),
                  textWithTags(text, {{{0, codePointCount(text)}, 0}}, {code}));
    }
}

} // namespace
