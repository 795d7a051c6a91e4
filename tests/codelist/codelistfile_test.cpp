#include "codelist/codelistfile.h"
#include "codelist/loadtagfile.h"
#include "tests/testutil.h"
#include "text/codepage.h"
#include "text/inireader.h"
#include "text/lines.h"

#include <QtEndian>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

QByteArray utf16(QStringView text, bool bigEndian) {
    QByteArray bytes = bigEndian ? QByteArray("\xFE\xFF") : QByteArray("\xFF\xFE");
    for (QChar c : text) {
        char pair[2];
        if (bigEndian)
            qToBigEndian<quint16>(c.unicode(), pair);
        else
            qToLittleEndian<quint16>(c.unicode(), pair);
        bytes.append(pair, 2);
    }
    return bytes;
}

void expectSameTag(const TTagInfo& actual, const TTagInfo& expected, const std::string& where) {
    EXPECT_EQ(actual.Name, expected.Name) << where;
    EXPECT_EQ(actual.Abbr, expected.Abbr) << where;
    EXPECT_EQ(actual.BeginTag, expected.BeginTag) << where;
    EXPECT_EQ(actual.EndTag, expected.EndTag) << where;
    EXPECT_EQ(actual.Color, expected.Color) << where;
    EXPECT_EQ(actual.ColorText, expected.ColorText) << where;
    EXPECT_EQ(actual.IconFile, expected.IconFile) << where;
    EXPECT_EQ(actual.Description, expected.Description) << where;
    EXPECT_EQ(actual.RegExpr, expected.RegExpr) << where;
    EXPECT_EQ(actual.RegExprCase, expected.RegExprCase) << where;
    EXPECT_EQ(actual.Parent, expected.Parent) << where;
}

class CodeListFileTest : public testing::Test {
protected:
    // What the Code List command reads from `bytes`.
    TTagArray loaderTags(const QByteArray& bytes, const NarrowCodePage& narrow) {
        const IniReader reader(folder.write(u"codes%1.ini"_s.arg(++files), bytes), narrow);
        TTagArray tags;
        LoadTagFile(reader, tags);
        return tags;
    }

    // The saved bytes read by the loader give the table the model holds.
    void expectLoaderAgrees(const CodeListFile& file, const NarrowCodePage& narrow,
                            const std::string& where) {
        const TTagArray loaded = loaderTags(file.toBytes(), narrow);
        const TTagArray held = file.tags();
        ASSERT_EQ(loaded.size(), held.size()) << where;
        for (qsizetype i = 0; i < held.size(); ++i)
            expectSameTag(held[i], loaded[i], where + " entry " + std::to_string(i));
    }

    CodeListFile load(const QByteArray& bytes) { return CodeListFile::fromBytes(bytes, western); }

    NarrowCodePage western{u"windows-1252"_s};
    TempFolder folder;
    int files = 0;
};

struct RoundTrip {
    const char* name;
    QByteArray bytes;
};

