/*
 * Checks newCodeTags, which puts an abbreviation between angle brackets as a begin and an end tag,
 * and numberedCodeColour, which picks a colour by number.
 */
#include "codelist/codepalette.h"
#include "codelist/newcode.h"
#include "tests/testutil.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Upper case may be longer than the abbreviation: one sharp s becomes SS. An empty abbreviation is
// not refused and gives brackets with no letters in them.
TEST(NewCodeTags, AreTheAbbreviationInAngleBracketsItsLettersAsAsked) {
    const struct {
        QString abbr;
        QString upper;
        QString asWritten;
    } cases[] = {
        {u"Fam"_s, u"FAM"_s, u"Fam"_s},
        {u"C1"_s, u"C1"_s, u"C1"_s},
        {u"\u00FCber"_s, u"\u00DCBER"_s, u"\u00FCber"_s},
        {u"\u00DF"_s, u"SS"_s, u"\u00DF"_s}, // the editor's upper case is the full one
        {u""_s, u""_s, u""_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.abbr.toStdString());
        const NewCodeTags upper = newCodeTags(c.abbr, TagLetters::Upper);
        EXPECT_EQ(upper.begin, u'<' + c.upper + u'>');
        EXPECT_EQ(upper.end, u"</"_s + c.upper + u'>');
        const NewCodeTags asWritten = newCodeTags(c.abbr, TagLetters::AsWritten);
        EXPECT_EQ(asWritten.begin, u'<' + c.asWritten + u'>');
        EXPECT_EQ(asWritten.end, u"</"_s + c.asWritten + u'>');
    }
}

TEST(NumberedCodeColour, GoesThroughTheEditorsTenColoursInTurn) {
    const QStringList expected{u"E6194B"_s, u"3CB44B"_s, u"4363D8"_s, u"F58231"_s,
                               u"911EB4"_s, u"42D4F4"_s, u"F032E6"_s, u"9A6324"_s,
                               u"469990"_s, u"808000"_s, u"E6194B"_s, u"3CB44B"_s};
    QStringList colours;
    // Numbers start at 1. Going on to 12 shows the wrap: 11 and 12 give the colours of 1 and 2
    // again.
    for (int number = 1; number <= 12; ++number)
        colours.append(numberedCodeColour(number).rrggbb());
    EXPECT_EQ(colours, expected);
}

} // namespace
