#pragma once

#include "codelist/codelistfile.h"

#include <QList>
#include <QString>

#include <optional>

// A tag the document used that a saved list has changed: `from` is to become `to`.
struct UsedTagChange {
    QString from;
    QString to;
};

// A code list as the code list editor changes it: the file, and for each entry the begin and
// end tags the document last saw (none for an entry added since), which follow the entry
// through every move so that saving can tell which tags were renamed. Indices are entries of
// the file, in file order.
class EditedCodeList {
public:
    // Edits `file`; the document is taken to use the tags of every entry it has.
    explicit EditedCodeList(CodeListFile file);

    const CodeListFile& file() const { return m_file; }
    qsizetype size() const { return m_file.size(); }
    const TTagInfo& tag(qsizetype i) const { return m_file.tag(i); }

    // Inserts before entry `at` (at == size() appends) a new code named "Code N" with
    // abbreviation "CN", N the first number no entry's name or abbreviation uses, its tags made
    // of the abbreviation upper-cased, the editor's colour for N, and matching for every script.
    void addCode(qsizetype at);

    // Inserts a separator before entry `at` (at == size() appends).
    void addSeparator(qsizetype at);

    // Removes entry `i`; nothing when there is none.
    void remove(qsizetype i);

    // Moves entry `from` so that it becomes entry `to`; false, and nothing changes, when
    // either is out of range or they are the same.
    bool move(qsizetype from, qsizetype to);

    // Changes entry `i` to `tag` (see CodeListFile::setTag) and returns the tag it stored: a
    // code added in the editor whose tags are still those made of its abbreviation takes the
    // tags of its new abbreviation, unless `tag` changes the tags themselves.
    TTagInfo edit(qsizetype i, TTagInfo tag);

    // Whether entry `i` takes other entries nested under it: a code with a name.
    bool takesSubCodes(qsizetype i) const;

    // Makes entry `from`, with the codes shown under it, a sub-code of entry `onto`, placed
    // after the codes shown under that one. Returns where entry `from` went, or nothing when
    // nothing changed: either is out of range, they are the same, `from` is a separator,
    // `onto` takes no sub-codes, or `onto` is shown under `from` (a loop).
    std::optional<qsizetype> nest(qsizetype from, qsizetype onto);

    // The parent code `i` takes to be indented (`in`: under the nearest code above it with the
    // same parent) or outdented (its parent's parent, empty for the top); nothing for a
    // separator, an entry out of range, or an indent with no such code above.
    std::optional<QString> indentedParent(qsizetype i, bool in) const;

    // How many parents each entry is shown under, in tree order.
    QList<int> treeDepths() const;

    // Marks the list saved and the document as using every entry's tags from now on; returns
    // the begin and end tags changed since it last used them, in file order, begin before end.
    QList<UsedTagChange> markSaved();

private:
    // Begin and end tag as the document last saw them.
    struct UsedTags {
        QString begin;
        QString end;
    };

    void moveEntry(qsizetype from, qsizetype to);

    CodeListFile m_file;
    QList<std::optional<UsedTags>> m_usedTags;
};
