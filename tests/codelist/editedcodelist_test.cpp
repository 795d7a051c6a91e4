/*
 * Checks the editing of a code list: adding, moving, nesting and renaming codes, and the tag
 * changes a save reports. Lists are read from bytes, so their entries start with tags that count
 * as used. markSaved compares those with the present tags, returns the differences and makes the
 * present tags the used ones. The nesting tests compare the whole list with the expected entries,
 * since a move takes the codes shown below along and changes a parent name.
 */
#include "codelist/codepalette.h"
#include "codelist/editedcodelist.h"
#include "tests/testutil.h"
#include "text/codepage.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Built on the first call and kept until the program ends, so a reference to it stays valid for as
// long as a list lives.
const NarrowCodePage& western() {
    static const NarrowCodePage page(u"windows-1252"_s);
    return page;
}

// A list read from a file of "NAME" or "NAME>PARENT" entries, "-" a separator; each code's
// tags are <NAME> and </NAME>.
EditedCodeList listOf(const QStringList& entries) {
    // The list goes through the file reader rather than addCode, because only codes read or saved
    // before have used tags, and because the file must start out unchanged.
    QByteArray bytes;
    for (const QString& entry : entries) {
        const QString name = entry.section(u'>', 0, 0);
        const QString parent = entry.section(u'>', 1);
        bytes += '[' + name.toLatin1() + "]\r\n";
        // A separator is a header without fields, so it gets no tags.
        if (name == u"-")
            continue;
        bytes += "begin=<" + name.toLatin1() + ">\r\nend=</" + name.toLatin1() + ">\r\n";
        if (!parent.isEmpty())
            bytes += "parent=" + parent.toLatin1() + "\r\n";
    }
    return EditedCodeList(CodeListFile::fromBytes(bytes, western()));
}

// The entries as "NAME" or "NAME>PARENT" texts again.
QStringList entriesOf(const EditedCodeList& list) {
    // Only name and parent are shown, so changed tags or colours don't disturb a comparison of the
    // order.
    QStringList entries;
    for (qsizetype i = 0; i < list.size(); ++i) {
        const TTagInfo& tag = list.tag(i);
        entries.append(tag.Parent.isEmpty() ? tag.Name : tag.Name + u'>' + tag.Parent);
    }
    return entries;
}

QStringList changesOf(const QList<UsedTagChange>& changes) {
    QStringList texts;
    for (const UsedTagChange& change : changes)
        texts.append(change.from + u"->"_s + change.to);
    return texts;
}

// Changes both tags and leaves the name alone, going through edit() as an editor would. The index
// is the present one, after any earlier move or delete.
void retag(EditedCodeList& list, qsizetype i, const QString& inner) {
    TTagInfo tag = list.tag(i);
    tag.BeginTag = u'<' + inner + u'>';
    tag.EndTag = u"</"_s + inner + u'>';
    list.edit(i, tag);
}

