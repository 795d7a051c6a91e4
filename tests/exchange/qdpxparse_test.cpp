/*
 * Runs parseProjectFile on one small REFI-QDA project held in memory, checks the structs it
 * returns, then damages the same bytes in several ways and checks what is refused. kProject is the
 * shared input: each test reads it as it stands or edits its own copy. Its line breaks count,
 * because the structs and the error messages both carry line numbers. A break added or removed
 * before the second coding moves the numbers expected in the reading test and in the refusal rows.
 */
#include "exchange/qdpxparse.h"
#include "text/apperror.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// These guids have to match the ones spelled out in kProject, where A encloses B and kNote is the
// note the talk refers to.
const QUuid kCodeA = QUuid::fromString(u"aaaaaaaa-0000-0000-0000-000000000001"_s);
const QUuid kCodeB = QUuid::fromString(u"aaaaaaaa-0000-0000-0000-000000000002"_s);
const QUuid kNote = QUuid::fromString(u"99999999-0000-0000-0000-000000000002"_s);

// Every kind of part a project holds; the talk's selection stands on line 12, its codes
// referred to on lines 14 and 16.
const QByteArray kProject =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
    "<Project xmlns=\"urn:QDA-XML:project:1.0\" name=\"p\" origin=\"Tessmark 2.1\">\n"
    "<CodeBook><Codes>\n"
    "<Code guid=\"aaaaaaaa-0000-0000-0000-000000000001\" name=\"A\" isCodable=\"true\">\n"
    "<Code guid=\"aaaaaaaa-0000-0000-0000-000000000002\" name=\"B\" isCodable=\"true\"/>\n"
    "</Code>\n"
    "</Codes><Sets><Set guid=\"eeeeeeee-0000-0000-0000-000000000001\" name=\"s\"/></Sets>"
    "</CodeBook>\n"
    "<Sources>\n"
    "<TextSource guid=\"bbbbbbbb-0000-0000-0000-000000000001\" name=\" talk \" "
    "plainTextPath=\"internal://talk.txt\">\n"
    "<Description>First\nsecond</Description>\n"
    "<PlainTextSelection guid=\"cccccccc-0000-0000-0000-000000000001\" startPosition=\" 3\" "
    "endPosition=\"7\">\n"
    "<Coding guid=\"dddddddd-0000-0000-0000-000000000001\">\n"
    "<CodeRef targetGUID=\"aaaaaaaa-0000-0000-0000-000000000001\"/></Coding>\n"
    "<Coding guid=\"dddddddd-0000-0000-0000-000000000002\">\n"
    "<CodeRef targetGUID=\"aaaaaaaa-0000-0000-0000-000000000002\"/></Coding>\n"
    "</PlainTextSelection>\n"
    "<Coding guid=\"dddddddd-0000-0000-0000-000000000003\">"
    "<CodeRef targetGUID=\"aaaaaaaa-0000-0000-0000-000000000001\"/></Coding>\n"
    "<NoteRef targetGUID=\"99999999-0000-0000-0000-000000000002\"/>\n"
    "</TextSource>\n"
    "<TextSource guid=\"bbbbbbbb-0000-0000-0000-000000000002\" "
    "plainTextPath=\"folder/second.txt\"><PlainTextContent>inline <b>bold</b> "
    "text</PlainTextContent></TextSource>\n"
    "<TextSource guid=\"bbbbbbbb-0000-0000-0000-000000000003\" name=\"word\" "
    "richTextPath=\"internal://word.docx\"/>\n"
    "<PDFSource guid=\"bbbbbbbb-0000-0000-0000-000000000004\" name=\"paper\">"
    "<PDFSelection guid=\"cccccccc-0000-0000-0000-000000000002\"/>"
    "<Representation guid=\"bbbbbbbb-0000-0000-0000-000000000005\" "
    "plainTextPath=\"internal://paper.txt\"/></PDFSource>\n"
    "<PDFSource guid=\"bbbbbbbb-0000-0000-0000-000000000006\" name=\"scan\"/>\n"
    "<PictureSource guid=\"bbbbbbbb-0000-0000-0000-000000000007\" name=\"photo\">"
    "<PictureSelection guid=\"cccccccc-0000-0000-0000-000000000003\"><Coding "
    "guid=\"dddddddd-0000-0000-0000-000000000004\"><CodeRef "
    "targetGUID=\"aaaaaaaa-0000-0000-0000-000000000001\"/></Coding></PictureSelection>"
    "</PictureSource>\n"
    "</Sources>\n"
    "<Notes>\n"
    "<Note guid=\"99999999-0000-0000-0000-000000000001\" name=\"Tessmark code list\">"
    "<PlainTextContent>[A]\nBeginTag=&lt;a&gt;</PlainTextContent></Note>\n"
    "<Note guid=\"99999999-0000-0000-0000-000000000002\" name=\"on talk\">"
    "<PlainTextContent>A note</PlainTextContent></Note>\n"
    "</Notes>\n"
    "<Cases><Case guid=\"ffffffff-0000-0000-0000-000000000001\"/></Cases>\n"
    "<Links><Link guid=\"ffffffff-0000-0000-0000-000000000002\"/>"
    "<Link guid=\"ffffffff-0000-0000-0000-000000000003\"/></Links>\n"
    "</Project>\n";