TEST_F(CodeListFileTest, UnchangedFilesSaveByteIdentical) {
    const QString unicodeList = u"; Kodes \u00FC\u4E2D\r\n[Caf\u00E9]\r\nabbr=\u4E2D\r\n"
                                u"begin=<C>\r\n\r\n[-]\r\n[Other]\nend=</O>\n"_s;
    const RoundTrip cases[] = {
        {"comments_and_blank_lines",
         "; A code list\r\n# by hand\r\n\r\n[Family]\r\nabbr=Fam\r\n; the tags\r\nbegin=<FAM>\r\n"
         "end=</FAM>\r\ncolor=00A050\r\n\r\n[-]\r\n\r\n[Work]\r\nbegin=<W>\r\n"},
        {"utf8_signature",
         "\xEF\xBB\xBF[Caf\xC3\xA9]\r\nabbr=\xC3\xA9t\xC3\xA9\r\nbegin=<\xE4\xB8\xAD>\r\n"},
        {"utf8_without_signature",
         "[Caf\xC3\xA9]\r\nabbr=\xC3\xA9t\xC3\xA9\r\nbegin=<\xE4\xB8\xAD>\r\n"},
        {"utf16le_signature", utf16(unicodeList, false)},
        {"utf16be_signature", utf16(unicodeList, true)},
        {"duplicate_sections", "[A]\nbegin=<A>\n[A]\nbegin=<B>\n[-]\n[-]\n[A]\n"},
        {"unknown_and_repeated_keys", "[A]\nfoo=bar\nBEGIN=<1>\nbegin=<2>\nx y z\n=nokey\n"},
        {"lf", "[A]\nbegin=<A>\nend=</A>\n\n[B]\nbegin=<B>\n"},
        {"cr_lf", "[A]\r\nbegin=<A>\r\nend=</A>\r\n"},
        {"mixed_line_ends", "[A]\r\nbegin=<A>\nend=</A>\r[B]\r\n\r\rabbr=B\n"},
        {"last_line_without_end", "[A]\r\nbegin=<A>\r\nend=</A>"},
        {"blank_values", "[A]\nabbr=\nbegin=\ncolor=\nregExpr=   \n"},
        {"blanks_around_equals", "  [ A ]  \n  abbr  =  Ab  \n\tbegin\t=\t<A>\t\nend =</A>\n"},
        {"keys_before_any_section", "begin=<X>\n; c\n[A]\nend=</A>\n"},
        {"narrow_code_page", "[Caf\xE9]\r\nabbr=\xE9t\xE9\r\ndescription=na\xEFve\r\n"},
        {"separators_and_nameless", "[-]\nbegin=<S>\n[ ]\nbegin=<N>\n[A] trailing\n[x=y\n"},
        {"empty_file", ""},
        {"only_comments", "; nothing here\r\n"},
    };
    for (const RoundTrip& c : cases) {
        const CodeListFile file = load(c.bytes);
        EXPECT_EQ(file.toBytes(), c.bytes) << c.name;
        EXPECT_FALSE(file.isChanged()) << c.name;
        expectLoaderAgrees(file, western, c.name);

        // The writing path, not only the bytes kept from reading: a code renamed and
        // renamed back writes the same bytes again.
        for (qsizetype i = 0; i < file.size(); ++i) {
            if (file.tag(i).Name.isEmpty() || file.tag(i).isSeparator())
                continue;
            CodeListFile edited = file;
            TTagInfo tag = file.tag(i);
            const QString name = tag.Name;
            tag.Name = u"Renamed"_s;
            edited.setTag(i, tag);
            EXPECT_NE(edited.toBytes(), c.bytes) << c.name;
            tag.Name = name;
            edited.setTag(i, tag);
            EXPECT_TRUE(edited.isChanged()) << c.name;
            EXPECT_EQ(edited.toBytes(), c.bytes) << c.name;
            break;
        }
    }
}

TEST_F(CodeListFileTest, RandomFilesAndEditsAgreeWithTheLoader) {
    // Lines the reader must tell apart, in random order with random line ends; then a random
    // edit. Unchanged: the same bytes; always: the loader reads what the model holds.
    const char* const pieces[] = {
        "[A]",
        "[ B ]",
        "[-]",
        "[]",
        "[x",
        "[C] tail",
        "  [D]  ",
        " abbr = Abcdef ",
        "ABBR=Ab",
        "BEGIN=<a>",
        "begin=<b>",
        "end=</a>",
        "; begin=<c>",
        "# end=<c>",
        "",
        "\t",
        "color=00FF00",
        "Color = 123456 ",
        "x=y",
        "junk",
        "description=a=b",
        "regexpr=\\bx",
        "=v",
        "\xE9t\xE9=\xE9",
    };
    const char* const endings[] = {"\r\n", "\n", "\r"};
    quint32 seed = 12345;
    const auto next = [&seed](quint32 below) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % below;
    };
    for (int round = 0; round < 300; ++round) {
        QByteArray bytes;
        const quint32 lines = next(12);
        for (quint32 i = 0; i < lines; ++i) {
            bytes += pieces[next(std::size(pieces))];
            if (i + 1 < lines || next(2) == 0)
                bytes += endings[next(3)];
        }
        const std::string where = "round " + std::to_string(round) + ": " + bytes.toStdString();
        CodeListFile file = load(bytes);
        ASSERT_EQ(file.toBytes(), bytes) << where;
        expectLoaderAgrees(file, western, where);

        TTagInfo code;
        code.Name = u"New"_s;
        code.BeginTag = u"<n>"_s;
        switch (file.size() == 0 ? 0 : next(5)) {
        case 0:
            file.insert(qsizetype(next(quint32(file.size()) + 1)), next(2) ? code : separator());
            break;
        case 1:
            file.remove(qsizetype(next(quint32(file.size()))));
            break;
        case 2:
            file.move(qsizetype(next(quint32(file.size()))), qsizetype(next(quint32(file.size()))));
            break;
        default: {
            const qsizetype i = qsizetype(next(quint32(file.size())));
            TTagInfo tag = file.tag(i);
            tag.Name = next(2) ? u"Renamed"_s : tag.Name;
            tag.EndTag = u"</e>"_s;
            tag.ColorText = u"ABCDEF"_s;
            tag.Abbr = u"Abcdefg"_s;
            file.setTag(i, tag);
            break;
        }
        }
        expectLoaderAgrees(file, western, where + " edited");
        if (HasFailure())
            return;
    }
}

