#pragma once

#include "codelist/taginfo.h"

#include <QList>

// The tree the parent keys of a code list make. A code names its parent by the parent's name
// (the first code of that name); one whose parent is no code of the list, or whose parents
// lead back to it, stands at the top. Separators and nameless entries stand at the top too.
// A code below more than kMaxCodeDepth parents stands at that depth, under its ancestor one
// level up: nothing that shows or writes the tree grows with the depth of a chain.

// The most parents a code can have.
inline constexpr int kMaxCodeDepth = 64;

// Why a code that names a parent stands at the top all the same.
enum class ParentFault {
    None,
    Missing, // no code of the list has that name
    Loop,    // its parents lead back to it (it may name itself)
    TooDeep, // it stands under more than kMaxCodeDepth parents: it is put one level up
};

// The parent of each entry of `tags`: its index, or -1 for one at the top; for one that is
// TooDeep, the ancestor with kMaxCodeDepth - 1 parents it is put under.
struct CodeParent {
    qsizetype parent = -1;
    ParentFault fault = ParentFault::None;
};
QList<CodeParent> codeParents(const TTagArray& tags);

// One entry in tree order: its index in `tags` and how many parents it has.
struct CodeTreeEntry {
    qsizetype entry = 0;
    int depth = 0;
};

// Every entry of `tags` once, parents before their children and each code's children right
// after it (and after theirs), siblings in list order. A list without parents keeps its order.
QList<CodeTreeEntry> codeTreeOrder(const TTagArray& tags);

// How deep each entry of `tags` can be shown where it stands in list order: its number of
// parents where it follows its parent (or the parent's other descendants) without another
// entry between, else 0, as for one whose parent comes later or further up. A list in tree
// order shows every code at its depth.
QList<int> listDepths(const TTagArray& tags);
