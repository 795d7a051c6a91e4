#include "codelist/codelistini.h"
#include "codelist/codetree.h"
#include "codelist/editedcodelist.h"
#include "codelist/newcode.h"
#include "exchange/codebooklist.h"
#include "exchange/codebookxml.h"
#include "tests/exchange/exchangecorpus.h"
#include "tests/testutil.h"
#include "text/apperror.h"
#include "text/codepage.h"

#include <QRegularExpression>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

TTagInfo code(const QString& name, const QString& color, const QString& description = {}) {
    TTagInfo tag;
    tag.Name = name;
    tag.Abbr = name.left(4);
    tag.BeginTag = u'<' + name + u'>';
    tag.EndTag = u"</"_s + name + u'>';
    tag.ColorText = color;
    tag.Description = description;
    return tag;
}

const NarrowCodePage& western() {
    static const NarrowCodePage page(u"windows-1252"_s);
    return page;
}

QStringList attributeValues(const QString& xml, const QString& attribute) {
    QStringList values;
    const QRegularExpression pattern(u" "_s + attribute + u"=\"([^\"]*)\""_s);
    for (const QRegularExpressionMatch& match : pattern.globalMatch(xml))
        values.append(match.captured(1));
    return values;
}

TEST(Codebook, ExportIsFlatInListOrderWithStableGuids) {
    const TTagArray tags{code(u"Reason"_s, u"c00000"_s, u"Why & how <so>"_s), separator(),
                         code(u"Feeling"_s, u"0070C0"_s), code(u"Reason"_s, u"000000"_s)};
    const QString xml = QString::fromUtf8(codebookFileBytes(tags));
    EXPECT_EQ(attributeValues(xml, u"name"_s),
              QStringList({u"Reason"_s, u"Feeling"_s, u"Reason"_s}));
    EXPECT_EQ(attributeValues(xml, u"color"_s),
              QStringList({u"#C00000"_s, u"#0070C0"_s, u"#000000"_s}));
    EXPECT_TRUE(xml.contains(u"<Description>Why &amp; how &lt;so&gt;</Description>"_s));
    EXPECT_FALSE(xml.contains(u"<Code guid=\"\""_s));

    const QStringList guids = attributeValues(xml, u"guid"_s);
    ASSERT_EQ(guids.size(), 3);
    EXPECT_NE(guids[0], guids[2]); // the same name twice is still two codes
    // Another list with the same names gives the same GUIDs.
    const TTagArray renamed{code(u"Feeling"_s, u"FFFFFF"_s)};
    EXPECT_EQ(attributeValues(QString::fromUtf8(codebookFileBytes(renamed)), u"guid"_s),
              QStringList{guids[1]});
}

TEST(Codebook, ExportValidatesAgainstTheSchema) {
    const TTagArray tags{code(u"Reason"_s, u"C00000"_s, u"Why"_s), separator(),
                         code(u"Gef\u00FChl \U0001F600"_s, u"0070C0"_s)};
    EXPECT_EQ(schemaComplaint(codebookFileBytes(tags), u"Codebook.xsd"_s), QString());
}

// The check refuses well-formed files the schemas forbid: a check that only parsed the XML,
// or a schema that lost its rules, would pass every export.
TEST(SchemaCheck, RefusesWhatTheSchemasForbid) {
    struct Case {
        const char* name;
        QByteArray xml;
        QString schema;
        QString complaintNames;
    };
    const Case cases[] = {
        {"a code without its guid",
         R"(<CodeBook xmlns="urn:QDA-XML:codebook:1.0"><Codes><Code name="x" isCodable="true"/>)"
         R"(</Codes></CodeBook>)",
         u"Codebook.xsd"_s, u"guid"_s},
        {"a project with empty sources",
         R"(<Project xmlns="urn:QDA-XML:project:1.0" name="p"><Sources/></Project>)",
         u"Project.xsd"_s, u"Sources"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString complaint = schemaComplaint(c.xml, c.schema);
        EXPECT_TRUE(complaint.contains(c.complaintNames)) << complaint.toStdString();
    }
}

const char kNestedCodebook[] = R"(<?xml version="1.0" encoding="utf-8"?>
<CodeBook xmlns="urn:QDA-XML:codebook:1.0" origin="Other 2.0">
  <Codes>
    <Code guid="11111111-1111-1111-1111-111111111111" name="Emotions" isCodable="false" color="#F00">
      <Description>Feelings
named</Description>
      <Code guid="22222222-2222-2222-2222-222222222222" name="Joy" isCodable="true" color="#00ff00"/>
      <Code guid="33333333-3333-3333-3333-333333333333" name="Fear" isCodable="true">
        <Code guid="44444444-4444-4444-4444-444444444444" name="Fear of heights" isCodable="true" color="red"/>
      </Code>
    </Code>
    <Code guid="55555555-5555-5555-5555-555555555555" name="Place" isCodable="true"/>
    <Code guid="66666666-6666-6666-6666-666666666666" name="Time" isCodable="true"/>
    <Code guid="77777777-7777-7777-7777-777777777777" name="People" isCodable="true">
      <Code guid="88888888-8888-8888-8888-888888888888" name="-" isCodable="true"/>
    </Code>
  </Codes>
</CodeBook>
)";

