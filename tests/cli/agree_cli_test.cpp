/*
 * Runs the command line's agree and merge over small coded transcripts and checks the exit status,
 * the console text and the exact bytes of the files written. Each test fills a temporary folder of
 * its own with a code list and copies of one transcript, runs a command on them and reads the
 * results back from that folder. Some tests chain commands, so that what convert or merge wrote
 * becomes the input of agree or segments. Copies being compared must hold the same text once their
 * tags are taken out. The expected figures are counted by hand from the transcripts, so changing a
 * transcript changes them too.
 */
#include "tests/cli/clirun.h"
#include "tests/testutil.h"

#include <QFile>
#include <QStringDecoder>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The [-] section has no tags and adds no row to the figures: the tables below hold Feel, Work and
// the total over both.
const char kCodeList[] = "[Feel]\nabbr=Fe\nbegin=<FEEL>\nend=</FEEL>\ncolor=00A050\n"
                         "[-]\n"
                         "[Work]\nabbr=Wo\nbegin=<W>\nend=</W>\ncolor=C00000\n";

// Two coders of a transcript (UTF-8 with signature, as the tests read files without one in
// windows-1252) with CR LF and an emoji before the segments: Feel on "relief"
// by both, on " at" by the second only, on "joy" by the first only; Work on "work" by both.
const char kFirst[] = "\xEF\xBB\xBFI felt <FEEL>relief</FEEL> at <W>work</W>.\r\n"
                      "Then \xF0\x9F\x98\x80 <FEEL>joy</FEEL>\r\n";
// Without its tags this is the same 36 characters as the first copy, counted from 0: "relief" is 7
// to 13, " at" 13 to 16, "work" 17 to 21, the emoji 29 and "joy" 31 to 34, each end being one past
// the last character. The expected offsets below rest on these positions.
const char kSecond[] = "\xEF\xBB\xBFI felt <FEEL>relief at</FEEL> <W>work</W>.\r\n"
                       "Then \xF0\x9F\x98\x80 joy\r\n";

// The signature is a literal of its own because a hex escape takes in every hex digit after it:
// joined to "code", the last escape would swallow the c.
const char kTableHeader[] = "\xEF\xBB\xBF"
                            "code,characters,both,first_only,second_only,neither,agreement,"
                            "kappa,alpha,segments_first,segments_second,segments_matched\r\n";

// Drops the two bytes of the byte order mark without checking them, then decodes the rest as
// little-endian UTF-16. It suits only files saved in that form, as merge and convert to "unicode"
// save text here. The return type turns the decoder's result into a string before the temporary
// decoder is gone.
QString utf16File(const QString& path) {
    QByteArray bytes = TempFolder::read(path);
    return QStringDecoder(QStringDecoder::Utf16LE)(bytes.mid(2));
}

// The row for all codes pools the counts instead of averaging the rows above it: 36 characters for
// each of two codes make 72, of which 10 + 56 agree, so agreement is 66/72 = 91.67 %. Segments are
// matched as wholes here: "relief" and "relief at" overlap, yet Feel has 0 matched.
TEST(AgreeCli, WritesTheFiguresTheDifferencesAndThePage) {
    TempFolder folder;
    const QString codes = folder.write(u"codes.ini"_s, kCodeList);
    const QString first = folder.write(u"first.txt"_s, kFirst);
    const QString second = folder.write(u"second.txt"_s, kSecond);
    const CliRun run = runTessmarkCli(
        {u"agree"_s, codes, first, second, u"--csv"_s, folder.path(u"f.csv"_s), u"--differences"_s,
         folder.path(u"d.csv"_s), u"--html"_s, folder.path(u"p.htm"_s)});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.contains("Coders 1 (first.txt) and 2 (second.txt)")) << run.out.data();
    // Kappa of Feel: the coders agree on 6 + 24 of 36 characters, 0.8333. Each coded 9 of 36, so
    // chance agreement is 0.25 * 0.25 + 0.75 * 0.75 = 0.625, and (0.8333 - 0.625) / (1 - 0.625) =
    // 0.5556.
    EXPECT_TRUE(run.out.contains("0.5556")) << run.out.data();
    // 36 characters: the two lines with their CR LF, the emoji one.
    EXPECT_EQ(TempFolder::read(folder.path(u"f.csv"_s)),
              QByteArray(kTableHeader) + "Feel,36,6,3,3,24,83.33,0.5556,0.5617,2,1,0\r\n"
                                         "Work,36,4,0,0,32,100.00,1.0000,1.0000,1,1,1\r\n"
                                         "(all codes),72,10,3,3,56,91.67,0.7184,0.7203,3,2,1\r\n");
    // One row for each stretch that only one coder gave the code, naming that coder's file. Only "
    // at" is listed, not the "relief" before it that both coded, and its leading space is kept
    // without quotes. Work, coded alike, has no row.
    EXPECT_EQ(TempFolder::read(folder.path(u"d.csv"_s)), "\xEF\xBB\xBF"
                                                         "code,start,end,line,text,coded_by\r\n"
                                                         "Feel,13,16,1, at,second.txt\r\n"
                                                         "Feel,31,34,2,joy,first.txt\r\n");
    // The tooltip on "joy" names each coder's codes there; the escaped bytes are a dash, for the
    // second coder who gave it none.
    const QByteArray page = TempFolder::read(folder.path(u"p.htm"_s));
    EXPECT_TRUE(page.contains("title=\"1: Feel; 2: \xE2\x80\x94\">joy</span>")) << page.data();
}

