// Find in Project over one document's text: plain text and the code lists' dialect, lines
// counted as the editor counts them (CR LF one break), the context kept to the hit's line.
#include "project/projectsearch.h"
#include "text/apperror.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Writes one row per hit as "line:start [before|match|after]", the line counted from 1 and the
// start from 0 over the whole text. The three context strings go into a single arg() call, so a
// "%1" inside one of them is not taken for a placeholder.
QStringList shown(const QList<SearchHit>& hits) {
    QStringList rows;
    for (const SearchHit& hit : hits)
        rows.append(u"%1:%2 [%3|%4|%5]"_s.arg(hit.line).arg(hit.start).arg(hit.before, hit.match,
                                                                           hit.after));
    return rows;
}

TEST(SearchText, FindsEveryHitWithItsLineAndContext) {
    const QString text = u"one Rent\r\ntwo rent\rthree\nfour <H>RENT</H>"_s;
    const struct {
        const char* name;
        SearchQuery query;
        QStringList expected;
    } cases[] = {
        {"plain, any case",
         {u"rent"_s, false, false},
         {u"1:4 [one |Rent|]"_s, u"2:14 [two |rent|]"_s, u"4:33 [four <H>|RENT|</H>]"_s}},
        {"plain, case", {u"rent"_s, false, true}, {u"2:14 [two |rent|]"_s}},
        {"expression", {u"<H>.*?</H>"_s, true, false}, {u"4:30 [four |<H>RENT</H>|]"_s}},
        {"expression, case folds ASCII",
         {u"r[e]nt"_s, true, false},
         {u"1:4 [one |Rent|]"_s, u"2:14 [two |rent|]"_s, u"4:33 [four <H>|RENT|</H>]"_s}},
        {"empty matches are no hits", {u"x*"_s, true, false}, {}},
        {"empty query", {QString(), false, false}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(shown(searchText(text, c.query)), c.expected);
    }
}

TEST(SearchText, TheLimitAndAMalformedExpression) {
    EXPECT_EQ(searchText(u"aaaa"_s, {u"a"_s, false, false}, 3).size(), 3);
    // Whether places were left out: exactly the limit is no cut; one more is; an empty match
    // past the limit is no place.
    const struct {
        QString text;
        SearchQuery query;
        bool cut;
    } cases[] = {
        {u"aaa"_s, {u"a"_s, false, false}, false},     {u"aaaa"_s, {u"a"_s, false, false}, true},
        {u"aaa"_s, {u"a"_s, true, false}, false},      {u"aaaa"_s, {u"a"_s, true, false}, true},
        {u"a a a b"_s, {u"a*"_s, true, false}, false}, {u"AAAa"_s, {u"a"_s, false, true}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString() + " " + c.query.text.toStdString());
        // Starts as the wrong answer, so a search that leaves the flag unwritten fails the check
        // below.
        bool cut = !c.cut;
        // count() is case-sensitive here, so "AAAa" under its case-sensitive query expects one
        // hit.
        EXPECT_EQ(searchText(c.text, c.query, 3, &cut).size(),
                  std::min<qsizetype>(c.text.count(u'a'), 3));
        EXPECT_EQ(cut, c.cut);
    }
    // An empty query simply finds nothing; a malformed expression raises instead.
    EXPECT_THROW(searchText(u"text"_s, {u"(unclosed"_s, true, false}), AppError);
}

TEST(SearchText, TheSummarySaysWhereTheListIsCut) {
    EXPECT_EQ(searchSummary(1, {}), u"1 place found"_s);
    EXPECT_EQ(searchSummary(20000, {}), u"20000 places found"_s);
    // Each cut document adds one to the count, as at least one more place is known to be in it:
    // 10002 with one cut gives 10003.
    EXPECT_EQ(
        searchSummary(10002, {u"a.txt"_s}),
        u"At least 10003 places found; only the first 10000 in \u201Ca.txt\u201D are listed"_s);
    // A name is no template: "%1" in it stays.
    EXPECT_EQ(searchSummary(20000, {u"%1.txt"_s, u"b.txt"_s}, 10000),
              u"At least 20002 places found; only the first 10000 in each of 2 documents are "
              u"listed (\u201C%1.txt\u201D, \u201Cb.txt\u201D)"_s);
    // Of a hundred names three are written out and an ellipsis stands for the rest; the total is
    // 1000000 + 100.
    QStringList hundred;
    for (int i = 0; i < 100; ++i)
        hundred.append(u"d%1.txt"_s.arg(i));
    EXPECT_EQ(searchSummary(1000000, hundred),
              u"At least 1000100 places found; only the first 10000 in each of 100 documents are "
              u"listed (\u201Cd0.txt\u201D, \u201Cd1.txt\u201D, \u201Cd2.txt\u201D, \u2026)"_s);
}

} // namespace
