#include "codelist/codetree.h"

#include <QHash>

namespace {

bool isCode(const TTagInfo& tag) {
    return !tag.Name.isEmpty() && !tag.isSeparator();
}

} // namespace

QList<CodeParent> codeParents(const TTagArray& tags) {
    QHash<QString, qsizetype> byName;
    byName.reserve(tags.size());
    for (qsizetype i = 0; i < tags.size(); ++i) {
        if (isCode(tags[i]) && !byName.contains(tags[i].Name))
            byName.insert(tags[i].Name, i);
    }
    QList<CodeParent> parents(tags.size());
    for (qsizetype i = 0; i < tags.size(); ++i) {
        if (!isCode(tags[i]) || tags[i].Parent.isEmpty())
            continue;
        const auto found = byName.constFind(tags[i].Parent);
        if (found == byName.cend())
            parents[i].fault = ParentFault::Missing;
        else
            parents[i].parent = *found;
    }
    // Each chain of parents is walked once: it ends at the top, at a code already walked, or
    // at one on the walk itself, where the codes from there on make a loop.
    enum State : char { Unseen, OnWalk, Done };
    QList<State> state(tags.size(), Unseen);
    QList<qsizetype> walk;
    for (qsizetype start = 0; start < tags.size(); ++start) {
        walk.clear();
        qsizetype at = start;
        while (at >= 0 && state[at] == Unseen) {
            state[at] = OnWalk;
            walk.append(at);
            at = parents[at].parent;
        }
        if (at >= 0 && state[at] == OnWalk) {
            for (qsizetype k = walk.indexOf(at); k < walk.size(); ++k)
                parents[walk[k]] = {-1, ParentFault::Loop};
        }
        for (const qsizetype walked : std::as_const(walk))
            state[walked] = Done;
    }
    // Walked from the top, parents first; `path` holds the codes above the current one.
    QList<QList<qsizetype>> children(tags.size());
    QList<qsizetype> stack;
    for (qsizetype i = tags.size() - 1; i >= 0; --i)
        (parents[i].parent < 0 ? stack : children[parents[i].parent]).append(i);
    QList<qsizetype> path;
    QList<int> depth(tags.size(), 0);
    while (!stack.isEmpty()) {
        const qsizetype at = stack.takeLast();
        int level = parents[at].parent < 0 ? 0 : depth[parents[at].parent] + 1;
        if (level > kMaxCodeDepth) {
            level = kMaxCodeDepth;
            parents[at] = {path[kMaxCodeDepth - 1], ParentFault::TooDeep};
        }
        depth[at] = level;
        path.resize(level);
        path.append(at);
        // Its children were gathered last first, so they come off the stack in list order.
        stack.append(children[at]);
    }
    return parents;
}

QList<CodeTreeEntry> codeTreeOrder(const TTagArray& tags) {
    const QList<CodeParent> parents = codeParents(tags);
    QList<QList<qsizetype>> children(tags.size());
    QList<qsizetype> top;
    for (qsizetype i = 0; i < tags.size(); ++i)
        (parents[i].parent < 0 ? top : children[parents[i].parent]).append(i);
    QList<CodeTreeEntry> order;
    order.reserve(tags.size());
    // A stack rather than recursion: a chain of thousands of codes is a valid list.
    QList<CodeTreeEntry> stack;
    for (auto it = top.crbegin(); it != top.crend(); ++it)
        stack.append({*it, 0});
    while (!stack.isEmpty()) {
        const CodeTreeEntry entry = stack.takeLast();
        order.append(entry);
        const QList<qsizetype>& below = children[entry.entry];
        for (auto it = below.crbegin(); it != below.crend(); ++it)
            stack.append({*it, entry.depth + 1});
    }
    return order;
}

QList<int> listDepths(const TTagArray& tags) {
    const QList<CodeParent> parents = codeParents(tags);
    QList<int> depths(tags.size(), 0);
    // The entries shown open above the current one: its parent must be among them.
    QList<qsizetype> open;
    for (qsizetype i = 0; i < tags.size(); ++i) {
        const qsizetype parent = parents[i].parent;
        while (!open.isEmpty() && open.back() != parent)
            open.removeLast();
        if (parent < 0 || open.isEmpty())
            open.clear();
        depths[i] = int(open.size());
        open.append(i);
    }
    return depths;
}
