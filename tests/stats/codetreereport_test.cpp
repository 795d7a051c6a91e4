/*
 * Checks how codes that name a parent are laid out as a tree, first as the rows of codeTreeRows
 * and then as the page of writeCodeTreeReport. Both tests count the same text with
 * ComputeStatistics over the same tag list, so the totals on the page are those of the rows.
 */
#include "stats/codetreereport.h"

#include <QBuffer>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// `parent` refers to another code's Name, not its tag; left empty, the code stands at the top
// level.
TTagInfo code(const QString& name, const QString& parent, const QString& abbr) {
    TTagInfo tag;
    tag.Name = name;
    tag.Parent = parent;
    tag.Abbr = abbr;
    tag.BeginTag = u"<"_s + abbr + u">"_s;
    tag.EndTag = u"</"_s + abbr + u">"_s;
    return tag;
}

// In kTags it lies between Mother and Grandma, where it must neither give a row nor cut Grandma
// off from her parent.
TTagInfo separator() {
    TTagInfo tag;
    tag.Name = u"-"_s;
    return tag;
}

// Family has Mother (with Grandma below) and Father; Work names a parent further down the
// list than itself (Topics); Lonely has none.
const TTagArray kTags{
    code(u"Work"_s, u"Topics"_s, u"W"_s),    code(u"Family"_s, {}, u"F"_s),
    code(u"Mother"_s, u"Family"_s, u"M"_s),  separator(),
    code(u"Grandma"_s, u"Mother"_s, u"G"_s), code(u"Father"_s, u"Family"_s, u"D"_s),
    code(u"Topics"_s, {}, u"T"_s),           code(u"Lonely <1>"_s, {}, u"L"_s)};

TStatArray statsOf(const QString& text) {
    TStatArray stats;
    ComputeStatistics(kTags, {text}, stats);
    return stats;
}

const QString kText = u"<F>us</F> <M>mum</M> <M>ma</M> <G>gran</G> <D>dad</D> <W>job</W> "
                      u"<T>all</T> <L>one</L>"_s;

TEST(CodeTreeReport, RowsInTreeOrderWithTheSubCodesAddedApart) {
    const TStatArray stats = statsOf(kText);
    QStringList rows;
    // Flattens each row to "name/depth own total". The total is -1 for a code without sub-codes,
    // which keeps that apart from a real sum. Work comes first in the list but moves below Topics,
    // whose total is 1 + 1 = 2.
    for (const CodeTreeRow& row : codeTreeRows(kTags, stats))
        rows.append(u"%1/%2 %3 %4"_s.arg(row.stats->CodeName)
                        .arg(row.depth)
                        .arg(row.stats->Frequency)
                        .arg(row.withSubCodes));
    // Family's own 1, Mother's 2 with Grandma's 1, Father's 1: 5; its own count stays 1.
    EXPECT_EQ(rows, QStringList({u"Family/0 1 5"_s, u"Mother/1 2 3"_s, u"Grandma/2 1 -1"_s,
                                 u"Father/1 1 -1"_s, u"Topics/0 1 2"_s, u"Work/1 1 -1"_s,
                                 u"Lonely <1>/0 1 -1"_s}));
}

TEST(CodeTreeReport, PageIndentsEachCodeUnderItsParentAndEscapesNames) {
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    writeCodeTreeReport(out, kTags, statsOf(kText), u"Tree & more"_s, u"Counted in a&b.txt"_s);
    const QString page = QString::fromUtf8(out.data());
    EXPECT_TRUE(page.contains(u"</h1>\n<p class=\"scope\">Counted in a&amp;b.txt</p>\n<table>"_s));
    EXPECT_TRUE(page.contains(u"<title>Tree &amp; more</title>"_s));
    EXPECT_TRUE(page.contains(u"<th class=\"s\">Segments with its sub-codes</th>"_s));
    const qsizetype family = page.indexOf(u">Family</td>"_s);
    // Searched without a leading ">", because an indented name follows the branch mark inside its
    // cell.
    const qsizetype grandma = page.indexOf(u"Grandma</td>"_s);
    // indexOf gives -1 for a missing name, so this must hold before the order of the two means
    // anything.
    ASSERT_GT(family, 0);
    EXPECT_GT(grandma, family);
    EXPECT_TRUE(page.contains(u"padding-left: 3.6em\"><span class=\"d\">\u2514</span> Grandma"_s));
    EXPECT_TRUE(page.contains(u"Lonely &lt;1&gt;</td>"_s));
    // Family's total, from the same counts as in the test above.
    EXPECT_TRUE(page.contains(u"<td class=\"s\">5</td>"_s));
    EXPECT_TRUE(page.contains(u"&lt;M&gt;...&lt;/M&gt;"_s));
}

} // namespace
