#include "exchange/codebooklist.h"
#include "exchange/positioncounting.h"
#include "exchange/qdpxreader.h"
#include "exchange/qdpxwriter.h"
#include "segments/codeddocument.h"
#include "tests/testutil.h"
#include "text/apperror.h"
#include "text/codepage.h"
#include "zip/ziparchive.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const NarrowCodePage& western() {
    static const NarrowCodePage page(u"windows-1252"_s);
    return page;
}

// A code of a codebook: its name and, when it has any, the codes nested in it.
const QByteArray kCodeA = "<Code guid=\"aaaaaaaa-0000-0000-0000-000000000001\" name=\"A\" "
                          "isCodable=\"true\"/>";

QByteArray selection(qint64 start, qint64 end, int number,
                     const QByteArray& code = "aaaaaaaa-0000-0000-0000-000000000001") {
    const QByteArray n = QByteArray::number(number).rightJustified(12, '0');
    return "<PlainTextSelection guid=\"cccccccc-0000-0000-0000-" + n + "\" startPosition=\"" +
           QByteArray::number(start) + "\" endPosition=\"" + QByteArray::number(end) +
           "\"><Coding guid=\"dddddddd-0000-0000-0000-" + n + "\"><CodeRef targetGUID=\"" + code +
           "\"/></Coding></PlainTextSelection>\n";
}

// A project of the codes `codes`, a note `note` (the Tessmark code list, when not empty) and
// one text source "talk" of `text` with the selections `selections`.
QByteArray project(const QByteArray& codes, const QByteArray& text, const QByteArray& selections,
                   const QByteArray& note = {}, QList<ZipEntry> more = {}) {
    QByteArray qde = "<Project xmlns=\"urn:QDA-XML:project:1.0\" name=\"p\">\n<CodeBook><Codes>" +
                     codes +
                     "</Codes></CodeBook>\n<Sources><TextSource "
                     "guid=\"bbbbbbbb-0000-0000-0000-000000000001\" name=\"talk\" "
                     "plainTextPath=\"internal://talk.txt\">\n" +
                     selections + "</TextSource></Sources>\n";
    if (!note.isEmpty())
        qde += "<Notes><Note guid=\"99999999-0000-0000-0000-000000000001\" name=\"Tessmark code "
               "list\"><PlainTextContent>" +
               note + "</PlainTextContent></Note></Notes>\n";
    qde += "</Project>\n";
    more.prepend(zipEntry(u"sources/talk.txt"_s, text));
    more.prepend(zipEntry(u"project.qde"_s, qde));
    return zipArchiveBytes(more, 6);
}

ImportedProject imported(const QByteArray& archive) {
    return readProjectArchive(archive, u"in.qdpx"_s, western());
}

// Where `counting` puts the UTF-16 unit `at` of `text`.
qint64 positionIn(const QString& text, qsizetype at, PositionCounting counting) {
    qint64 position = 0;
    for (qsizetype i = 0; i < at; ++i) {
        const bool units = counting == PositionCounting::Utf16Units ||
                           counting == PositionCounting::Utf16UnitsCrLfOne;
        const bool crLfOne = counting == PositionCounting::CodePointsCrLfOne ||
                             counting == PositionCounting::Utf16UnitsCrLfOne;
        if (text[i].isLowSurrogate() && !units)
            continue;
        if (text[i] == u'\n' && i > 0 && text[i - 1] == u'\r' && crLfOne)
            continue;
        ++position;
    }
    return position;
}

// Lines of a transcript as a tool on Windows saves it: emoji before and among the words,
// CR LF breaks.
const QString kTranscript = u"I: \U0001F600 So how was the first week?\r\n"
                            u"R: Honestly \U0001F389\U0001F389 it was great, my mother came "
                            u"along.\r\n\r\n"
                            u"I: And the garden \U0001F33B?\r\n"
                            u"R: Still hers \U0001F604 and then some.\r\n"_s;