TEST(AgreeCli, ReadsEveryFormatOfTheSameTranscriptAsOneText) {
    TempFolder folder;
    const QString codes = folder.write(u"codes.ini"_s, kCodeList);
    const QString text = folder.write(u"first.txt"_s, kFirst);
    const QString rtf = folder.path(u"first.rtf"_s);
    const QString utf16 = folder.path(u"first-utf16.txt"_s);
    ASSERT_EQ(runTessmarkCli({u"convert"_s, text, rtf}).status, 0);
    ASSERT_EQ(runTessmarkCli({u"convert"_s, text, utf16, u"--format"_s, u"unicode"_s}).status, 0);
    const QString csv = folder.path(u"f.csv"_s);
    const CliRun run = runTessmarkCli({u"agree"_s, codes, rtf, text, utf16, u"--csv"_s, csv});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    const QList<QByteArray> rows = TempFolder::read(csv).split('\n');
    // Three coders: a pair column, each pair identical, then alpha over all.
    ASSERT_EQ(rows.size(), 1 + 3 * 3 + 3 + 1);
    EXPECT_TRUE(rows[0].startsWith("\xEF\xBB\xBFpair,code,characters,"));
    // Row 0 is the header, then come three rows for each of the pairs 1-2, 1-3 and 2-3, so 2-3
    // starts at row 7, and rows 10 to 12 are for all coders. Splitting at the line feed leaves the
    // carriage return on each row. The last rows leave the counts empty, since first-only and
    // second-only have no meaning for three coders.
    EXPECT_EQ(rows[1], "1-2,Feel,36,9,0,0,27,100.00,1.0000,1.0000,2,2,2\r");
    EXPECT_EQ(rows[7], "2-3,Feel,36,9,0,0,27,100.00,1.0000,1.0000,2,2,2\r");
    EXPECT_EQ(rows[12], "all,(all codes),72,,,,,,,1.0000,,,\r");
}

// An RTF document whose text does not end its last line, and the text convert saves of it
// (which does): one text, whichever comes first.
TEST(AgreeCli, AnRtfDocumentAndItsTextCopyAreOneText) {
    TempFolder folder;
    const QString codes = folder.write(u"codes.ini"_s, kCodeList);
    const QString rtf =
        folder.write(u"doc.rtf"_s, "{\\rtf1\\ansi I felt <FEEL>relief</FEEL>\\par at work}");
    const QString text = folder.path(u"doc.txt"_s);
    ASSERT_EQ(runTessmarkCli({u"convert"_s, rtf, text, u"--format"_s, u"unicode"_s}).status, 0);
    ASSERT_TRUE(utf16File(text).endsWith(u"at work\r\n"_s));
    for (const QStringList& order : {QStringList{rtf, text}, QStringList{text, rtf}}) {
        const QString csv = folder.path(u"f.csv"_s);
        const CliRun run =
            runTessmarkCli(QStringList{u"agree"_s, codes} + order + QStringList{u"--csv"_s, csv});
        ASSERT_EQ(run.status, 0) << run.err.toStdString();
        EXPECT_TRUE(TempFolder::read(csv).contains("\nFeel,22,6,0,0,16,100.00,"))
            << TempFolder::read(csv).data();
    }
}

