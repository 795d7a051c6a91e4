#include "text/literalfinder.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

std::vector<QStringView> views(const QStringList& literals) {
    return {literals.begin(), literals.end()};
}

using Occurrences = std::vector<std::pair<qsizetype, qsizetype>>; // place, literal's number

// Every occurrence found by comparing each literal at each place: places in order, the
// longest first, a literal given again found under its first number.
Occurrences naive(const QStringList& literals, QStringView text) {
    Occurrences found;
    for (qsizetype at = 0; at < text.size(); ++at) {
        Occurrences here;
        for (qsizetype n = 0; n < literals.size(); ++n) {
            if (!literals[n].isEmpty() && literals.indexOf(literals[n]) == n &&
                text.sliced(at).startsWith(literals[n]))
                here.push_back({at, n});
        }
        std::stable_sort(here.begin(), here.end(), [&](const auto& a, const auto& b) {
            return literals[a.second].size() > literals[b.second].size();
        });
        found.insert(found.end(), here.begin(), here.end());
    }
    return found;
}

struct Case {
    const char* name;
    QStringList literals;
    QString text;
};

class LiteralFinderTest : public testing::TestWithParam<Case> {};

TEST_P(LiteralFinderTest, FindsWhatComparingEveryLiteralEverywhereFinds) {
    const Case& c = GetParam();
    const LiteralFinder finder(views(c.literals));
    Occurrences found;
    finder.forEachOccurrence(c.text, [&found, &c](qsizetype at, qsizetype number) {
        // Numbers count the literals kept: map back to the list given.
        qsizetype kept = -1;
        for (qsizetype n = 0; n < c.literals.size(); ++n) {
            if (!c.literals[n].isEmpty() && c.literals.indexOf(c.literals[n]) == n &&
                ++kept == number) {
                found.push_back({at, n});
                return;
            }
        }
        ADD_FAILURE() << "no literal numbered " << number;
    });
    EXPECT_EQ(found, naive(c.literals, c.text));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LiteralFinderTest,
    testing::Values(
        // One first unit: the vectorised search; tags that overlap and one inside another.
        Case{"SharedFirstUnit", {u"<A>"_s, u"</A>"_s, u"<AB>"_s, u"<A"_s}, u"x<A><AB></A><A"_s},
        // Literals that start differently, each place tried in turn.
        Case{"SeveralFirstUnits", {u"[b]"_s, u"<a>"_s, u"b]"_s}, u"[b]<a>b]][b"_s},
        // A literal given twice keeps its first number; an empty one is none.
        Case{"RepeatedAndEmpty", {u"<x>"_s, QString(), u"<x>"_s, u"<y>"_s}, u"<x><y><x>"_s},
        // Overlapping occurrences of one literal, and one cut off by the text's end.
        Case{"OverlapsAndEnd", {u"aa"_s, u"aaa"_s}, u"aaaa"_s},
        // Units past Latin-1 and a surrogate pair as the first unit.
        Case{"WideUnits", {u"\u00ABq\u00BB"_s, u"\U0001F600!"_s}, u"\U0001F600!\u00ABq\u00BBz"_s},
        Case{"Nothing", {}, u"<A>"_s}),
    [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

TEST(LiteralFinder, LongestAtAndNextCandidate) {
    const QStringList literals = {u"<A"_s, u"<A>"_s, u"#"_s};
    const LiteralFinder finder(views(literals));
    const QString text = u"ab<A>c#<"_s;
    EXPECT_EQ(finder.nextCandidate(text, 0), 2);
    EXPECT_EQ(finder.nextCandidate(text, 3), 6);
    EXPECT_EQ(finder.nextCandidate(text, 8), 8);                   // none: the text's end
    EXPECT_EQ(finder.longestAt(text, 2), 1);                       // "<A>", not "<A"
    EXPECT_EQ(finder.longestAt(QStringView(text).first(4), 2), 0); // "<A>" does not fit
    EXPECT_EQ(finder.longestAt(text, 7), -1);
    EXPECT_EQ(finder.numberOf(u"#"), 2);
    EXPECT_EQ(finder.numberOf(u"<"), -1);
}

} // namespace