TEST_F(CodeListFileTest, ReadsEntriesAsTheLoaderDoes) {
    const CodeListFile file = load("; top\n[ Opinion ]\nABBR= Opinions \nBegin=\t<OP> \n"
                                   "color=ff8000\nregexpr=\\bthink\\b\nRegExprCase= TRUE\n"
                                   "[-]\nbegin=<S>\n[Bad]\ncolor=#FF0000\n[Plain]\n");
    ASSERT_EQ(file.size(), 4);
    EXPECT_EQ(file.encoding(), TextEncoding::Narrow);
    const TTagInfo& opinion = file.tag(0);
    EXPECT_EQ(opinion.Name, u"Opinion"_s);
    EXPECT_EQ(opinion.Abbr, u"Opin"_s);
    EXPECT_EQ(file.writtenAbbr(0), u"Opinions"_s);
    EXPECT_EQ(opinion.BeginTag, u"<OP>"_s);
    EXPECT_EQ(opinion.Color, 0x0080FF);
    EXPECT_EQ(opinion.RegExprCase, u"TRUE"_s);
    EXPECT_TRUE(file.tag(1).isSeparator());
    EXPECT_TRUE(file.tag(1).BeginTag.isEmpty());
    // A colour the loader would stop at is kept as written for the checks to name.
    EXPECT_EQ(file.tag(2).ColorText, u"#FF0000"_s);
    EXPECT_EQ(file.tag(2).Color, 0);
    EXPECT_EQ(file.tag(3).ColorText, u"000000"_s);
    ASSERT_NE(file.readTag(0), nullptr);
    EXPECT_EQ(file.readTag(0)->BeginTag, u"<OP>"_s);
}

TEST_F(CodeListFileTest, LineNumbersOfHeadersAndKeys) {
    CodeListFile file =
        load("; top\r\n\r\n[A]\r\nbegin=<A>\r\nBEGIN=<again>\r\n  Color = 00FF00\r\n"
             "[B]\r\nend=</B>\r\n");
    EXPECT_EQ(file.lineOf(0), 3);
    EXPECT_EQ(file.lineOf(0, u"begin"), 4);
    EXPECT_EQ(file.lineOf(0, u"color"), 6);
    EXPECT_EQ(file.lineOf(0, u"regExpr"), 3); // no such line: the header's
    EXPECT_EQ(file.lineOf(1), 7);
    EXPECT_EQ(file.lineOf(1, u"END"), 8);
    EXPECT_EQ(file.sectionLines(), QList<int>({3, 7}));
    EXPECT_EQ(file.lineOf(1, u"END", 7), 8);
    TTagInfo added;
    added.Name = u"New"_s;
    file.insert(0, added);
    EXPECT_EQ(file.lineOf(0), 0);
    EXPECT_EQ(file.readTag(0), nullptr);
    EXPECT_EQ(file.lineOf(1), 4); // the lines of the new code come first now
    EXPECT_EQ(file.sectionLines(), QList<int>({0, 4, 8}));
    EXPECT_EQ(file.lineOf(1, u"color", 4), 7);
}

