/*
 * Applies the code list editor's changes to a code list file while remembering which begin and end
 * tags the document last used. m_usedTags runs parallel to m_file: each insertion, removal and
 * move is made in both, so an index means the same entry in either. Nesting and depths come from
 * the parent names, as codetree resolves them. Saving compares the remembered tags with the
 * present ones, reports the differences and remembers the present ones from then on.
 */
#include "codelist/editedcodelist.h"

#include "codelist/codepalette.h"
#include "codelist/codetree.h"
#include "codelist/newcode.h"

using namespace Qt::StringLiterals;

namespace {

// Both tags must match what addCode would make of `abbr`, so one tag typed by hand is enough to
// stop both from following.
bool tagsMadeOf(const TTagInfo& tag, const QString& abbr) {
    const NewCodeTags made = newCodeTags(abbr, TagLetters::Upper);
    return tag.BeginTag == made.begin && tag.EndTag == made.end;
}

} // namespace

EditedCodeList::EditedCodeList(CodeListFile file) : m_file(std::move(file)) {
    // Read from m_file, since `file` has been moved from by now.
    for (qsizetype i = 0; i < m_file.size(); ++i)
        m_usedTags.append(UsedTags{m_file.tag(i).BeginTag, m_file.tag(i).EndTag});
}

void EditedCodeList::addCode(qsizetype at) {
    // One match of either kind rules a number out: with an entry named "Code 1" and another
    // abbreviated "C2", the new code is number 3.
    const auto taken = [this](const QString& name, const QString& abbr) {
        for (qsizetype i = 0; i < m_file.size(); ++i) {
            if (m_file.tag(i).Name == name || m_file.tag(i).Abbr == abbr)
                return true;
        }
        return false;
    };
    int number = 1;
    while (taken(u"Code %1"_s.arg(number), u"C%1"_s.arg(number)))
        ++number;
    TTagInfo tag;
    tag.Name = u"Code %1"_s.arg(number);
    tag.Abbr = u"C%1"_s.arg(number);
    const NewCodeTags tags = newCodeTags(tag.Abbr, TagLetters::Upper);
    tag.BeginTag = tags.begin;
    tag.EndTag = tags.end;
    tag.Color = numberedCodeColour(number);
    tag.ColorText = tag.Color.rrggbb();
    // New codes read every script; lists written before the switch keep their matching.
    tag.RegExprUnicode = u"true"_s;
    m_file.insert(at, tag);
    // No remembered tags: the document cannot have used this entry yet, so saving reports no
    // change for it.
    m_usedTags.insert(at, std::nullopt);
}

void EditedCodeList::addSeparator(qsizetype at) {
    TTagInfo tag;
    tag.Name = u"-"_s;
    m_file.insert(at, tag);
    m_usedTags.insert(at, std::nullopt);
}

void EditedCodeList::remove(qsizetype i) {
    if (i < 0 || i >= m_file.size())
        return;
    m_file.remove(i);
    m_usedTags.removeAt(i);
}

bool EditedCodeList::move(qsizetype from, qsizetype to) {
    if (from == to || from < 0 || to < 0 || from >= m_file.size() || to >= m_file.size())
        return false;
    moveEntry(from, to);
    return true;
}

void EditedCodeList::moveEntry(qsizetype from, qsizetype to) {
    m_file.move(from, to);
    m_usedTags.move(from, to);
}

TTagInfo EditedCodeList::edit(qsizetype i, TTagInfo tag) {
    const TTagInfo before = m_file.tag(i);
    // A new code's tags follow its abbreviation until they are typed in themselves.
    const bool tagsFollow = !m_file.readTag(i) && tagsMadeOf(before, before.Abbr);
    // A tag changed in this same edit keeps both tags as they were given.
    if (tagsFollow && tag.Abbr != before.Abbr && tag.BeginTag == before.BeginTag &&
        tag.EndTag == before.EndTag) {
        const NewCodeTags made = newCodeTags(tag.Abbr, TagLetters::Upper);
        tag.BeginTag = made.begin;
        tag.EndTag = made.end;
    }
    m_file.setTag(i, tag);
    return tag;
}