TEST(Codebook, ImportFlattensNestedCodesWithASeparatorBetweenGroups) {
    const TTagArray tags =
        codeListFromCodebook(readCodebookFile(kNestedCodebook, u"nested.qdc"_s), western());
    QStringList layout;
    for (const TTagInfo& tag : tags)
        layout.append(tag.Name + u'|' + tag.Abbr + u'|' + tag.BeginTag + u'|' + tag.EndTag + u'|' +
                      tag.ColorText);
    EXPECT_EQ(layout, QStringList({
                          u"Emotions|Emot|<Emot>|</Emot>|FF0000"_s,
                          u"Joy|Joy|<Joy>|</Joy>|00FF00"_s,
                          u"Fear|Fear|<Fear>|</Fear>|C0392B"_s,
                          u"Fear of heights|Fea2|<Fea2>|</Fea2>|CA165E"_s,
                          u"-||||"_s,
                          u"Place|Plac|<Plac>|</Plac>|0000E0"_s,
                          u"Time|Time|<Time>|</Time>|B400E0"_s,
                          u"-||||"_s,
                          u"People|Peop|<Peop>|</Peop>|008000"_s,
                          u"Code 8|Code|<Code>|</Code>|0D0D73"_s,
                      }));
    EXPECT_EQ(tags[0].Description, u"Feelings named"_s);
}