TEST_F(CodeListFileTest, EditsRewriteOnlyWhatChanged) {
    const QByteArray original = "; Codes\r\n"
                                "[ Family ]\r\n"
                                "abbr=Fam\r\n"
                                "Begin = <FAM> \r\n"
                                "end=</FAM>\r\n"
                                "Color = 00A050\r\n"
                                "; about relatives\r\n"
                                "\r\n"
                                "[-]\r\n"
                                "[Work]\r\n"
                                "begin=<W>\r\n"
                                "; job talk\r\n"
                                "\r\n"
                                "[Place]\r\n"
                                "begin=<P>\r\n"
                                "end=</P>";
    struct Edit {
        const char* name;
        std::function<void(CodeListFile&)> apply;
        QByteArray expected;
    };
    const auto changed = [](qsizetype i, auto change) {
        return [i, change](CodeListFile& file) {
            TTagInfo tag = file.tag(i);
            change(tag);
            file.setTag(i, tag);
        };
    };
    const QByteArray familyTail = "; about relatives\r\n\r\n[-]\r\n[Work]\r\nbegin=<W>\r\n"
                                  "; job talk\r\n\r\n[Place]\r\nbegin=<P>\r\nend=</P>";
    TTagInfo code;
    code.Name = u"Health"_s;
    code.Abbr = u"Hlth"_s;
    code.BeginTag = u"<H>"_s;
    code.EndTag = u"</H>"_s;
    code.ColorText = u"FF0000"_s;
    code.RegExpr = u"\\bill\\b"_s;
    const Edit edits[] = {
        {"colour", changed(0, [](TTagInfo& t) { t.ColorText = u"FF0000"_s; }),
         "; Codes\r\n[ Family ]\r\nabbr=Fam\r\nBegin = <FAM> \r\nend=</FAM>\r\n"
         "Color = FF0000\r\n" +
             familyTail},
        {"colour_from_value", changed(0, [](TTagInfo& t) { t.Color = rgbColor(0x12, 0x34, 0x56); }),
         "; Codes\r\n[ Family ]\r\nabbr=Fam\r\nBegin = <FAM> \r\nend=</FAM>\r\n"
         "Color = 123456\r\n" +
             familyTail},
        {"tag_keeps_blanks_and_key", changed(0, [](TTagInfo& t) { t.BeginTag = u"<KIN>"_s; }),
         "; Codes\r\n[ Family ]\r\nabbr=Fam\r\nBegin = <KIN> \r\nend=</FAM>\r\n"
         "Color = 00A050\r\n" +
             familyTail},
        {"rename", changed(0, [](TTagInfo& t) { t.Name = u"Kin"_s; }),
         "; Codes\r\n[ Kin ]\r\nabbr=Fam\r\nBegin = <FAM> \r\nend=</FAM>\r\n"
         "Color = 00A050\r\n" +
             familyTail},
        {"missing_key_after_the_last_key",
         changed(2,
                 [](TTagInfo& t) {
                     t.EndTag = u"</W>"_s;
                     t.Description = u"jobs"_s;
                 }),
         "; Codes\r\n[ Family ]\r\nabbr=Fam\r\nBegin = <FAM> \r\nend=</FAM>\r\n"
         "Color = 00A050\r\n; about relatives\r\n\r\n[-]\r\n[Work]\r\nbegin=<W>\r\n"
         "end=</W>\r\ndescription=jobs\r\n; job talk\r\n\r\n[Place]\r\nbegin=<P>\r\nend=</P>"},
        {"parent_added_after_the_last_key", changed(2, [](TTagInfo& t) { t.Parent = u"Family"_s; }),
         "; Codes\r\n[ Family ]\r\nabbr=Fam\r\nBegin = <FAM> \r\nend=</FAM>\r\n"
         "Color = 00A050\r\n; about relatives\r\n\r\n[-]\r\n[Work]\r\nbegin=<W>\r\n"
         "parent=Family\r\n; job talk\r\n\r\n[Place]\r\nbegin=<P>\r\nend=</P>"},
        {"key_after_a_last_line_without_end", changed(3, [](TTagInfo& t) { t.Abbr = u"Pl"_s; }),
         "; Codes\r\n[ Family ]\r\nabbr=Fam\r\nBegin = <FAM> \r\nend=</FAM>\r\n"
         "Color = 00A050\r\n" +
             familyTail + "\r\nabbr=Pl\r\n"},
        {"insert_code_and_separator",
         [&code](CodeListFile& file) {
             file.insert(2, code);
             file.insert(2, separator());
         },
         "; Codes\r\n[ Family ]\r\nabbr=Fam\r\nBegin = <FAM> \r\nend=</FAM>\r\n"
         "Color = 00A050\r\n; about relatives\r\n\r\n[-]\r\n[-]\r\n[Health]\r\nabbr=Hlth\r\n"
         "begin=<H>\r\nend=</H>\r\ncolor=FF0000\r\nregExpr=\\bill\\b\r\n"
         "[Work]\r\nbegin=<W>\r\n; job talk\r\n\r\n[Place]\r\nbegin=<P>\r\nend=</P>"},
        {"append_after_a_last_line_without_end",
         [](CodeListFile& file) { file.insert(file.size(), separator()); },
         "; Codes\r\n[ Family ]\r\nabbr=Fam\r\nBegin = <FAM> \r\nend=</FAM>\r\n"
         "Color = 00A050\r\n" +
             familyTail + "\r\n[-]\r\n"},
        {"remove_with_its_lines", [](CodeListFile& file) { file.remove(2); },
         "; Codes\r\n[ Family ]\r\nabbr=Fam\r\nBegin = <FAM> \r\nend=</FAM>\r\n"
         "Color = 00A050\r\n; about relatives\r\n\r\n[-]\r\n[Place]\r\nbegin=<P>\r\nend=</P>"},
        {"move_with_its_comments", [](CodeListFile& file) { file.move(0, 2); },
         "; Codes\r\n[-]\r\n[Work]\r\nbegin=<W>\r\n; job talk\r\n\r\n"
         "[ Family ]\r\nabbr=Fam\r\nBegin = <FAM> \r\nend=</FAM>\r\nColor = 00A050\r\n"
         "; about relatives\r\n\r\n[Place]\r\nbegin=<P>\r\nend=</P>"},
        {"move_the_last_line_away_from_the_end", [](CodeListFile& file) { file.move(3, 0); },
         "; Codes\r\n[Place]\r\nbegin=<P>\r\nend=</P>\r\n"
         "[ Family ]\r\nabbr=Fam\r\nBegin = <FAM> \r\nend=</FAM>\r\nColor = 00A050\r\n" +
             familyTail.left(familyTail.indexOf("[Place]"))},
    };
    for (const Edit& edit : edits) {
        CodeListFile file = load(original);
        edit.apply(file);
        EXPECT_TRUE(file.isChanged()) << edit.name;
        EXPECT_EQ(file.toBytes(), edit.expected) << edit.name;
        expectLoaderAgrees(file, western, edit.name);
    }
}