struct CountingCase {
    std::string name;
    PositionCounting counting;
};

void PrintTo(const CountingCase& c, std::ostream* out) {
    *out << c.name;
}

class Countings : public testing::TestWithParam<CountingCase> {};

// Every word of the transcript coded, its positions counted as the case's tool counts them:
// each coding must land on its word.
TEST_P(Countings, EveryCodingLandsOnItsWord) {
    const PositionCounting counting = GetParam().counting;
    QByteArray selections;
    QString expected;
    qsizetype copied = 0;
    int number = 0;
    const QRegularExpression word(u"\\w+"_s, QRegularExpression::UseUnicodePropertiesOption);
    for (const QRegularExpressionMatch& match : word.globalMatch(kTranscript)) {
        selections += selection(positionIn(kTranscript, match.capturedStart(), counting),
                                positionIn(kTranscript, match.capturedEnd(), counting), ++number);
        expected += kTranscript.sliced(copied, match.capturedStart() - copied) + u"<A>"_s +
                    match.captured() + u"</A>"_s;
        copied = match.capturedEnd();
    }
    expected += kTranscript.sliced(copied);
    ASSERT_GT(number, 20);

    const ImportedProject read = imported(project(kCodeA, kTranscript.toUtf8(), selections));
    ASSERT_EQ(read.documents.size(), 1);
    EXPECT_EQ(read.documents[0].text, expected);
    EXPECT_EQ(read.documents[0].codings, number);
    EXPECT_EQ(read.documents[0].counting, counting);
}

INSTANTIATE_TEST_SUITE_P(
    Exchange, Countings,
    testing::Values(CountingCase{"CodePoints", PositionCounting::CodePoints},
                    CountingCase{"CodePointsCrLfOne", PositionCounting::CodePointsCrLfOne},
                    CountingCase{"Utf16Units", PositionCounting::Utf16Units},
                    CountingCase{"Utf16UnitsCrLfOne", PositionCounting::Utf16UnitsCrLfOne}),
    CaseName());

TEST(Countings, ReadingsThatAgreeLeaveTheCodingAsItWas) {
    // Nothing beyond the BMP and no CR LF: a coding inside a word stays where it is.
    const ImportedProject plain = imported(project(kCodeA, "garden party", selection(2, 9, 1)));
    EXPECT_EQ(plain.documents[0].text, u"ga<A>rden pa</A>rty"_s);
    EXPECT_EQ(plain.documents[0].counting, PositionCounting::CodePoints);
    // Readings that fit as well as each other go to Tessmark's own.
    const ImportedProject tie =
        imported(project(kCodeA, "\xF0\x9F\x98\x80 a b c", selection(2, 3, 1)));
    EXPECT_EQ(tie.documents[0].text, u"\U0001F600 <A>a</A> b c"_s);
    EXPECT_EQ(tie.documents[0].counting, PositionCounting::CodePoints);
}

TEST(Countings, TessmarksOwnProjectsAreReadInCodePoints) {
    // Codings inside words after an emoji: counted in UTF-16 units, they would fall on word
    // boundaries, but Tessmark wrote them, in code points.
    TTagArray tags(1);
    tags[0].Name = u"A"_s;
    tags[0].Abbr = u"A"_s;
    tags[0].BeginTag = u"<A>"_s;
    tags[0].EndTag = u"</A>"_s;
    const QString text = u"\U0001F600 a<A>b </A>cd \U0001F600 e<A>f </A>gh\r\n"_s;
    const QByteArray archive =
        projectArchiveBytes(tags, {codeDocument(tags, u"d.txt"_s, text)}, u"p"_s);
    const ImportedProject read = imported(archive);
    ASSERT_EQ(read.documents.size(), 1);
    EXPECT_EQ(read.documents[0].text, text);
    EXPECT_EQ(read.documents[0].counting, PositionCounting::CodePoints);
    // The same project from another tool is read as one counting UTF-16 units.
    ZipReader zip(archive, u"p.qdpx"_s, kMaxUnpackedBytes);
    QList<ZipEntry> entries;
    for (const QString& name : zip.names()) {
        QByteArray bytes = zip.read(name);
        if (name == u"project.qde")
            bytes.replace("origin=\"Tessmark ", "origin=\"Other ");
        entries.append(zipEntry(name, bytes));
    }
    const ImportedProject other = imported(zipArchiveBytes(entries, 6));
    EXPECT_EQ(other.documents.value(0).counting, PositionCounting::Utf16Units);
}