TEST(AgreeCli, RefusesWhatCannotBeCompared) {
    TempFolder folder;
    const QString codes = folder.write(u"codes.ini"_s, kCodeList);
    const QString first = folder.write(u"first.txt"_s, kFirst);
    const QString second = folder.write(u"second.txt"_s, kSecond);
    const QString changed =
        folder.write(u"changed.txt"_s, "I felt <FEEL>relief</FEEL> at <W>work</W>.\r\n"
                                       "Than \xF0\x9F\x98\x80 joy\r\n");
    // Tags the engine refuses: it searches a code with an empty tag, and its program cannot
    // hold so long a one.
    const QString badCodes = folder.write(
        u"bad.ini"_s, "[Feel]\nbegin=\nend=<" + QByteArray(70'000, 'x') + ">\ncolor=00A050\n");
    const QString csv = folder.path(u"f.csv"_s);
    const struct {
        const char* name;
        QStringList args;
        const char* message;
    } cases[] = {
        {"texts differ",
         {codes, first, changed, u"--csv"_s, csv},
         "\"first.txt\", line 2, column 3 (\"en"},
        {"one file twice", {codes, first, folder.path(u"./first.txt"_s)}, "is named twice"},
        {"one copy", {codes, first}, "usage"},
        {"output is an input", {codes, first, second, u"--csv"_s, second}, "is also an input"},
        {"refused tags", {badCodes, first, second, u"--csv"_s, csv}, "too large"},
        {"overlap of nothing", {codes, first, second, u"--overlap"_s, u"0"_s}, "usage"},
        {"overlap above all", {codes, first, second, u"--overlap"_s, u"101"_s}, "usage"},
        // The table is written first, and not put in place when the page cannot be.
        {"page into a missing folder",
         {codes, first, second, u"--csv"_s, csv, u"--html"_s, folder.path(u"none/p.htm"_s)},
         "none"},
    };
    // The cases share one table path and none may create it, so a file left by one case would also
    // fail those after it. Wrong usage and refused input both end with status 2.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CliRun run = runTessmarkCli(QStringList{u"agree"_s} + c.args);
        EXPECT_EQ(run.status, 2);
        EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.message))) << run.err.toStdString();
        EXPECT_FALSE(QFile::exists(csv)) << "written though refused";
    }
    // One case named this copy as the output, so it must still hold its coding byte for byte.
    EXPECT_EQ(TempFolder::read(second), QByteArray(kSecond));
}

TEST(AgreeCli, CountsACopyWithAStrayTagAsTheStatisticsDoAndWarns) {
    TempFolder folder;
    const QString codes = folder.write(u"codes.ini"_s, kCodeList);
    const QString first = folder.write(u"first.txt"_s, kFirst);
    // The second's begin tag of "joy" is never closed.
    const QString second =
        folder.write(u"second.txt"_s, "\xEF\xBB\xBFI felt <FEEL>relief</FEEL> at <W>work</W>.\r\n"
                                      "Then \xF0\x9F\x98\x80 <FEEL>joy\r\n");
    const QString csv = folder.path(u"f.csv"_s);
    const CliRun run = runTessmarkCli({u"agree"_s, codes, first, second, u"--csv"_s, csv});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(u"Warning: \"%1\", line 2"_s.arg(second)))
        << run.err.toStdString();
    // The unclosed tag codes nothing, so the second copy has only "relief": the 3 characters of
    // "joy" count as first only, and 27 are left as neither. The run still succeeds, and the
    // warning is what tells the user.
    EXPECT_TRUE(TempFolder::read(csv).contains("\r\nFeel,36,6,3,0,27,"));
}