TEST_F(CodeListFileTest, SettingTheSameTagChangesNothing) {
    const QByteArray original = "[A]\nabbr=Abcdef\ncolor=\n[-]\nbegin=<S>\n";
    CodeListFile file = load(original);
    file.setTag(0, file.tag(0)); // Abbr cut to "Abcd", colour "000000" as read
    file.setTag(1, file.tag(1));
    EXPECT_FALSE(file.isChanged());
    EXPECT_EQ(file.toBytes(), original);
}

TEST_F(CodeListFileTest, ParentAndMemoStayThroughEditsOfTheTypedFields) {
    CodeListFile file = load("[Work]\nbegin=<W>\nmemo=a\\nb\n[Pay]\nParent = Work \nbegin=<P>\n");
    ASSERT_EQ(file.tag(1).Parent, u"Work"_s);
    ASSERT_EQ(file.tag(0).Memo, u"a\nb"_s);
    // As the code list editor edits a code: its typed fields read over the code as it is.
    TTagInfo tag = file.tag(1);
    readCodeFields(
        tag, [](QStringView key) { return key == kBeginKey ? u"<PAY>"_s : QString(); }, western,
        BadColour::Keep);
    file.setTag(1, tag);
    EXPECT_EQ(file.toBytes(),
              QByteArray("[Work]\nbegin=<W>\nmemo=a\\nb\n[Pay]\nParent = Work \nbegin=<PAY>\n"));
    tag.Parent = u"Home"_s;
    tag.Memo = u"new\r\nlines \\"_s;
    file.setTag(1, tag);
    TTagInfo work = file.tag(0);
    work.Memo = u"a\nb"_s; // unchanged
    file.setTag(0, work);
    EXPECT_EQ(file.toBytes(), QByteArray("[Work]\nbegin=<W>\nmemo=a\\nb\n[Pay]\nParent = Home "
                                         "\nbegin=<PAY>\nmemo=new\\nlines \\\\\n"));
    expectLoaderAgrees(file, western, "parent and memo");
    file.insert(2, tag);
    EXPECT_EQ(file.tag(2).Memo, u"new\nlines \\"_s);
}

