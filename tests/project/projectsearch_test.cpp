// Find in Project over one document's text: plain text and the code lists' dialect, lines
// counted as the editor counts them (CR LF one break), the context kept to the hit's line.
#include "project/projectsearch.h"
#include "text/apperror.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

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
    EXPECT_THROW(searchText(u"text"_s, {u"(unclosed"_s, true, false}), AppError);
}

} // namespace
