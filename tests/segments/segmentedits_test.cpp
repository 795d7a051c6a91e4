#include "segments/segmentedits.h"
#include "segments/tagpairs.h"
#include "segments/tagwriter.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(SegmentEdits, TagsWrittenAroundTextAreFoundAsItsSegmentAndTakenOutAgain) {
    // Tags with characters of the expression dialect are written as they stand.
    TTagInfo tag;
    tag.Name = u"A"_s;
    tag.BeginTag = u"<$1\\>"_s;
    tag.EndTag = u"</a.*>"_s;
    const QString text = u"one "_s + withTags(tag, u"two"_s) + u" three"_s;
    EXPECT_EQ(text, u"one <$1\\>two</a.*> three"_s);
    const auto pairs = findTagPairs({tag}, text);
    ASSERT_EQ(pairs[0].size(), 1u);
    const SegmentSpan& segment = pairs[0][0];
    EXPECT_EQ(text.sliced(segment.text.from, segment.text.to - segment.text.from), u"two"_s);
    // The end tag's edit comes first, so the begin tag's units still hold when it is made.
    const QList<TagEdit> removal = tagRemoval(segment);
    ASSERT_EQ(removal.size(), 2);
    EXPECT_GT(removal[0].from, removal[1].from);
    EXPECT_EQ(editedText(text, removal), u"one two three"_s);
}

TEST(SegmentEdits, PositionsAfterTheTagsAreTakenOut) {
    // "ab<A>cd</A>ef": the begin tag at [2, 5), the text [5, 7), the end tag [7, 11).
    const SegmentSpan segment{{2, 11}, {5, 7}, true};
    const std::pair<qsizetype, qsizetype> moves[] = {
        {0, 0},  {2, 2},  // before the segment: unmoved
        {3, 2},  {5, 2},  // inside the begin tag or right after it: where it was
        {6, 3},  {7, 4},  // the text: by the begin tag's length
        {9, 4},  {11, 4}, // inside the end tag or right after it: the text's end
        {12, 5},          // after the segment: by both tags' lengths
    };
    for (const auto& [before, after] : moves)
        EXPECT_EQ(afterTagRemoval(segment, before), after) << "from " << before;
}

TEST(SegmentEdits, EditedTextMakesEditsLastPlaceFirst) {
    // Each edit's units are those the later ones left; replacing, inserting and removing.
    const QList<TagEdit> edits = {{8, 9, u"Z"_s}, {4, 4, u"<B>"_s}, {0, 2, QString()}};
    EXPECT_EQ(editedText(u"abcdefghij"_s, edits), u"cd<B>efghZj"_s);
    EXPECT_EQ(editedText(u"abc"_s, {}), u"abc"_s);
}

} // namespace