TEST_F(CodeListFileTest, SeparatorTurnedIntoACodeGetsTheFieldsGiven) {
    CodeListFile file = load("[-]\nbegin=<S>\nend=</S>\nregExpr=x\n");
    TTagInfo tag;
    tag.Name = u"Code"_s;
    tag.BeginTag = u"<C>"_s;
    tag.RegExpr = u"x"_s;
    file.setTag(0, tag);
    // The keys ignored under the separator would count now: the end tag not given is
    // emptied, and no colour is written for the default one.
    EXPECT_EQ(file.toBytes(), "[Code]\nbegin=<C>\nend=\nregExpr=x\n");
    EXPECT_EQ(file.tag(0).EndTag, QString());
    expectLoaderAgrees(file, western, "separator");
}

TEST_F(CodeListFileTest, NewLinesTakeTheFilesFirstLineEnd) {
    struct {
        const char* name;
        QByteArray original;
        QByteArray expected;
    } const cases[] = {
        {"lf_first", "[A]\nbegin=<A>\r\n", "[A]\nbegin=<A>\r\nend=</A>\n"},
        {"cr_lf_first", "[A]\r\nbegin=<A>\n", "[A]\r\nbegin=<A>\nend=</A>\r\n"},
        {"cr_first", "; old Mac\r[A]\rbegin=<A>\r", "; old Mac\r[A]\rbegin=<A>\rend=</A>\r"},
        {"no_line_end_at_all", "[A]", "[A]\r\nend=</A>\r\n"},
    };
    for (const auto& c : cases) {
        CodeListFile file = load(c.original);
        TTagInfo tag = file.tag(0);
        tag.EndTag = u"</A>"_s;
        file.setTag(0, tag);
        EXPECT_EQ(file.toBytes(), c.expected) << c.name;
        expectLoaderAgrees(file, western, c.name);
    }
}

TEST_F(CodeListFileTest, LongAbbreviationIsWrittenWholeAndReadCut) {
    CodeListFile file = load("[A]\nabbr=Ab\n");
    TTagInfo tag = file.tag(0);
    tag.Abbr = u"Abcdef"_s;
    file.setTag(0, tag);
    EXPECT_EQ(file.toBytes(), "[A]\nabbr=Abcdef\n");
    EXPECT_EQ(file.tag(0).Abbr, u"Abcd"_s);
    EXPECT_EQ(file.writtenAbbr(0), u"Abcdef"_s);
    expectLoaderAgrees(file, western, "abbr");
}

TEST_F(CodeListFileTest, ValuesThatCannotStandOnOneLineAreFlattened) {
    CodeListFile file = load("[A]\n");
    TTagInfo tag = file.tag(0);
    tag.Description = u"  two\r\nlines "_s;
    file.setTag(0, tag);
    EXPECT_EQ(file.toBytes(), "[A]\ndescription=two  lines\n");
    expectLoaderAgrees(file, western, "flattened");
}

TEST_F(CodeListFileTest, NewListIsNarrowWithCrLf) {
    CodeListFile file(western);
    EXPECT_EQ(file.size(), 0);
    EXPECT_EQ(file.toBytes(), QByteArray());
    TTagInfo code;
    code.Name = u"Caf\u00E9"_s;
    code.BeginTag = u"<C>"_s;
    code.Color = rgbColor(0xFF, 0x80, 0x00);
    file.insert(0, code);
    file.insert(1, separator());
    EXPECT_EQ(file.toBytes(), "[Caf\xE9]\r\nbegin=<C>\r\ncolor=FF8000\r\n[-]\r\n");
    EXPECT_EQ(file.tag(0).Color, code.Color);
    expectLoaderAgrees(file, western, "new");
    file.markSaved();
    EXPECT_FALSE(file.isChanged());
}