// A new code's tags come from one routine on both sides: the code list editor upper-cases the
// abbreviation, a codebook keeps it as written, and that is the only difference.
TEST(Codebook, NewCodesTagsDifferFromTheEditorsOnlyInTheLettersCase) {
    const struct {
        QString name;
        QString editorBegin;
        QString codebookBegin;
    } cases[] = {
        {u"Joy"_s, u"<JOY>"_s, u"<Joy>"_s},
        {u"\u00FCber"_s, u"<\u00DCBER>"_s, u"<\u00FCber>"_s},
        {u"a1"_s, u"<A1>"_s, u"<a1>"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        const TTagArray imported =
            codeListFromCodebook({{QUuid::createUuid(), c.name, {}, {}, 0}}, western());
        ASSERT_EQ(imported.size(), 1);
        const TTagInfo& fromCodebook = imported[0];
        ASSERT_EQ(fromCodebook.Abbr, c.name);
        EXPECT_EQ(fromCodebook.BeginTag, c.codebookBegin);
        EXPECT_EQ(fromCodebook.EndTag, u"</"_s + c.codebookBegin.sliced(1));

        // The same abbreviation typed into a code made in the editor.
        EditedCodeList edited{CodeListFile(western())};
        edited.addCode(0);
        TTagInfo typed = edited.tag(0);
        typed.Abbr = fromCodebook.Abbr;
        const TTagInfo fromEditor = edited.edit(0, typed);
        EXPECT_EQ(fromEditor.BeginTag, c.editorBegin);
        EXPECT_EQ(fromEditor.EndTag, u"</"_s + c.editorBegin.sliced(1));
        EXPECT_EQ(fromEditor.BeginTag, fromCodebook.BeginTag.toUpper());
        EXPECT_EQ(fromEditor.EndTag, fromCodebook.EndTag.toUpper());
    }
}

TEST(Codebook, ACodesFirstDescriptionIsItsDescriptionAndMemo) {
    const QByteArray codebook =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
        "<CodeBook xmlns=\"urn:QDA-XML:codebook:1.0\" origin=\"x\"><Codes>"
        "<Code guid=\"00000000-0000-0000-0000-000000000001\" name=\"Kin\" isCodable=\"true\">"
        "<Description>Relatives\nparents and siblings</Description>"
        "<Description>Second</Description></Code></Codes></CodeBook>";
    const TTagArray tags =
        codeListFromCodebook(readCodebookFile(codebook, u"two.qdc"_s), western());
    ASSERT_EQ(tags.size(), 1);
    EXPECT_EQ(tags[0].Description, u"Relatives parents and siblings"_s);
    EXPECT_EQ(tags[0].Memo, u"Relatives\nparents and siblings"_s);
}

TEST(Codebook, ImportTakesNestingAsParents) {
    const TTagArray tags =
        codeListFromCodebook(readCodebookFile(kNestedCodebook, u"nested.qdc"_s), western());
    QStringList parents;
    for (const TTagInfo& tag : tags)
        parents.append(tag.Name + u'>' + tag.Parent);
    EXPECT_EQ(parents, QStringList({u"Emotions>"_s, u"Joy>Emotions"_s, u"Fear>Emotions"_s,
                                    u"Fear of heights>Fear"_s, u"->"_s, u"Place>"_s, u"Time>"_s,
                                    u"->"_s, u"People>"_s, u"Code 8>People"_s}));
}

TEST(Codebook, ExportNestsCodesInTheirParents) {
    // Children before their parent in the list, a separator, a missing parent and a loop.
    TTagArray tags{code(u"Joy"_s, u"00FF00"_s),
                   code(u"Emotions"_s, u"FF0000"_s, u"Feelings"_s),
                   separator(),
                   code(u"Fear"_s, u"000080"_s),
                   code(u"Heights"_s, u"0000FF"_s),
                   code(u"Lost"_s, u"808080"_s),
                   code(u"Self"_s, u"404040"_s)};
    tags[0].Parent = u"Emotions"_s;
    tags[3].Parent = u"Emotions"_s;
    tags[4].Parent = u"Fear"_s;
    tags[5].Parent = u"nowhere"_s;
    tags[6].Parent = u"Self"_s;
    const QByteArray bytes = codebookFileBytes(tags);
    EXPECT_EQ(schemaComplaint(bytes, u"Codebook.xsd"_s), QString());
    // The elements as they open and close.
    QStringList shape;
    QXmlStreamReader xml(bytes);
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == u"Code")
            shape.append(xml.attributes().value(u"name"_s).toString());
        else if (xml.isEndElement() && xml.name() == u"Code")
            shape.append(u"/"_s);
    }
    EXPECT_EQ(shape, QStringList({u"Emotions"_s, u"Joy"_s, u"/"_s, u"Fear"_s, u"Heights"_s, u"/"_s,
                                  u"/"_s, u"/"_s, u"Lost"_s, u"/"_s, u"Self"_s, u"/"_s}));

    const TTagArray back = codeListFromCodebook(readCodebookFile(bytes, u"t.qdc"_s), western());
    QStringList parents;
    for (const TTagInfo& tag : back)
        parents.append(tag.Name + u'>' + tag.Parent + u' ' + tag.ColorText);
    EXPECT_EQ(parents, QStringList({u"Emotions> FF0000"_s, u"Joy>Emotions 00FF00"_s,
                                    u"Fear>Emotions 000080"_s, u"Heights>Fear 0000FF"_s, u"-> "_s,
                                    u"Lost> 808080"_s, u"Self> 404040"_s}));
    EXPECT_EQ(back[0].Description, u"Feelings"_s);
}