std::optional<qsizetype> EditedCodeList::nest(qsizetype from, qsizetype onto) {
    const qsizetype size = m_file.size();
    if (from < 0 || onto < 0 || from >= size || onto >= size || from == onto ||
        m_file.tag(from).isSeparator() || !takesSubCodes(onto))
        return std::nullopt;
    // The entry goes with the codes shown under it, to the end of those shown under `onto`.
    const QList<int> depth = listDepths(m_file.tags());
    // The index just past the entries shown under `at`: with depths 0, 1, 2, 1, 0 the block of
    // entry 1 ends at 3.
    const auto blockEnd = [&depth, size](qsizetype at) {
        qsizetype end = at + 1;
        while (end < size && depth[end] > depth[at])
            ++end;
        return end;
    };
    const qsizetype end = blockEnd(from);
    if (onto > from && onto < end)
        return std::nullopt; // under one of its own sub-codes: a loop
    const qsizetype count = end - from;
    const qsizetype ontoEnd = blockEnd(onto);
    // The parent is set before the moves, while `from` is still the entry's index.
    TTagInfo tag = m_file.tag(from);
    tag.Parent = m_file.tag(onto).Name;
    m_file.setTag(from, tag);
    // This includes an entry already inside the block of `onto`. Each move to ontoEnd - 1 brings
    // the next entry of the block to `from`, so the same two indices serve `count` times and the
    // block keeps its order.
    if (ontoEnd > from) {
        // Behind the block: each of its entries in turn goes to just before `ontoEnd`.
        for (qsizetype k = 0; k < count; ++k)
            moveEntry(from, ontoEnd - 1);
        return ontoEnd - count;
    }
    // Moving up, an entry taken out is put back further up, so the next one still stands at from +
    // k: with from 3, count 2 and ontoEnd 1 the moves are 3 to 1 and 4 to 2.
    for (qsizetype k = 0; k < count; ++k)
        moveEntry(from + k, ontoEnd + k);
    return ontoEnd;
}

bool EditedCodeList::takesSubCodes(qsizetype i) const {
    return i >= 0 && i < m_file.size() && !m_file.tag(i).isSeparator() &&
           !m_file.tag(i).Name.isEmpty();
}

std::optional<QString> EditedCodeList::indentedParent(qsizetype i, bool in) const {
    if (i < 0 || i >= m_file.size() || m_file.tag(i).isSeparator())
        return std::nullopt;
    if (in) {
        // Under its sibling above: the nearest code above with the same parent.
        const QString siblings = m_file.tag(i).Parent;
        // Parents are compared as written, so codes with an empty Parent are siblings of one
        // another.
        for (qsizetype above = i - 1; above >= 0; --above) {
            const TTagInfo& candidate = m_file.tag(above);
            if (!candidate.isSeparator() && !candidate.Name.isEmpty() &&
                candidate.Parent == siblings)
                return candidate.Name;
        }
        return std::nullopt;
    }
    // Up one level: its parent's parent, or the top.
    const QString current = m_file.tag(i).Parent;
    // The first entry of that name counts, as in codeParents. A parent name that no entry has
    // falls through to the empty text, so the code goes to the top.
    for (qsizetype j = 0; j < m_file.size(); ++j) {
        if (m_file.tag(j).Name == current)
            return m_file.tag(j).Parent;
    }
    return QString();
}

QList<int> EditedCodeList::treeDepths() const {
    QList<int> depths(m_file.size(), 0);
    // The entries arrive in tree order; each depth is put back at its entry's list index.
    for (const CodeTreeEntry& entry : codeTreeOrder(m_file.tags()))
        depths[entry.entry] = entry.depth;
    return depths;
}

QList<UsedTagChange> EditedCodeList::markSaved() {
    QList<UsedTagChange> changes;
    for (qsizetype i = 0; i < m_file.size(); ++i) {
        const TTagInfo& tag = m_file.tag(i);
        if (const std::optional<UsedTags>& used = m_usedTags[i]) {
            if (used->begin != tag.BeginTag)
                changes.append({used->begin, tag.BeginTag});
            if (used->end != tag.EndTag)
                changes.append({used->end, tag.EndTag});
        }
        // Remembered for new entries too, so that their later renames are reported and a second
        // call without edits returns nothing.
        m_usedTags[i] = UsedTags{tag.BeginTag, tag.EndTag};
    }
    m_file.markSaved();
    return changes;
}