TEST_F(CodeListFileTest, UnicodeFilesKeepTheirEncodingOnEdit) {
    for (const bool bigEndian : {false, true}) {
        CodeListFile file = load(utf16(u"[K\u00F6d]\r\nbegin=<K>\r\n"_s, bigEndian));
        EXPECT_EQ(file.encoding(), bigEndian ? TextEncoding::Utf16Be : TextEncoding::Utf16Le);
        TTagInfo tag = file.tag(0);
        tag.Description = u"\u4E2D\u6587"_s;
        file.setTag(0, tag);
        EXPECT_EQ(file.toBytes(),
                  utf16(u"[K\u00F6d]\r\nbegin=<K>\r\ndescription=\u4E2D\u6587\r\n"_s, bigEndian));
        expectLoaderAgrees(file, western, bigEndian ? "be" : "le");
    }
    CodeListFile utf8 = load("\xEF\xBB\xBF[A]\n");
    TTagInfo tag = utf8.tag(0);
    tag.BeginTag = u"<\u4E2D>"_s;
    utf8.setTag(0, tag);
    EXPECT_FALSE(utf8.needsUnicode());
    EXPECT_EQ(utf8.toBytes(), "\xEF\xBB\xBF[A]\nbegin=<\xE4\xB8\xAD>\n");
}

TEST_F(CodeListFileTest, Utf8WithoutSignatureIsWrittenBackWithoutOne) {
    CodeListFile file = load("; K\xC3\xB6ln\n[Caf\xC3\xA9]\nbegin=<C>\n[Plain]\n");
    EXPECT_EQ(file.encoding(), TextEncoding::Utf8);
    ASSERT_EQ(file.size(), 2);
    EXPECT_EQ(file.tag(0).Name, u"Caf\u00E9"_s);
    TTagInfo tag = file.tag(1);
    tag.Description = u"K\u00F6ln \u4E2D\u6587"_s;
    file.setTag(1, tag);
    EXPECT_FALSE(file.needsUnicode());
    const QByteArray saved = file.toBytes();
    EXPECT_EQ(saved, "; K\xC3\xB6ln\n[Caf\xC3\xA9]\nbegin=<C>\n[Plain]\n"
                     "description=K\xC3\xB6ln \xE4\xB8\xAD\xE6\x96\x87\n");
    const CodeListFile reloaded = CodeListFile::fromBytes(saved, western);
    EXPECT_EQ(reloaded.encoding(), TextEncoding::Utf8);
    ASSERT_EQ(reloaded.size(), 2);
    expectSameTag(reloaded.tag(1), file.tag(1), "reloaded");
    expectLoaderAgrees(file, western, "utf8 without signature");
}

TEST_F(CodeListFileTest, TextTheCodePageLacksTurnsTheFileIntoUtf8) {
    CodeListFile file = load("; caf\xE9\r\n[Caf\xE9]\r\nbegin=<C>\r\n");
    TTagInfo tag = file.tag(0);
    tag.Description = u"\u041F\u0440\u0438\u0432\u0435\u0442"_s;
    file.setTag(0, tag);
    EXPECT_TRUE(file.needsUnicode());
    const QByteArray saved = file.toBytes();
    EXPECT_EQ(saved, "\xEF\xBB\xBF; caf\xC3\xA9\r\n[Caf\xC3\xA9]\r\nbegin=<C>\r\n"
                     "description=\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82\r\n");
    const CodeListFile reloaded = CodeListFile::fromBytes(saved, western);
    EXPECT_EQ(reloaded.encoding(), TextEncoding::Utf8WithSignature);
    ASSERT_EQ(reloaded.size(), 1);
    expectSameTag(reloaded.tag(0), file.tag(0), "reloaded");
    expectLoaderAgrees(file, western, "utf8");
}