TEST(QdpxParse, ReadsEveryPartIntoItsStruct) {
    // The second argument tells where the bytes came from. It is kept in project.place, and
    // placeText quotes its first name but not its second.
    const ParsedProject project = parseProjectFile(kProject, {u"p.qdpx"_s, u"project.qde"_s});
    EXPECT_EQ(placeText(project.place), u"\"p.qdpx\", project.qde"_s);
    EXPECT_TRUE(project.ours);

    // The sizes are asserted, not merely expected: a wrong count ends the test here, before the
    // indexing below could run past the end of the list.
    ASSERT_EQ(project.codes.size(), 2);
    EXPECT_EQ(project.codes[0].guid, kCodeA);
    EXPECT_EQ(project.codes[1].guid, kCodeB);
    // Nested codes come out as one flat list, the parent before its child, and parent is an index
    // into that list. B stands inside A, so its parent is 0.
    EXPECT_EQ(project.codes[1].parent, 0);

    // Six source elements give four sources: the three text sources and the representation inside
    // "paper". The PDF "scan" has no representation and the photo is a picture, so both are found
    // in project.skipped instead.
    ASSERT_EQ(project.sources.size(), 4);
    const ParsedSource& talk = project.sources[0];
    // The file has " talk " with blanks around it; the name is trimmed.
    EXPECT_EQ(talk.name, u"talk"_s);
    EXPECT_EQ(talk.plainTextPath, u"internal://talk.txt"_s);
    EXPECT_EQ(talk.line, 9);
    EXPECT_FALSE(talk.hasContent);
    EXPECT_FALSE(talk.richOnly);
    EXPECT_EQ(talk.description, u"First\nsecond"_s);
    EXPECT_EQ(talk.noteRefs, QList<QUuid>{kNote});
    // The coding placed directly under the talk makes no selection of its own; it only adds to
    // skippedSelections, checked further down.
    ASSERT_EQ(talk.selections.size(), 1);
    const ParsedSelection& selection = talk.selections[0];
    // The attribute reads " 3": a leading blank is accepted, while a word in its place is refused
    // by the "position" row below.
    EXPECT_EQ(selection.start, 3);
    EXPECT_EQ(selection.end, 7);
    EXPECT_EQ(selection.line, 12);
    ASSERT_EQ(selection.codings.size(), 2);
    EXPECT_EQ(selection.codings[0].code, kCodeA);
    // A coding's line is that of its CodeRef, not of the Coding tag one line earlier.
    EXPECT_EQ(selection.codings[0].line, 14);
    EXPECT_EQ(selection.codings[1].code, kCodeB);
    EXPECT_EQ(selection.codings[1].line, 16);

    // A source without a name takes its file's; inline text keeps only its own characters.
    const ParsedSource& second = project.sources[1];
    EXPECT_EQ(second.name, u"second.txt"_s);
    EXPECT_TRUE(second.hasContent);
    // The bold element's text is dropped whole, and the blanks on either side of it both stay,
    // hence two in a row.
    EXPECT_EQ(second.content, u"inline  text"_s);

    const ParsedSource& word = project.sources[2];
    // Only a richTextPath is given, with neither a plain text path nor inline content, so there is
    // no plain text to take.
    EXPECT_TRUE(word.richOnly);
    EXPECT_EQ(word.richTextPath, u"internal://word.docx"_s);

    // A PDF's representation is a source; without a name of its own it takes its file's.
    EXPECT_EQ(project.sources[3].name, u"paper.txt"_s);
    EXPECT_EQ(project.sources[3].plainTextPath, u"internal://paper.txt"_s);

    // The code list is kept apart from the ordinary notes, which leaves one of the two in
    // project.notes. Its entities are decoded: &lt;a&gt; becomes <a>.
    EXPECT_EQ(project.codeListNote, u"[A]\nBeginTag=<a>"_s);
    ASSERT_EQ(project.notes.size(), 1);
    EXPECT_EQ(project.notes[0].first, kNote);
    EXPECT_EQ(project.notes[0].second.content, u"A note"_s);

    // The talk's coding of the whole source, the PDF's selection and the picture's.
    EXPECT_EQ(project.skippedSelections, 3);
    // Reduced to kind and name, so that the whole list is compared at once and a failure prints
    // both sides.
    QList<std::pair<SkippedKind, QString>> skipped;
    for (const SkippedPart& part : project.skipped)
        skipped.append({part.kind, part.name});
    // The order is that of the elements in the file, with one entry for each, so two links give
    // two entries. The set is called "s" in the file, yet its entry is expected without a name.
    const QList<std::pair<SkippedKind, QString>> expected{
        {SkippedKind::Set, {}},
        {SkippedKind::PdfSource, u"scan"_s},
        {SkippedKind::PictureSource, u"photo"_s},
        {SkippedKind::Case, {}},
        {SkippedKind::Link, {}},
        {SkippedKind::Link, {}},
    };
    EXPECT_EQ(skipped, expected);
}

