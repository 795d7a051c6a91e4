#include "exchange/positioncounting.h"
#include "exchange/qdpxreader.h"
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

} // namespace