TEST_F(CodeListFileTest, AListThatWouldReadBackAsUtf8IsWrittenAsUtf8) {
    // C3 A9 is one GBK character and, as UTF-8, another (é); only the second code's D6 D0
    // tells the file from UTF-8. With that code removed, the GBK bytes would read back as
    // UTF-8 and rename the first code.
    const NarrowCodePage gbk(u"GBK"_s);
    CodeListFile file =
        CodeListFile::fromBytes("[\xC3\xA9]\r\nbegin=<A>\r\n[B]\r\nbegin=<\xD6\xD0>\r\n", gbk);
    ASSERT_EQ(file.encoding(), TextEncoding::Narrow);
    ASSERT_EQ(file.size(), 2);
    const QString name = file.tag(0).Name;
    ASSERT_NE(name, u"\u00E9"_s);
    file.remove(1);
    EXPECT_EQ(file.savedEncoding(), TextEncoding::Utf8WithSignature);
    const CodeListFile reloaded = CodeListFile::fromBytes(file.toBytes(), gbk);
    ASSERT_EQ(reloaded.size(), 1);
    EXPECT_EQ(reloaded.tag(0).Name, name);
    EXPECT_EQ(reloaded.tag(0).BeginTag, u"<A>"_s);

    // An edit that leaves a byte UTF-8 cannot read keeps the code page.
    CodeListFile kept =
        CodeListFile::fromBytes("[\xC3\xA9]\r\nbegin=<A>\r\n[B]\r\nbegin=<\xD6\xD0>\r\n", gbk);
    TTagInfo tag = kept.tag(0);
    tag.EndTag = u"</A>"_s;
    kept.setTag(0, tag);
    EXPECT_EQ(kept.savedEncoding(), TextEncoding::Narrow);
    EXPECT_TRUE(kept.toBytes().startsWith("[\xC3\xA9]\r\n"));
}

TEST_F(CodeListFileTest, RepeatedSignaturesStayBeforeTheFirstSection) {
    // A file saved by a tool that added a signature to one already there. Whatever the
    // loader reads of it, a move or an edit must save a file it reads the same: the second
    // signature's bytes once went down with the first section and hid its header.
    const QByteArray sections = "[First]\r\nbegin=<F>\r\n[Second]\r\nbegin=<S>\r\n"
                                "[Third]\r\nbegin=<T>\r\n";
    const QByteArray signature = "\xEF\xBB\xBF";
    const struct {
        const char* name;
        std::function<void(CodeListFile&)> edit;
    } edits[] = {
        {"first moved last", [](CodeListFile& file) { file.move(0, file.size() - 1); }},
        {"last moved first", [](CodeListFile& file) { file.move(file.size() - 1, 0); }},
        {"first removed", [](CodeListFile& file) { file.remove(0); }},
        {"code inserted first", [](CodeListFile& file) { file.insert(0, separator()); }},
        {"first edited",
         [](CodeListFile& file) {
             TTagInfo tag = file.tag(0);
             tag.EndTag = u"</e>"_s;
             file.setTag(0, tag);
         }},
    };
    for (const int signatures : {2, 3}) {
        const QByteArray bytes = signature.repeated(signatures) + sections;
        const std::string where = std::to_string(signatures) + " signatures";
        const TTagArray loaded = loaderTags(bytes, western);
        ASSERT_EQ(loaded.size(), signatures == 2 ? 3 : 2) << where;
        const CodeListFile file = load(bytes);
        EXPECT_EQ(file.toBytes(), bytes) << where;
        expectLoaderAgrees(file, western, where);
        for (const auto& edit : edits) {
            CodeListFile edited = file;
            edit.edit(edited);
            expectLoaderAgrees(edited, western, where + ", " + edit.name);
            const CodeListFile reloaded = CodeListFile::fromBytes(edited.toBytes(), western);
            ASSERT_EQ(reloaded.size(), edited.size()) << where << ", " << edit.name;
            for (qsizetype i = 0; i < edited.size(); ++i)
                expectSameTag(reloaded.tag(i), edited.tag(i), where + ", " + edit.name);
        }
    }
}

TEST_F(CodeListFileTest, BytesTheCodePageCannotReadSurviveAnEditElsewhere) {
    // A lone GBK lead byte decodes to U+FFFD; writing the line from its text would lose it.
    const NarrowCodePage gbk(u"GBK"_s);
    CodeListFile file = CodeListFile::fromBytes("; broken \x81\r\n[A]\r\nbegin=<A>\r\n", gbk);
    TTagInfo tag = file.tag(0);
    tag.BeginTag = u"<B>"_s;
    file.setTag(0, tag);
    EXPECT_FALSE(file.needsUnicode());
    EXPECT_EQ(file.toBytes(), "; broken \x81\r\n[A]\r\nbegin=<B>\r\n");
}

} // namespace
