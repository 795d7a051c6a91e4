/*
 * Checks how a flat code list, in which a code names its parent, becomes a tree. codeParents
 * resolves the names to list indexes or a fault, codeTreeOrder gives the order with parents first,
 * and listDepths gives the indents when the list order is kept. listOf and treeOf translate
 * between short texts and these types, so a case reads as a list and its expected tree. The last
 * tests cover very long chains and the depth cap kMaxCodeDepth.
 */
#include "codelist/codetree.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// A table from "NAME" or "NAME>PARENT" texts; "-" is a separator.
TTagArray listOf(const QStringList& entries) {
    TTagArray tags;
    for (const QString& entry : entries) {
        TTagInfo& tag = tags.emplace_back();
        // "X>Y" gives name X and parent Y. Without a '>' the second section is empty, which makes
        // a top code.
        tag.Name = entry.section(u'>', 0, 0);
        tag.Parent = entry.section(u'>', 1);
    }
    return tags;
}

// The tree order as "NAME/DEPTH" texts.
QStringList treeOf(const TTagArray& tags) {
    QStringList tree;
    // CodeTreeEntry holds an index into tags, not a copy of the code, so the name is looked up
    // there.
    for (const CodeTreeEntry& entry : codeTreeOrder(tags))
        tree.append(tags[entry.entry].Name + u'/' + QString::number(entry.depth));
    return tree;
}