TEST(QdpxParse, AnotherToolsProjectIsNotOurs) {
    QByteArray other = kProject;
    // Nothing but the origin differs from the project that counts as ours, so this attribute alone
    // must turn the answer.
    other.replace("origin=\"Tessmark 2.1\"", "origin=\"Other 2.1\"");
    EXPECT_FALSE(parseProjectFile(other, ErrorPlace{u"p"_s}).ours);
}

// One way to damage kProject. The text in `from` has to occur there exactly as written; otherwise
// nothing is changed, the parse succeeds and the test fails with "no error".
struct BadProjectFile {
    const char* name;
    QByteArray from;
    QByteArray to;
    QString message; // what the error says, its line included
};

// Names the row where a test fails, not its bytes.
void PrintTo(const BadProjectFile& row, std::ostream* os) {
    *os << row.name;
}

class QdpxParseRefuses : public ::testing::TestWithParam<BadProjectFile> {};

TEST_P(QdpxParseRefuses, NamingTheLine) {
    QByteArray bytes = kProject;
    // replace() changes every occurrence, so `from` should be unique in kProject. Neither it nor
    // `to` may hold a line break, or the line named in the message would shift.
    bytes.replace(GetParam().from, GetParam().to);
    try {
        parseProjectFile(bytes, {u"p.qdpx"_s, u"project.qde"_s});
        FAIL() << "no error";
    } catch (const AppError& error) {
        // Only a part of the message is compared, which leaves the wording around it free, such as
        // the place of the file.
        EXPECT_TRUE(error.message().contains(GetParam().message)) << error.message().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, QdpxParseRefuses,
    ::testing::Values(BadProjectFile{"position", "startPosition=\" 3\"", "startPosition=\"three\"",
                                     u"line 12: startPosition \"three\" is not a whole number"_s},
                      BadProjectFile{"missing_position", "endPosition=\"7\"", "",
                                     u"line 12: the selection has no endPosition"_s},
                      BadProjectFile{
                          "code_reference",
                          "<CodeRef targetGUID=\"aaaaaaaa-0000-0000-0000-000000000002\"/>",
                          "<CodeRef targetGUID=\"nonsense\"/>",
                          u"line 16: the coding refers to the malformed guid \"nonsense\""_s},
                      BadProjectFile{"root", "<Project xmlns", "<Projekt xmlns",
                                     u"line 2: this is no REFI-QDA project"_s}),
    [](const ::testing::TestParamInfo<BadProjectFile>& info) { return info.param.name; });

} // namespace
