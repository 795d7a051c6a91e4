#include "regex/regexengine.h"
#include "segments/textrange.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// "a", a surrogate pair, a lone high half, "b", a lone low half: five code points in six units.
const QString kMixed = u"a\U0001F600"_s + QChar(0xD800) + u'b' + QChar(0xDC00);

TEST(TextRange, CodePointsCountAPairOnceAndALoneHalfOnce) {
    EXPECT_EQ(codePointCount(kMixed), 5);
    EXPECT_EQ(codePointCount(QStringView(kMixed).first(2)), 2); // half a pair is a code point
    EXPECT_EQ(codePointCount(u""), 0);
}

TEST(TextRange, CodePointsMapToTheUnitsTheyBeginAt) {
    EXPECT_EQ(utf16Offsets(kMixed, {0, 1, 2, 3, 4, 5, 9}),
              (std::vector<qsizetype>{0, 1, 3, 4, 5, 6, 6}));
    // A pair cut by the text's end counts as one unit.
    EXPECT_EQ(utf16Offsets(QStringView(kMixed).first(2), {1, 2}), (std::vector<qsizetype>{1, 2}));
}

TEST(TextRange, AMatchOfTheEngineAsARangeFromZero) {
    RegexEngine engine;
    engine.setExpression(u"b(c)"_s);
    ASSERT_TRUE(engine.exec(u"abcd"_s));
    EXPECT_EQ(matchRange(engine), (TextRange{1, 3}));
    EXPECT_EQ(matchRange(engine, 1), (TextRange{2, 3}));
}

} // namespace