// Siblings are not sorted by name: A2 comes before A1 in the second case because the list has it
// first.
TEST(CodeTree, OrdersParentsBeforeChildrenAndSiblingsInListOrder) {
    const struct {
        const char* name;
        QStringList list;
        QStringList tree;
    } cases[] = {
        {"flat list with separators keeps its order",
         {u"A"_s, u"-"_s, u"B"_s, u""_s, u"C"_s},
         {u"A/0"_s, u"-/0"_s, u"B/0"_s, u"/0"_s, u"C/0"_s}},
        {"children follow their parent, in list order",
         {u"A"_s, u"B"_s, u"A2>A"_s, u"B1>B"_s, u"A1>A"_s},
         {u"A/0"_s, u"A2/1"_s, u"A1/1"_s, u"B/0"_s, u"B1/1"_s}},
        {"a parent later in the list, and grandchildren",
         {u"X>Y"_s, u"-"_s, u"Z>X"_s, u"Y"_s},
         {u"-/0"_s, u"Y/0"_s, u"X/1"_s, u"Z/2"_s}},
        {"missing parent and loops stand at the top, codes below a loop stay below",
         {u"A>none"_s, u"B>C"_s, u"C>B"_s, u"D>B"_s, u"E>E"_s},
         {u"A/0"_s, u"B/0"_s, u"D/1"_s, u"C/0"_s, u"E/0"_s}},
        {"a name used twice is the first code's",
         {u"A"_s, u"A"_s, u"B>A"_s},
         {u"A/0"_s, u"B/1"_s, u"A/0"_s}},
        {"a separator is no parent", {u"-"_s, u"A>-"_s}, {u"-/0"_s, u"A/0"_s}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(treeOf(listOf(c.list)), c.tree);
    }
}

TEST(CodeTree, NamesWhyACodeStandsAtTheTop) {
    // B and C name each other, so both lose their parent. D only hangs below that loop and keeps
    // B, index 1, and F keeps D, index 3.
    const TTagArray tags = listOf({u"A>none"_s, u"B>C"_s, u"C>B"_s, u"D>B"_s, u"E>E"_s, u"F>D"_s});
    QStringList parents;
    for (const CodeParent& parent : codeParents(tags)) {
        const char* fault = parent.fault == ParentFault::None      ? ""
                            : parent.fault == ParentFault::Missing ? " missing"
                                                                   : " loop";
        parents.append(QString::number(parent.parent) + QString::fromLatin1(fault));
    }
    EXPECT_EQ(parents, QStringList({u"-1 missing"_s, u"-1 loop"_s, u"-1 loop"_s, u"1"_s,
                                    u"-1 loop"_s, u"3"_s}));
}

// The window shows the codes where the list has them, each under its parent where it can be.
TEST(CodeTree, ListDepthsIndentOnlyWhereTheParentIsJustAbove) {
    // A parent counts as just above when only codes shown under it stand between: A2 follows A1a
    // at depth 2 and still gets depth 1 under A. In "A, B, A1>A" the unrelated B breaks the group,
    // so A1 gets 0.
    const struct {
        const char* name;
        QStringList list;
        QList<int> depths;
    } cases[] = {
        {"flat", {u"A"_s, u"-"_s, u"B"_s}, {0, 0, 0}},
        {"tree order",
         {u"A"_s, u"A1>A"_s, u"A1a>A1"_s, u"A2>A"_s, u"B"_s, u"B1>B"_s},
         {0, 1, 2, 1, 0, 1}},
        {"a parent further down", {u"X>Y"_s, u"Y"_s, u"Z>Y"_s}, {0, 0, 1}},
        {"another code between a child and its parent", {u"A"_s, u"B"_s, u"A1>A"_s}, {0, 0, 0}},
        {"a separator ends the group", {u"A"_s, u"-"_s, u"A1>A"_s}, {0, 0, 0}},
        {"a loop stands at the top, a code below it under it",
         {u"A>B"_s, u"B>A"_s, u"C>B"_s},
         {0, 0, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(listDepths(listOf(c.list)), c.depths);
    }
}

TEST(CodeTree, LongChainsNeedNoDeepRecursion) {
    QStringList entries{u"C0"_s};
    // Each code is the child of the one before, so a walk that called itself once per level would
    // need 100,000 nested calls.
    for (int i = 1; i < 100'000; ++i)
        entries.append(u"C%1>C%2"_s.arg(i).arg(i - 1));
    const QList<CodeTreeEntry> order = codeTreeOrder(listOf(entries));
    ASSERT_EQ(order.size(), entries.size());
    EXPECT_EQ(order.last().entry, 99'999);
    // The depth stops at the cap although the chain goes on, and no entry is dropped.
    EXPECT_EQ(order.last().depth, kMaxCodeDepth);
}

// Below the deepest level a code stands one level up, under the ancestor there, and so do the
// codes below it; those above the cap keep their places.
TEST(CodeTree, CodesBelowTheDeepestLevelStandAtIt) {
    QStringList entries;
    // Code Ci stands at index i. The chain runs two codes past the cap, Side follows at
    // kMaxCodeDepth + 3, and Top is last.
    for (int i = 0; i <= kMaxCodeDepth + 2; ++i)
        entries.append(i == 0 ? u"C0"_s : u"C%1>C%2"_s.arg(i).arg(i - 1));
    // Side hangs from a code that is itself too deep, so it has to be lifted along with it.
    entries.append(u"Side>C%1"_s.arg(kMaxCodeDepth + 1));
    entries.append(u"Top"_s);
    const TTagArray tags = listOf(entries);
    const QList<CodeParent> parents = codeParents(tags);
    for (int i = 1; i <= kMaxCodeDepth; ++i) {
        EXPECT_EQ(parents[i].parent, i - 1) << i;
        EXPECT_EQ(parents[i].fault, ParentFault::None) << i;
    }
    for (const qsizetype deep : {kMaxCodeDepth + 1, kMaxCodeDepth + 2, kMaxCodeDepth + 3}) {
        // A parent at depth kMaxCodeDepth - 1 puts the code at exactly kMaxCodeDepth, so the codes
        // past the cap become siblings of the last one that fits.
        EXPECT_EQ(parents[deep].parent, kMaxCodeDepth - 1) << deep;
        EXPECT_EQ(parents[deep].fault, ParentFault::TooDeep) << deep;
    }
    const QStringList tree = treeOf(tags);
    ASSERT_EQ(tree.size(), entries.size());
    // The five entries from the cap on are the last fitting code, the three lifted ones in list
    // order, and Top, which is back at depth 0.
    EXPECT_EQ(tree.mid(kMaxCodeDepth, 5),
              QStringList({u"C%1/%2"_s.arg(kMaxCodeDepth).arg(kMaxCodeDepth),
                           u"C%1/%2"_s.arg(kMaxCodeDepth + 1).arg(kMaxCodeDepth),
                           u"C%1/%2"_s.arg(kMaxCodeDepth + 2).arg(kMaxCodeDepth),
                           u"Side/%1"_s.arg(kMaxCodeDepth), u"Top/0"_s}));
    // The list is already in tree order, so its indents reach the same cap as the tree.
    const QList<int> depths = listDepths(tags);
    EXPECT_EQ(*std::max_element(depths.cbegin(), depths.cend()), kMaxCodeDepth);
    EXPECT_EQ(depths[kMaxCodeDepth + 2], kMaxCodeDepth);
}

} // namespace