TEST(Countings, ASourceNoCountingFitsIsRefusedByName) {
    // 13 UTF-16 units, 12 code points: 14 is beyond the text however it is counted.
    try {
        imported(project(kCodeA, "\xF0\x9F\x98\x80 a\r\nb c d e", selection(2, 14, 1)));
        FAIL() << "no error";
    } catch (const AppError& error) {
        EXPECT_TRUE(error.message().contains(u"the selection 2..14 lies outside the source "
                                             u"\"talk\", which has 12 characters; no counting"_s))
            << error.message().toStdString();
    }
}

TEST(Countings, ABoundaryBetweenCrAndLfMovesPastTheBreak) {
    // "gh" at 7..9 holds the reading to CR LF as two: as one, the text has 8 positions.
    const QByteArray text = "ab\r\ncd gh";
    const struct {
        qint64 start, end;
        QString text;
    } cases[] = {
        {0, 3, u"<A>ab</A>\r\ncd <A>gh</A>"_s}, // the end before the CR
        {3, 6, u"ab\r\n<A>cd</A> <A>gh</A>"_s}, // the start after the LF
        {2, 3, u"ab<A>\r\n</A>cd <A>gh</A>"_s}, // the CR alone: the whole break
        {3, 4, u"ab<A>\r\n</A>cd <A>gh</A>"_s}, // the LF alone: the whole break
        {1, 5, u"a<A>b\r\nc</A>d <A>gh</A>"_s}, // around the break: as it is
    };
    for (const auto& c : cases) {
        const ImportedProject read =
            imported(project(kCodeA, text, selection(c.start, c.end, 1) + selection(7, 9, 2)));
        EXPECT_EQ(read.documents[0].text, c.text) << c.start << ".." << c.end;
        EXPECT_EQ(read.documents[0].codings, 2) << c.start << ".." << c.end;
    }
}

// A project of code A and the sources `paths`, each coded over its first four characters.
QByteArray projectOfSources(const QList<QByteArray>& paths, const QList<ZipEntry>& files) {
    QByteArray qde = "<Project xmlns=\"urn:QDA-XML:project:1.0\" name=\"p\">\n<CodeBook><Codes>" +
                     kCodeA + "</Codes></CodeBook>\n<Sources>";
    for (qsizetype i = 0; i < paths.size(); ++i)
        qde += "<TextSource guid=\"bbbbbbbb-0000-0000-0000-00000000000" + QByteArray::number(i) +
               "\" plainTextPath=\"" + paths[i] + "\">" + selection(0, 4, int(i) + 1) +
               "</TextSource>";
    QList<ZipEntry> entries = files;
    entries.prepend(zipEntry(u"project.qde"_s, qde + "</Sources></Project>\n"));
    return zipArchiveBytes(entries, 6);
}

TEST(SourceNames, TheExactNameIsReadBeforeOneOfOtherLetterCase) {
    for (const bool upperFirst : {true, false}) {
        QList<ZipEntry> files = {zipEntry(u"sources/x.txt"_s, "lower case"),
                                 zipEntry(u"sources/X.TXT"_s, "UPPER CASE")};
        if (upperFirst)
            std::swap(files[0], files[1]);
        const ImportedProject read =
            imported(projectOfSources({"internal://x.txt", "internal://X.TXT"}, files));
        ASSERT_EQ(read.documents.size(), 2);
        EXPECT_EQ(read.documents[0].text, u"<A>lowe</A>r case"_s) << upperFirst;
        EXPECT_EQ(read.documents[1].text, u"<A>UPPE</A>R CASE"_s) << upperFirst;
    }
    // Without an exact one, letter case gives way as it always has.
    const ImportedProject read = imported(
        projectOfSources({"internal://Notes.TXT"}, {zipEntry(u"sources/notes.txt"_s, "note")}));
    EXPECT_EQ(read.documents.value(0).text, u"<A>note</A>"_s);
}

