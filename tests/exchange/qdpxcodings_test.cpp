/*
 * Checks how a parsed project becomes tagged documents, a code list, memos and skip counts, with
 * the parse results built by hand. Small builders make the sources, selections and a codebook of
 * two codes, which go through importProject or importCodings together with a set of callbacks that
 * supply the texts. Expected texts are put together from the tags the import itself chose, so the
 * tests do not depend on how a tag is spelled. The last, parameterized test feeds in selections
 * that must be refused and compares the whole error message, line number included.
 */
#include "exchange/qdpximport.h"
#include "text/apperror.h"
#include "text/codepage.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// A project is imported from what its parse gives, without its XML or its archive: the
// sources' texts are at hand.

namespace {

// The page is built on the first call and lives until the program ends, so the reference stays
// valid for every test.
const NarrowCodePage& western() {
    static const NarrowCodePage page(u"windows-1252"_s);
    return page;
}

const QUuid kCodeA = QUuid::fromString(u"aaaaaaaa-0000-0000-0000-000000000001"_s);
const QUuid kCodeB = QUuid::fromString(u"aaaaaaaa-0000-0000-0000-000000000002"_s);
const QUuid kNote = QUuid::fromString(u"99999999-0000-0000-0000-000000000001"_s);

ParsedSource inlineSource(const QString& name, const QString& text,
                          const QList<ParsedSelection>& selections = {}) {
    ParsedSource source;
    source.name = name;
    source.content = text;
    source.hasContent = true;
    source.selections = selections;
    return source;
}

// The one line number goes to the selection and to each of its codings, so a refusal reports the
// same line whichever of the two it is about.
ParsedSelection selection(qint64 start, qint64 end, const QList<QUuid>& codes, qint64 line = 0) {
    ParsedSelection selection{start, end, line, {}};
    for (const QUuid& code : codes)
        selection.codings.append({code, line});
    return selection;
}

ParsedProject twoCodes() {
    ParsedProject project;
    // Both names open the text of a refusal, as the messages expected further down show.
    project.place = {u"p.qdpx"_s, u"project.qde"_s};
    CodebookCode a;
    a.guid = kCodeA;
    a.name = u"Alpha"_s;
    CodebookCode b;
    b.guid = kCodeB;
    b.name = u"Beta"_s;
    b.group = 1;
    project.codes = {a, b};
    return project;
}

// The texts as they stand in the sources, and the notes' contents; rich text is read for
// none of them.
SourceTexts textsAtHand() {
    // With false for every source, one that has only rich text gets no text at all and ends among
    // the skipped parts.
    return {[](const ParsedSource&) { return false; },
            [](const ParsedSource& source) { return source.content; },
            [](const ParsedSource& note) { return note.content.trimmed(); }};
}

// Looks up by name because a code list can also hold separators between groups, which shift the
// indexes. The result refers into the array, so the array must outlive it.
const TTagInfo& tagNamed(const TTagArray& tags, const QString& name) {
    for (const TTagInfo& tag : tags) {
        if (tag.Name == name)
            return tag;
    }
    throw std::logic_error("no such code");
}

QString around(const TTagArray& tags, const QString& code, const QString& text) {
    const TTagInfo& tag = tagNamed(tags, code);
    return tag.BeginTag + text + tag.EndTag;
}

TEST(QdpxCodings, SelectionsBecomeTagsUnderTheCountingThatFits) {
    ParsedProject parsed = twoCodes();
    // Counted in UTF-16 units, "how" is 6..9: in code points it would start inside "how".
    parsed.sources.append(inlineSource(u"talk.txt"_s, u"\U0001F600 So how was it?"_s,
                                       {selection(6, 9, {kCodeA}), selection(3, 5, {kCodeB})}));
    parsed.sources.append(inlineSource(u"Talk"_s, u"plain words"_s, {selection(0, 5, {kCodeB})}));
    const ImportedProject project = importProject(parsed, western(), textsAtHand());
    ASSERT_EQ(project.documents.size(), 2);
    const ImportedDocument& first = project.documents[0];
    EXPECT_EQ(first.counting, PositionCounting::Utf16Units);
    EXPECT_EQ(first.codings, 2);
    // The selections were given with Alpha first, yet the tags follow their positions in the text:
    // 3..5 is "So" and 6..9 is "how", as the emoji takes units 0 and 1.
    EXPECT_EQ(first.text, u"\U0001F600 "_s + around(project.tags, u"Beta"_s, u"So"_s) + u' ' +
                              around(project.tags, u"Alpha"_s, u"how"_s) + u" was it?"_s);
    // Without characters beyond the BMP every counting reads alike: code points.
    const ImportedDocument& second = project.documents[1];
    EXPECT_EQ(second.counting, PositionCounting::CodePoints);
    EXPECT_EQ(second.text, around(project.tags, u"Beta"_s, u"plain"_s) + u" words"_s);
    // Names unique regardless of case, the extension made ".txt".
    EXPECT_EQ(first.fileName, u"talk.txt"_s);
    // "Talk" would become "Talk.txt", which differs from the first document's name only in case,
    // so it gets a number.
    EXPECT_EQ(second.fileName, u"Talk (2).txt"_s);
    EXPECT_EQ(project.mergedCodings, 0);
}

TEST(QdpxCodings, ACodesOverlappingCodingsAreJoined) {
    ParsedProject parsed = twoCodes();
    parsed.sources.append(
        inlineSource(u"talk"_s, u"one two three four"_s,
                     {selection(0, 7, {kCodeA}), selection(4, 13, {kCodeA, kCodeB}),
                      selection(14, 18, {kCodeA})}));
    const ImportedProject project = importProject(parsed, western(), textsAtHand());
    ASSERT_EQ(project.documents.size(), 1);
    EXPECT_EQ(project.mergedCodings, 1);
    // Four codings go in. Alpha's 0..7 and 4..13 overlap and become 0..13, while its 14..18 stays
    // apart because the space at 13 lies between, so Alpha keeps two and Beta one.
    EXPECT_EQ(project.documents[0].codings, 3);
    const TTagInfo& a = tagNamed(project.tags, u"Alpha"_s);
    const TTagInfo& b = tagNamed(project.tags, u"Beta"_s);
    // Alpha and Beta both end at 13; Beta began later, at 4, and closes first, so the tags nest.
    EXPECT_EQ(project.documents[0].text, a.BeginTag + u"one "_s + b.BeginTag + u"two three"_s +
                                             b.EndTag + a.EndTag + u' ' + a.BeginTag + u"four"_s +
                                             a.EndTag);
}

TEST(QdpxCodings, MemosSkipsAndWarningsComeFromTheStructs) {
    ParsedProject parsed = twoCodes();
    // A first import of the codes alone tells which tag Alpha gets, so that the source text below
    // can contain it. The tag is copied into beginA before the temporary project it comes from is
    // destroyed.
    const QString beginA =
        tagNamed(importProject(parsed, western(), textsAtHand()).tags, u"Alpha"_s).BeginTag;
    ParsedSource talk = inlineSource(u"talk"_s, u"says "_s + beginA + u" aloud"_s);
    talk.description = u"  Who spoke\r\nand when  "_s;
    talk.noteRefs = {kNote};
    parsed.sources.append(talk);
    ParsedSource word;
    word.name = u"word"_s;
    word.richTextPath = u"internal://word.docx"_s;
    word.richOnly = true;
    word.selections = {selection(0, 2, {kCodeA}), selection(3, 4, {kCodeB})};
    parsed.sources.append(word);
    parsed.notes.append({kNote, inlineSource({}, u"A note on the talk"_s)});
    // No source refers to this note, so it has no memo to go into and is counted as skipped.
    parsed.notes.append({QUuid::createUuid(), inlineSource({}, u"On nothing"_s)});
    parsed.skippedSelections = 2;
    parsed.skipped = {{SkippedKind::Set, {}}};

    QList<std::pair<qsizetype, QString>> read;
    const ImportedCodings imported = importCodings(parsed, western(), textsAtHand(),
                                                   [&read](qsizetype document, QString& plain) {
                                                       read.append({document, plain});
                                                   });
    const ImportedProject& project = imported.project;
    ASSERT_EQ(project.documents.size(), 1);
    // The index of the parsed source behind each document; "word" yields no document and so does
    // not appear.
    EXPECT_EQ(imported.sources, QList<qsizetype>{0});
    EXPECT_EQ(read, (QList<std::pair<qsizetype, QString>>{{0, talk.content}}));
    // The texts are left for the writing of the tags.
    EXPECT_TRUE(project.documents[0].text.isEmpty());
    // The description is trimmed and its CR LF made LF, then the note follows after a blank line.
    EXPECT_EQ(project.documents[0].memo, u"Who spoke\nand when\n\nA note on the talk"_s);
    // Two were already skipped by the parse, and the two selections of "word" go with their
    // source.
    EXPECT_EQ(project.skippedSelections, 4);
    // What the parse skipped comes first, then what the import adds: the source without text, then
    // the unused note.
    ASSERT_EQ(project.skippedParts.size(), 3);
    EXPECT_EQ(project.skippedParts[0].kind, SkippedKind::Set);
    EXPECT_EQ(project.skippedParts[1].kind, SkippedKind::RichTextSource);
    EXPECT_EQ(project.skippedParts[1].name, u"word"_s);
    EXPECT_EQ(project.skippedParts[2].kind, SkippedKind::Note);
    ASSERT_EQ(project.warnings.size(), 1);
    EXPECT_TRUE(project.warnings[0].contains(u"\"talk\" holds \""_s + beginA + u'"'))
        << project.warnings[0].toStdString();
}

struct BadCoding {
    // Also serves as the suffix of the test's name, so it must be unique and hold only letters,
    // digits and underscores.
    const char* name;
    ParsedSelection selection;
    QString message;
};

// Names the row where a test fails, not its bytes.
void PrintTo(const BadCoding& row, std::ostream* os) {
    *os << row.name;
}

class QdpxCodingsRefuse : public ::testing::TestWithParam<BadCoding> {};

TEST_P(QdpxCodingsRefuse, AtTheLineOfTheProjectFile) {
    ParsedProject parsed = twoCodes();
    parsed.sources.append(inlineSource(u"talk"_s, u"short"_s, {GetParam().selection}));
    try {
        importProject(parsed, western(), textsAtHand());
        // Reached only when the import throws nothing; FAIL returns from the test, so the handler
        // below is not run for it.
        FAIL() << "no error";
    } catch (const AppError& error) {
        EXPECT_EQ(error.message(), GetParam().message);
    }
}

// The text "short" has 5 characters under every counting. In the first row 0..2 fits, so only the
// code is at fault. In the second, 4..2 has both ends inside the text but in the wrong order, and
// the message says nothing of countings. In the third, 9 is past the end however it is counted,
// and the message says so.
INSTANTIATE_TEST_SUITE_P(
    Cases, QdpxCodingsRefuse,
    ::testing::Values(
        BadCoding{
            "unknown_code",
            selection(0, 2, {QUuid::fromString(u"aaaaaaaa-0000-0000-0000-00000000000f"_s)}, 7),
            u"\"p.qdpx\", project.qde, line 7: the coding refers to the code "
            u"\"aaaaaaaa-0000-0000-0000-00000000000f\", which the codebook lacks"_s},
        BadCoding{"backwards", selection(4, 2, {kCodeA}, 5),
                  u"\"p.qdpx\", project.qde, line 5: the selection 4..2 lies outside the source "
                  u"\"talk\", which has 5 characters"_s},
        BadCoding{"past_the_end", selection(2, 9, {kCodeA}, 6),
                  u"\"p.qdpx\", project.qde, line 6: the selection 2..9 lies outside the source "
                  u"\"talk\", which has 5 characters; no counting of its positions (characters "
                  u"or UTF-16 units, CR LF as two or as one) puts every selection inside it"_s}),
    [](const ::testing::TestParamInfo<BadCoding>& info) { return info.param.name; });

} // namespace