TEST(MergeCli, EachCodeCoversWhatAnyCoderCodedInOneSegment) {
    TempFolder folder;
    const QString codes = folder.write(u"codes.ini"_s, kCodeList);
    const QString first = folder.write(u"first.txt"_s, kFirst);
    const QString second = folder.write(u"second.txt"_s, kSecond);
    const QString merged = folder.path(u"merged.txt"_s);
    const CliRun run = runTessmarkCli({u"merge"_s, codes, first, second, merged});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_EQ(utf16File(merged), u"I felt <FEEL>relief at</FEEL> <W>work</W>.\r\n"
                                 "Then \U0001F600 <FEEL>joy</FEEL>\r\n"_s);
    // As RTF it holds the same coding: agreement with the text is complete.
    const QString rtf = folder.path(u"merged.rtf"_s);
    ASSERT_EQ(runTessmarkCli({u"merge"_s, codes, first, second, rtf}).status, 0);
    // Both merged files hold "relief at", "work" and "joy", 9 + 4 + 3 = 16 coded characters, with
    // none on one side only.
    const CliRun same = runTessmarkCli({u"agree"_s, codes, merged, rtf});
    EXPECT_TRUE(same.out.contains("(all codes)           16            0            0"))
        << same.out.data();
    const CliRun overInput = runTessmarkCli({u"merge"_s, codes, first, second, second});
    EXPECT_EQ(overInput.status, 2);
    EXPECT_EQ(TempFolder::read(second), QByteArray(kSecond));
}

// The copies of the window's Merge Coding From tests, merged into the same text: a stray end tag
// where the merged segment ends, and a stray between the two segment tags of a place.
struct MergeCase {
    const char* name;
    const char* first;
    const char* second;
    QString merged;
};

class MergeLikeTheWindow : public testing::TestWithParam<MergeCase> {};

TEST_P(MergeLikeTheWindow, WritesWhatTheWindowMerges) {
    TempFolder folder;
    const QString codes = folder.write(u"codes.ini"_s, "[Hardship]\nbegin=<H>\nend=</H>\n"
                                                       "[Hope]\nbegin=<O>\nend=</O>\n");
    const QString merged = folder.path(u"merged.txt"_s);
    const CliRun run =
        runTessmarkCli({u"merge"_s, codes, folder.write(u"first.txt"_s, GetParam().first),
                        folder.write(u"second.txt"_s, GetParam().second), merged});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_EQ(utf16File(merged), GetParam().merged);
}

// In the first case "It was " and "hard" touch, so they become one segment, and the stray end tag
// must not leave a second one behind it. In the second, the stray O end tag is dropped, and O on
// "and" is nested inside H, which the second coder carried on over the same word.
INSTANTIATE_TEST_SUITE_P(
    MergeCli, MergeLikeTheWindow,
    testing::Values(MergeCase{"strayEndTagWhereTheMergedSegmentEnds", "<H>It was </H>hard</H>.\r\n",
                              "It was <H>hard</H>.\r\n", u"<H>It was hard</H>.\r\n"_s},
                    MergeCase{"strayBetweenTwoSegmentTags", "<H>rent </H></O><O>and</O> debts.\r\n",
                              "<H>rent and</H> debts.\r\n",
                              u"<H>rent <O>and</O></H> debts.\r\n"_s}),
    CaseName());

TEST(MergeCli, WritesATagTwoCodesShareOnceAndItReadsBack) {
    TempFolder folder;
    const QString codes = folder.write(u"codes.ini"_s, "[Joy]\nbegin=<EMO>\nend=</EMO>\n"
                                                       "[Anger]\nbegin=<EMO>\nend=</EMO>\n");
    const QString merged = folder.path(u"merged.txt"_s);
    const CliRun run = runTessmarkCli(
        {u"merge"_s, codes, folder.write(u"first.txt"_s, "I was <EMO>so glad</EMO> then.\r\n"),
         folder.write(u"second.txt"_s, "I was so <EMO>glad</EMO> then.\r\n"), merged});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    // The coders' segments, 6 to 13 and 9 to 13, join into "so glad". Both codes cover it, but a
    // pair of tags for each would double the same tag in the text. Read back, the single pair
    // gives a segment to Joy and one to Anger at the same offsets.
    EXPECT_EQ(utf16File(merged), u"I was <EMO>so glad</EMO> then.\r\n"_s);
    const CliRun segments = runTessmarkCli({u"segments"_s, codes, merged});
    EXPECT_TRUE(segments.out.contains(",Joy,,6,13,1,0,so glad\r\n")) << segments.out.data();
    EXPECT_TRUE(segments.out.contains(",Anger,,6,13,1,1,so glad\r\n")) << segments.out.data();
}

} // namespace
