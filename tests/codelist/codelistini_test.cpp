/*
 * Checks the text form of a code list: how a code becomes a section with a header and key=value
 * lines, how a memo survives writing and reading, and what a bad colour reports. The section tests
 * compare codeSectionLines with the expected lines. The memo test also sends each tag through
 * codeListFileText and codeListFromText, which holds writer and reader to the same escapes.
 * Another test holds sections inserted into a CodeListFile to the bytes of the list writer.
 */
#include "codelist/codelistfile.h"
#include "codelist/codelistini.h"
#include "text/apperror.h"
#include "text/codepage.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// RegExprUnicode is left unset, so the expected sections have no line for it. The memo holds a
// line break and a backslash, the two things its line has to escape.
TTagInfo fullCode() {
    TTagInfo tag;
    tag.Name = u"Opinion"_s;
    tag.Abbr = u"Opin"_s;
    tag.BeginTag = u"<OP>"_s;
    tag.EndTag = u"</OP>"_s;
    tag.ColorText = u"FF8000"_s;
    tag.Color = rgbColor(0xFF, 0x80, 0x00);
    tag.IconFile = u"op.ico"_s;
    tag.Description = u"what people think"_s;
    tag.RegExpr = u"\\bthink\\b"_s;
    tag.RegExprCase = u"true"_s;
    tag.Parent = u"Views"_s;
    tag.Memo = u"Asked in part 2.\nSee C:\\notes"_s;
    return tag;
}

// The tag comes in by value, so a change touches a copy and a table row can be built in one
// expression.
TTagInfo changed(TTagInfo tag, const std::function<void(TTagInfo&)>& change) {
    change(tag);
    return tag;
}