TEST(SourceNames, AnInternalSourceInASubfolderIsRefused) {
    for (const QByteArray& path :
         {QByteArray("internal://sub/x.txt"), QByteArray("internal://sub\\x.txt")}) {
        try {
            imported(projectOfSources({path}, {zipEntry(u"sources/sub/x.txt"_s, "text")}));
            FAIL() << path.toStdString() << " was read";
        } catch (const AppError& error) {
            EXPECT_TRUE(error.message().contains(u"which is no file of the archive's sources "
                                                 u"folder"_s))
                << error.message().toStdString();
        }
    }
}

// "name: segment text" of every segment the imported document reads back as.
QStringList readBack(const ImportedProject& read) {
    const CodedDocument document =
        codeDocument(read.tags, u"talk.txt"_s, read.documents.value(0).text);
    QStringList segments;
    for (const CodedSegment& segment : document.segments)
        segments.append(read.tags[segment.code].Name + u": "_s + segmentText(document, segment));
    return segments;
}

const QByteArray kCodesAB = kCodeA + "<Code guid=\"aaaaaaaa-0000-0000-0000-000000000002\" "
                                     "name=\"B\" isCodable=\"true\"/>";

TEST(CodeListNote, TagsThatWouldNotReadBackAreMadeAnew) {
    const QByteArray text = "my mother said the garden";
    const QByteArray selections =
        selection(3, 9, 1) + selection(19, 25, 2, "aaaaaaaa-0000-0000-0000-000000000002");
    const QStringList expected = {u"A: mother"_s, u"B: garden"_s};
    const struct {
        const char* name;
        QByteArray note;
        QStringList retagged;
    } cases[] = {
        {"empty tags",
         "[A]\nabbr=A\nbegin=\nend=\n[B]\nabbr=B\nbegin=&lt;B&gt;\nend=&lt;/B&gt;\n",
         {u"A"_s}},
        {"two codes' tags alike",
         "[A]\nabbr=A\nbegin=&lt;X&gt;\nend=&lt;/X&gt;\n[B]\nabbr=B\nbegin=&lt;X&gt;\nend=&lt;/"
         "X&gt;\n",
         {u"B"_s}},
        {"begin and end alike",
         "[A]\nabbr=A\nbegin=|\nend=|\n[B]\nabbr=B\nbegin=&lt;B&gt;\nend=&lt;/B&gt;\n",
         {u"A"_s}},
        {"a tag held in another's",
         "[A]\nabbr=A\nbegin=&lt;A&gt;\nend=&lt;/A&gt;\n[B]\nabbr=B\nbegin=&lt;A&gt;&gt;\nend=&lt;/"
         "B&gt;\n",
         {u"B"_s}},
    };
    for (const auto& c : cases) {
        const ImportedProject read = imported(project(kCodesAB, text, selections, c.note));
        EXPECT_EQ(readBack(read), expected) << c.name;
        EXPECT_EQ(read.documents.value(0).codings, 2) << c.name;
        ASSERT_EQ(read.warnings.size(), c.retagged.size()) << c.name;
        for (qsizetype i = 0; i < c.retagged.size(); ++i)
            EXPECT_TRUE(read.warnings[i].contains(
                u"the code \"%1\" tags that would not read back"_s.arg(c.retagged[i])))
                << c.name << ": " << read.warnings[i].toStdString();
    }
    // Tags that read back are taken as the note gives them.
    const ImportedProject good = imported(
        project(kCodesAB, text, selections,
                "[A]\nabbr=A\nbegin=[mum]\nend=[/mum]\n[B]\nabbr=B\nbegin={g}\nend={/g}\n"));
    EXPECT_EQ(good.documents.value(0).text, u"my [mum]mother[/mum] said the {g}garden{/g}"_s);
    EXPECT_TRUE(good.warnings.isEmpty());
}