// A chain of parents far deeper than the tree takes: the codebook stands at the deepest
// level with the codes below it, its lines indented no further than a few levels, and it
// validates and reads back as the same tree.
TEST(Codebook, DeepChainsAreWrittenAsTheTreeStands) {
    constexpr int kChain = 5'000;
    TTagArray tags;
    for (int i = 0; i < kChain; ++i) {
        tags.append(code(u"C%1"_s.arg(i), u"000000"_s, i % 2 ? u"note"_s : QString()));
        if (i > 0)
            tags.last().Parent = u"C%1"_s.arg(i - 1);
    }
    const QByteArray bytes = codebookFileBytes(tags);
    EXPECT_LT(bytes.size(), kChain * 200);
    qsizetype widest = 0;
    for (const QByteArray& line : bytes.split('\n')) {
        qsizetype indent = 0;
        while (indent < line.size() && line[indent] == ' ')
            ++indent;
        widest = std::max(widest, indent);
    }
    EXPECT_EQ(widest, 4 * 9);
    EXPECT_EQ(schemaComplaint(bytes, u"Codebook.xsd"_s), QString());

    const TTagArray back = codeListFromCodebook(readCodebookFile(bytes, u"t.qdc"_s), western());
    const auto tree = [](const TTagArray& list) {
        QStringList entries;
        for (const CodeTreeEntry& entry : codeTreeOrder(list))
            entries.append(list[entry.entry].Name + u'/' + QString::number(entry.depth));
        return entries;
    };
    const QStringList written = tree(tags);
    EXPECT_EQ(written[kChain - 1], u"C%1/%2"_s.arg(kChain - 1).arg(kMaxCodeDepth));
    EXPECT_EQ(tree(back), written);
}

struct AbbreviationCase {
    std::string name;
    QString codePage;
    QStringList names;
    QStringList abbreviations;
};

void PrintTo(const AbbreviationCase& c, std::ostream* out) {
    *out << c.name;
}

class Abbreviations : public testing::TestWithParam<AbbreviationCase> {};

TEST_P(Abbreviations, AreUniqueWithinFourBytes) {
    const AbbreviationCase& c = GetParam();
    Codebook codes;
    for (const QString& name : c.names)
        codes.append({QUuid::createUuid(), name, {}, {}, 0});
    const NarrowCodePage page(c.codePage);
    QStringList abbreviations;
    for (const TTagInfo& tag : codeListFromCodebook(codes, page))
        abbreviations.append(tag.Abbr);
    EXPECT_EQ(abbreviations, c.abbreviations);
    for (const QString& abbreviation : abbreviations)
        EXPECT_LE(page.fromUnicode(abbreviation).size(), 4);
}

INSTANTIATE_TEST_SUITE_P(
    Exchange, Abbreviations,
    testing::Values(
        AbbreviationCase{"ClashesGetANumber",
                         u"windows-1252"_s,
                         {u"Family"_s, u"Familiar"_s, u"FAMILY ties"_s, u"Fa"_s},
                         {u"Fami"_s, u"Fam2"_s, u"FAM3"_s, u"Fa"_s}},
        AbbreviationCase{"OnlyLettersAndDigits",
                         u"windows-1252"_s,
                         {u"C++ (old)"_s, u"?!"_s, u"\u00DCber 2"_s, u"a.b"_s},
                         {u"Cold"_s, u"C"_s, u"\u00DCber"_s, u"ab"_s}},
        // Names of different letters count on through the same numbered
        // candidates, and candidates of another kind may take a number first.
        AbbreviationCase{
            "NumbersCountOnAcrossNames",
            u"windows-1252"_s,
            {u"Interview a"_s, u"Interview b"_s, u"Internal"_s, u"Intake"_s,  u"Inter"_s,
             u"Int"_s,         u"INT!"_s,        u"Topic 1"_s,  u"Topic 2"_s, u"Topic 3"_s,
             u"Topic 4"_s,     u"Topic 5"_s,     u"Topic 6"_s,  u"Topic 7"_s, u"Topic 8"_s,
             u"Topic 9"_s,     u"Topic 10"_s,    u"Topics"_s,   u"Toy"_s,     u"Toys"_s},
            {u"Inte"_s, u"Int2"_s, u"Int3"_s, u"Inta"_s, u"Int4"_s, u"Int"_s,  u"INT5"_s,
             u"Topi"_s, u"Top2"_s, u"Top3"_s, u"Top4"_s, u"Top5"_s, u"Top6"_s, u"Top7"_s,
             u"Top8"_s, u"Top9"_s, u"To10"_s, u"To11"_s, u"Toy"_s,  u"Toys"_s}},
        AbbreviationCase{"WideCodePagesCountBytes",
                         u"GBK"_s,
                         {u"\u6211\u4EEC\u5F88\u597D"_s, u"\u6211\u4EEC\u4E5F"_s},
                         {u"\u6211\u4EEC"_s, u"\u62112"_s}}),
    CaseName());