// In the separator and nameless rows the other fields of fullCode are still set, which shows that
// the name alone reduces the section to its header.
TEST(CodeSectionLines, WriteEachFieldOnItsOwnLine) {
    const struct {
        const char* name;
        TTagInfo tag;
        QStringList lines;
    } cases[] = {
        {"every_field_in_order",
         fullCode(),
         {u"[Opinion]"_s, u"abbr=Opin"_s, u"begin=<OP>"_s, u"end=</OP>"_s, u"color=FF8000"_s,
          u"parent=Views"_s, u"description=what people think"_s,
          u"memo=Asked in part 2.\\nSee C:\\\\notes"_s, u"ico=op.ico"_s, u"regExpr=\\bthink\\b"_s,
          u"regExprCase=true"_s}},
        {"separator_is_its_header",
         changed(fullCode(), [](TTagInfo& t) { t.Name = u"-"_s; }),
         {u"[-]"_s}},
        {"nameless_is_its_header",
         changed(fullCode(), [](TTagInfo& t) { t.Name.clear(); }),
         {u"[]"_s}},
        {"empty_fields_left_out",
         changed({},
                 [](TTagInfo& t) {
                     t.Name = u"Bare"_s;
                     t.EndTag = u"</B>"_s;
                 }),
         {u"[Bare]"_s, u"end=</B>"_s}},
        {"colour_from_the_value_without_text",
         changed({},
                 [](TTagInfo& t) {
                     // ColorText is empty here, so the line has to come from Color: 0x12, 0x34,
                     // 0x56 gives 123456, red first.
                     t.Name = u"C"_s;
                     t.Color = rgbColor(0x12, 0x34, 0x56);
                 }),
         {u"[C]"_s, u"color=123456"_s}},
        {"line_breaks_become_blanks",
         changed({},
                 [](TTagInfo& t) {
                     // A CR LF pair counts as one break and gives one blank, not two.
                     t.Name = u"Two\r\nlines"_s;
                     t.Description = u"a\rb\nc\r\nd"_s;
                 }),
         {u"[Two lines]"_s, u"description=a b c d"_s}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(codeSectionLines(c.tag), c.lines) << c.name;
}

TEST(CodeMemo, KeepsItsLinesThroughTheFile) {
    const NarrowCodePage western(u"windows-1252"_s);
    const struct {
        const char* name;
        QString memo;
        QString line; // as written
        QString read; // as read back
    } cases[] = {
        {"lines", u"one\ntwo\n\nfour"_s, u"memo=one\\ntwo\\n\\nfour"_s, u"one\ntwo\n\nfour"_s},
        {"cr_lf_and_cr_are_line_breaks", u"a\r\nb\rc"_s, u"memo=a\\nb\\nc"_s, u"a\nb\nc"_s},
        {"backslash_before_n_stays_itself", u"C:\\new \\\\ \\"_s, u"memo=C:\\\\new \\\\\\\\ \\\\"_s,
         u"C:\\new \\\\ \\"_s},
        // Blanks and control characters at the ends are escaped, so that trimming keeps them.
        {"blanks_at_the_ends_kept", u"  a  \n  b "_s, u"memo=\\x20 a  \\n  b\\x20"_s,
         u"  a  \n  b "_s},
        {"controls_at_the_ends_kept", u"\ta\tb\x01"_s, u"memo=\\x09a\tb\\x01"_s, u"\ta\tb\x01"_s},
        {"a_lone_blank", u" "_s, u"memo=\\x20"_s, u" "_s},
        {"escapes_written_by_hand_stay", u"\\x41 \\x20\\t"_s, u"memo=\\\\x41 \\\\x20\\\\t"_s,
         u"\\x41 \\x20\\t"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TTagInfo tag;
        tag.Name = u"Code"_s;
        tag.Memo = c.memo;
        // Only Name and Memo are set, so the memo line is the last one of the section.
        EXPECT_EQ(codeSectionLines(tag).last(), c.line);
        const TTagArray read = codeListFromText(codeListFileText({tag}), western);
        // A fatal check, because read[0] below needs an entry.
        ASSERT_EQ(read.size(), 1);
        EXPECT_EQ(read[0].Memo, c.read);
    }
    // Escapes the writer never makes are read as written.
    const TTagArray typed =
        codeListFromText(u"[Code]\nmemo= tab\\there, end\\ \n[-]\nmemo=x\n"_s, western);
    // The blanks around the value are trimmed, and the backslash before the t and the one at the
    // end both stay.
    EXPECT_EQ(typed[0].Memo, u"tab\\there, end\\"_s);
    EXPECT_EQ(codeListFromText(u"[Code]\nmemo=\\x41\\x7F\\x2\\x\n"_s, western)[0].Memo,
              u"\\x41\\x7F\\x2\\x"_s)
        << "only the codes escapeMemo writes are escapes";
    // A separator takes no memo from its section, even when a memo line stands there.
    EXPECT_TRUE(typed[1].Memo.isEmpty());
}

TEST(CodeSectionLines, NewSectionsOfTheEditableFileAreTheListWritersSections) {
    const NarrowCodePage western(u"windows-1252"_s);
    TTagInfo separator;
    separator.Name = u"-"_s;
    const TTagArray tags{fullCode(), separator, fullCode()};
    CodeListFile file(western);
    for (const TTagInfo& tag : tags)
        file.insert(file.size(), tag);
    // The text is plain ASCII, so toLatin1 gives the same bytes as the windows-1252 page of the
    // file.
    EXPECT_EQ(file.toBytes(), codeListFileText(tags).toLatin1());
}

TEST(CodeListFromText, BadColourNamesTheCodeButNoFile) {
    const NarrowCodePage western(u"windows-1252"_s);
    try {
        // The first three pairs of #FF0000 are #F, F0 and 00; in reverse order they make the
        // $00F0#F of the message. The valid section [A] comes first to show that the error names
        // the code with the bad value.
        codeListFromText(u"[A]\r\n[Code]\r\ncolor=#FF0000\r\n"_s, western);
        ADD_FAILURE() << "no error";
    } catch (const AppError& error) {
        EXPECT_EQ(error.message(),
                  u"'$00F0#F' is not a valid integer value (the color of code \"Code\")"_s);
    }
}

} // namespace