TEST(CodeListNote, ATagInTheSourceTextIsNamed) {
    const QByteArray codes = kCodeA + "<Code guid=\"aaaaaaaa-0000-0000-0000-000000000002\" "
                                      "name=\"Beta\" isCodable=\"true\"/>";
    const ImportedProject read =
        imported(project(codes, "a <Beta>fake</Beta> one", selection(0, 1, 1)));
    EXPECT_EQ(read.documents.value(0).text, u"<A>a</A> <Beta>fake</Beta> one"_s);
    ASSERT_EQ(read.warnings.size(), 2);
    EXPECT_EQ(read.warnings[0], u"The text of the source \"talk\" holds \"<Beta>\", a tag of the "
                                u"code \"Beta\": it is kept as it is, and reads as that code's "
                                u"tag."_s);
    EXPECT_TRUE(read.warnings[1].contains(u"\"</Beta>\""_s));
    // Text like a tag but no code's is no news.
    EXPECT_TRUE(imported(project(codes, "a <Bet> b", selection(0, 1, 1))).warnings.isEmpty());
}

TEST(CodebookNames, EachCodeKeepsItsOwnChildren) {
    const Codebook codes = {{QUuid(), u"Place"_s, {}, {}, 0, -1},
                            {QUuid(), u"Home"_s, {}, {}, 0, 0},
                            {QUuid(), u"Place"_s, {}, {}, 1, -1},
                            {QUuid(), u"Work"_s, {}, {}, 1, 2},
                            {QUuid(), u"Place (2)"_s, {}, {}, 2, -1}};
    QStringList said;
    const TTagArray tags = codeListFromCodebook(codes, western(), {}, nullptr, &said);
    QStringList names;
    for (const TTagInfo& tag : tags) {
        if (!tag.isSeparator())
            names.append(tag.Name + u" < "_s + tag.Parent);
    }
    EXPECT_EQ(names, QStringList({u"Place < "_s, u"Home < Place"_s, u"Place (3) < "_s,
                                  u"Work < Place (3)"_s, u"Place (2) < "_s}));
    EXPECT_EQ(said, QStringList{u"Two codes are named \"Place\": the later one is named "
                                u"\"Place (3)\"."_s});
}

// A name is text: a "%1" in it is no place for the number that tells it apart.
TEST(CodebookNames, APercentSignInANameStaysAsWritten) {
    const TTagArray tags = codeListFromCodebook(
        {{QUuid(), u"50%1 off"_s, {}, {}, 0, -1}, {QUuid(), u"50%1 off"_s, {}, {}, 1, -1}},
        western());
    ASSERT_EQ(tags.size(), 3); // a separator between the two groups
    EXPECT_EQ(tags[0].Name, u"50%1 off"_s);
    EXPECT_EQ(tags[2].Name, u"50%1 off (2)"_s);
}

TEST(CodebookNames, HalfASurrogatePairIsTheReplacementCharacter) {
    const QString name = u"Mood "_s + QChar(0xD83D) + u" and "_s + QChar(0xDE00);
    const TTagArray tags = codeListFromCodebook(
        {{QUuid(), name, {}, {}, 0, -1}, {QUuid(), u"\U0001F600"_s, {}, {}, 0, -1}}, western());
    EXPECT_EQ(tags[0].Name, u"Mood \uFFFD and \uFFFD"_s);
    EXPECT_EQ(tags[1].Name, u"\U0001F600"_s);
}

} // namespace