struct BadCodebookCase {
    std::string name;
    QByteArray bytes;
    QString message;
};

void PrintTo(const BadCodebookCase& c, std::ostream* out) {
    *out << c.name;
}

class BadCodebooks : public testing::TestWithParam<BadCodebookCase> {};

TEST_P(BadCodebooks, NameTheFileAndTheLine) {
    try {
        readCodebookFile(GetParam().bytes, u"in.qdc"_s);
        FAIL() << "no error";
    } catch (const AppError& error) {
        EXPECT_EQ(error.message(), GetParam().message);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Exchange, BadCodebooks,
    testing::Values(
        BadCodebookCase{"Malformed", "<CodeBook>\n<Codes>\n<Code name=\"a\">\n</Codes>",
                        u"\"in.qdc\", line 4: Opening and ending tag mismatch."_s},
        BadCodebookCase{"Doctype",
                        "<?xml version=\"1.0\"?>\n<!DOCTYPE CodeBook [<!ENTITY a \"aaaaaaaa\">\n"
                        "<!ENTITY b \"&a;&a;&a;&a;&a;&a;\">]>\n<CodeBook><Codes>"
                        "<Code name=\"&b;\"/></Codes></CodeBook>",
                        u"\"in.qdc\", line 3: a DOCTYPE is not allowed in an exchange file"_s},
        BadCodebookCase{"NotACodebook",
                        "<?xml version=\"1.0\"?>\n\n<Project xmlns=\"urn:QDA-XML:project:1.0\"/>",
                        u"\"in.qdc\", line 3: this is no REFI-QDA codebook: its root element is "
                        u"\"Project\", not \"CodeBook\""_s},
        BadCodebookCase{"NoCodes", "<CodeBook>\n<Codes/>\n</CodeBook>\n",
                        u"\"in.qdc\", line 3: the codebook holds no code"_s},
        BadCodebookCase{"CodeWithoutName", "<CodeBook><Codes>\n<Code guid=\"x\"/>",
                        u"\"in.qdc\", line 2: a code has no name"_s},
        BadCodebookCase{"MalformedGuid", "<CodeBook><Codes>\n<Code name=\"a\" guid=\"x\"/>",
                        u"\"in.qdc\", line 2: the code \"a\" has a malformed guid \"x\""_s},
        BadCodebookCase{"Empty", "", u"\"in.qdc\", line 1: Premature end of document."_s},
        // Read one level of recursion per code, these overflowed the stack.
        BadCodebookCase{"NestedDeeperThanAnyFile",
                        "<CodeBook><Codes>\n" + QByteArray("<Code name=\"c\">\n").repeated(20'000) +
                            QByteArray("</Code>").repeated(20'000) + "</Codes></CodeBook>",
                        u"\"in.qdc\", line 256: elements nest deeper than 256 levels"_s}),
    CaseName());

TEST(CodeListFile, ReadsBackAsWritten) {
    TTagArray tags{code(u"Reason [why]"_s, u"C00000"_s, u"Two\r\nlines = one"_s), separator(),
                   code(u"Feeling"_s, u"0070C0"_s)};
    tags[0].RegExpr = u"\\b(why|because)\\b"_s;
    tags[0].RegExprCase = u"true"_s;
    tags[0].Color = 0x0000C0;
    tags[2].Color = 0xC07000;
    const TTagArray read = codeListFromText(codeListFileText(tags), western());
    ASSERT_EQ(read.size(), tags.size());
    tags[0].Description = u"Two lines = one"_s;
    for (qsizetype i = 0; i < tags.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(read[i].Name, tags[i].Name);
        EXPECT_EQ(read[i].Abbr, tags[i].Abbr);
        EXPECT_EQ(read[i].BeginTag, tags[i].BeginTag);
        EXPECT_EQ(read[i].EndTag, tags[i].EndTag);
        EXPECT_EQ(read[i].Color, tags[i].Color);
        EXPECT_EQ(read[i].Description, tags[i].Description);
        EXPECT_EQ(read[i].RegExpr, tags[i].RegExpr);
        EXPECT_EQ(read[i].RegExprCase, tags[i].RegExprCase);
    }
    EXPECT_TRUE(codeListFileBytes(tags).startsWith("\xEF\xBB\xBF[Reason [why]]\r\n"));
}

} // namespace