TEST(EditedCodeList, TagChangesFollowTheirEntryThroughDeletesAndMoves) {
    const struct {
        const char* name;
        QStringList list;
        std::function<void(EditedCodeList&)> edit;
        QStringList changes;
    } cases[] = {
        {"an entry deleted above takes its used tags along",
         {u"A"_s, u"B"_s, u"C"_s},
         [](EditedCodeList& list) {
             // B moves up to index 0, so its used tags must have moved with it; otherwise the
             // change would start from <A>.
             list.remove(0);
             retag(list, 0, u"B2"_s);
         },
         {u"<B>-><B2>"_s, u"</B>-></B2>"_s}},
        {"a deleted code's tags are no change, and the ones after it are unchanged",
         {u"A"_s, u"B"_s, u"C"_s},
         [](EditedCodeList& list) {
             retag(list, 1, u"B2"_s);
             list.remove(1);
         },
         {}},
        {"a code moved with the button or a drag keeps its used tags",
         {u"A"_s, u"B"_s, u"C"_s},
         [](EditedCodeList& list) {
             // The order is now B, C, A, so index 2 is A and index 0 is B. The changes are told in
             // list order, with B first although A was retagged first. A failed ASSERT leaves only
             // this lambda, not the whole test.
             ASSERT_TRUE(list.move(0, 2));
             retag(list, 2, u"A2"_s);
             retag(list, 0, u"B2"_s);
         },
         {u"<B>-><B2>"_s, u"</B>-></B2>"_s, u"<A>-><A2>"_s, u"</A>-></A2>"_s}},
        {"a code added has no used tags, whatever it is given",
         {u"A"_s},
         [](EditedCodeList& list) {
             list.addCode(0);
             retag(list, 0, u"NEW"_s);
             // The separator pushes the new code down to index 1, and it must still count as
             // having no used tags.
             list.addSeparator(0);
         },
         {}},
        {"a code nested elsewhere keeps its used tags",
         {u"A"_s, u"-"_s, u"B"_s, u"C"_s},
         [](EditedCodeList& list) {
             // A has no codes shown under it, so C lands directly after it, at index 1.
             ASSERT_EQ(list.nest(3, 0), 1);
             retag(list, 1, u"C2"_s);
         },
         {u"<C>-><C2>"_s, u"</C>-></C2>"_s}},
        {"only the end tag renamed",
         {u"A"_s},
         [](EditedCodeList& list) {
             TTagInfo tag = list.tag(0);
             // The begin tag is the same as before, so a single change is expected instead of a
             // pair.
             tag.EndTag = u"</X>"_s;
             list.edit(0, tag);
         },
         {u"</A>-></X>"_s}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EditedCodeList list = listOf(c.list);
        c.edit(list);
        EXPECT_EQ(changesOf(list.markSaved()), c.changes);
        // markSaved also clears the changed mark, whether or not it had tag changes to tell.
        EXPECT_FALSE(list.file().isChanged());
    }
}

TEST(EditedCodeList, SavingMakesTheTagsTheUsedOnes) {
    EditedCodeList list = listOf({u"A"_s});
    // This code gets the tags <C1> and </C1>. The first save doesn't report them, but makes them
    // the used tags that the third save starts from.
    list.addCode(1);
    retag(list, 0, u"A2"_s);
    EXPECT_EQ(changesOf(list.markSaved()), (QStringList{u"<A>-><A2>"_s, u"</A>-></A2>"_s}));
    EXPECT_EQ(changesOf(list.markSaved()), QStringList()) << "told once";
    // The code added before the save is in the document's list now: its renames count.
    retag(list, 1, u"B"_s);
    retag(list, 0, u"A3"_s);
    EXPECT_EQ(changesOf(list.markSaved()),
              (QStringList{u"<A2>-><A3>"_s, u"</A2>-></A3>"_s, u"<C1>-><B>"_s, u"</C1>-></B>"_s}));
}

TEST(EditedCodeList, MovesOutOfRangeChangeNothing) {
    EditedCodeList list = listOf({u"A"_s, u"B"_s});
    // With two entries the valid indexes are 0 and 1. Moving an entry to its own place is refused
    // as well, so that it doesn't mark the file as changed.
    for (const auto& [from, to] : {std::pair{0, 0}, {-1, 0}, {0, -1}, {0, 2}, {2, 1}, {1, 2}})
        EXPECT_FALSE(list.move(from, to)) << from << " to " << to;
    EXPECT_FALSE(list.file().isChanged());
    EXPECT_TRUE(list.move(1, 0));
    EXPECT_EQ(entriesOf(list), (QStringList{u"B"_s, u"A"_s}));
}

TEST(EditedCodeList, NestTakesTheCodesShownUnderTheEntryAlong) {
    const struct {
        const char* name;
        QStringList list;
        qsizetype from;
        qsizetype onto;
        // The new index of the moved code, counted after its block has left the old place, or
        // empty if the move is refused. In the second case A, A1 and A11 leave, B and B1 move up
        // to 0 and 1, and the block goes in at 2.
        std::optional<qsizetype> at;
        QStringList after;
    } cases[] = {
        {"onto a code above: after the codes shown under it",
         {u"A"_s, u"A1>A"_s, u"-"_s, u"B"_s},
         3,
         0,
         2,
         {u"A"_s, u"A1>A"_s, u"B>A"_s, u"-"_s}},
        {"onto a code below, with the moved code's children",
         {u"A"_s, u"A1>A"_s, u"A11>A1"_s, u"B"_s, u"B1>B"_s, u"C"_s},
         0,
         3,
         2,
         {u"B"_s, u"B1>B"_s, u"A>B"_s, u"A1>A"_s, u"A11>A1"_s, u"C"_s}},
        {"a child nested onto its own parent goes to the end of its siblings",
         {u"A"_s, u"A1>A"_s, u"A2>A"_s, u"B"_s},
         1,
         0,
         2,
         {u"A"_s, u"A2>A"_s, u"A1>A"_s, u"B"_s}},
        {"a sub-code moves up out of the block it was in",
         {u"A"_s, u"B"_s, u"B1>B"_s, u"B11>B1"_s},
         2,
         0,
         1,
         {u"A"_s, u"B1>A"_s, u"B11>B1"_s, u"B"_s}},
        {"onto the last entry", {u"A"_s, u"B"_s}, 0, 1, 1, {u"B"_s, u"A>B"_s}},
        {"onto one of its own sub-codes: a loop",
         {u"A"_s, u"A1>A"_s, u"A11>A1"_s},
         0,
         2,
         std::nullopt,
         {u"A"_s, u"A1>A"_s, u"A11>A1"_s}},
        {"onto a separator", {u"A"_s, u"-"_s}, 0, 1, std::nullopt, {u"A"_s, u"-"_s}},
        {"a separator", {u"-"_s, u"A"_s}, 0, 1, std::nullopt, {u"-"_s, u"A"_s}},
        {"onto a nameless entry", {u"A"_s, u""_s}, 0, 1, std::nullopt, {u"A"_s, u""_s}},
        {"onto itself", {u"A"_s, u"B"_s}, 1, 1, std::nullopt, {u"A"_s, u"B"_s}},
        {"out of range", {u"A"_s, u"B"_s}, 0, 2, std::nullopt, {u"A"_s, u"B"_s}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EditedCodeList list = listOf(c.list);
        EXPECT_EQ(list.nest(c.from, c.onto), c.at);
        // Only the moved code gets another parent. The codes taken along keep theirs, as B11 still
        // names B1 after B1 went under A.
        EXPECT_EQ(entriesOf(list), c.after);
        // A refused move must not leave the file marked as changed.
        EXPECT_EQ(list.file().isChanged(), c.at.has_value());
    }
}

TEST(EditedCodeList, NestTakesTheParentsNameAsItIsNow) {
    EditedCodeList list = listOf({u"A"_s, u"B"_s});
    TTagInfo renamed = list.tag(1);
    // Parents are stored by name, so nesting has to write the new name; with the old one A would
    // have no parent in the list and stand at the top.
    renamed.Name = u"Kin"_s;
    list.edit(1, renamed);
    ASSERT_EQ(list.nest(0, 1), 1);
    EXPECT_EQ(entriesOf(list), (QStringList{u"Kin"_s, u"A>Kin"_s}));
    EXPECT_EQ(list.treeDepths(), (QList<int>{0, 1}));
}

TEST(EditedCodeList, IndentGoesUnderTheSiblingAboveAndOutdentOneLevelUp) {
    // The indexes used below are A 0, separator 1, B 2, B1 3, B11 4, B12 5, C 6, A1 7 and X 8. The
    // list is const: indentedParent only tells the parent a code would get and moves nothing.
    const EditedCodeList list = listOf({u"A"_s, u"-"_s, u"B"_s, u"B1>B"_s, u"B11>B1"_s, u"B12>B1"_s,
                                        u"C"_s, u"A1>A"_s, u"X>Nobody"_s});
    const struct {
        const char* name;
        qsizetype entry;
        // True indents the code, false outdents it.
        bool in;
        // An empty text means the top level, while no value means that the step isn't possible.
        // For C the search passes B12, B11 and B1, which are deeper, and ends at B; B11 outdented
        // goes from B1 to that code's parent, B.
        std::optional<QString> parent;
    } cases[] = {
        {"the first entry has nothing to go under", 0, true, std::nullopt},
        {"under the code above past a separator", 2, true, u"A"_s},
        {"not under its own parent: the first child has no sibling above", 3, true, std::nullopt},
        {"under the sibling just above", 5, true, u"B11"_s},
        {"a top code past the codes shown under another", 6, true, u"B"_s},
        {"a child whose parent is far up has no sibling above", 7, true, std::nullopt},
        {"a separator", 1, true, std::nullopt},
        {"out of range", 9, true, std::nullopt},
        {"a top code outdented stays at the top", 0, false, u""_s},
        {"a child outdented is at the top", 3, false, u""_s},
        {"a grandchild outdented is its grandparent's child", 4, false, u"B"_s},
        {"a code under no code of the list is put at the top", 8, false, u""_s},
        {"a separator outdented", 1, false, std::nullopt},
        {"before the first entry", -1, false, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(list.indentedParent(c.entry, c.in), c.parent);
    }
}

TEST(EditedCodeList, NewCodesTakeTheFirstFreeNumberAndItsColour) {
    EditedCodeList list = listOf({u"Code 1"_s, u"-"_s});
    TTagInfo taken = list.tag(0);
    taken.Abbr = u"C2"_s; // a number is taken by a name or an abbreviation
    list.edit(0, taken);
    // Number 1 is taken by the name Code 1 and number 2 by the abbreviation C2, so the new code
    // gets 3.
    list.addCode(1);
    // The list has three entries by now, so index 3 puts the separator at the end.
    list.addSeparator(3);
    const TTagInfo& tag = list.tag(1);
    EXPECT_EQ(tag.Name, u"Code 3"_s);
    EXPECT_EQ(tag.Abbr, u"C3"_s);
    EXPECT_EQ(tag.BeginTag, u"<C3>"_s);
    EXPECT_EQ(tag.EndTag, u"</C3>"_s);
    EXPECT_EQ(tag.Color, numberedCodeColour(3));
    EXPECT_EQ(tag.RegExprUnicode, u"true"_s);
    EXPECT_EQ(entriesOf(list), (QStringList{u"Code 1"_s, u"Code 3"_s, u"-"_s, u"-"_s}));
    // The section read from the file keeps its lines and gains abbr after them, while the new
    // section has the writer's order with abbr first.
    EXPECT_EQ(list.file().toBytes(),
              QByteArray("[Code 1]\r\nbegin=<Code 1>\r\nend=</Code 1>\r\nabbr=C2\r\n"
                         "[Code 3]\r\nabbr=C3\r\nbegin=<C3>\r\nend=</C3>\r\ncolor=4363D8\r\n"
                         "regExprUnicode=true\r\n[-]\r\n[-]\r\n"));
}

TEST(EditedCodeList, ANewCodesTagsFollowItsAbbreviationUntilTypedIn) {
    // Works on a copy in which only the abbreviation differs, so that edit() sees the tags as
    // untouched.
    const auto withAbbr = [](const TTagInfo& tag, const QString& abbr) {
        TTagInfo edited = tag;
        edited.Abbr = abbr;
        return edited;
    };
    EditedCodeList list = listOf({u"Read"_s});
    list.addCode(1);
    // The tags handed back are those stored, the editor's fields show them.
    EXPECT_EQ(list.edit(1, withAbbr(list.tag(1), u"fam"_s)).BeginTag, u"<FAM>"_s);
    EXPECT_EQ(list.tag(1).EndTag, u"</FAM>"_s);

    // Tags changed together with the abbreviation are the ones given.
    TTagInfo both = withAbbr(list.tag(1), u"pl"_s);
    both.BeginTag = u"{pl"_s;
    list.edit(1, both);
    EXPECT_EQ(list.tag(1).BeginTag, u"{pl"_s);
    // Only the begin tag was given anew. The end tag stays </FAM> and is not made again from pl.
    EXPECT_EQ(list.tag(1).EndTag, u"</FAM>"_s);
    // Typed in once, they no longer follow.
    list.edit(1, withAbbr(list.tag(1), u"x"_s));
    // The abbreviation is x now, but the typed tag has ended the link, so no <X> appears.
    EXPECT_EQ(list.tag(1).BeginTag, u"{pl"_s);

    // A code read from the file keeps its tags, even ones that look made of it.
    TTagInfo read = list.tag(0);
    read.Abbr = u"READ"_s;
    read.BeginTag = u"<READ>"_s;
    read.EndTag = u"</READ>"_s;
    list.edit(0, read);
    // The tags match the abbreviation READ at this point, yet they stay when it becomes R: what
    // counts is that the code wasn't newly added, not how its tags look.
    list.edit(0, withAbbr(list.tag(0), u"R"_s));
    EXPECT_EQ(list.tag(0).BeginTag, u"<READ>"_s);
}

} // namespace
