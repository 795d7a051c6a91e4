#include "tests/testutil.h"

#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

struct CliResult {
    int status = -1;
    QString out;
    QString err;
};

CliResult runCli(const QStringList& args, const QString& codePage = u"windows-1252"_s,
                 const QString& workingFolder = {}) {
    QProcess process;
    if (!workingFolder.isEmpty())
        process.setWorkingDirectory(workingFolder);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"TESSMARK_CODEPAGE"_s, codePage);
    process.setProcessEnvironment(env);
    process.start(QString::fromUtf8(TESSMARK_CLI_PATH), args);
    if (!process.waitForFinished(60000))
        return {};
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

TEST(Cli, HelpAndBadInvocations) {
    EXPECT_EQ(runCli({u"--help"_s}).status, 0);
    EXPECT_TRUE(runCli({u"--help"_s}).out.contains(u"match"_s));
    EXPECT_EQ(runCli({}).status, 2);
    const CliResult unknown = runCli({u"frobnicate"_s});
    EXPECT_EQ(unknown.status, 2);
    EXPECT_TRUE(unknown.err.contains(u"frobnicate"_s));
    const CliResult badPage = runCli({u"match"_s, u"a"_s, u"x"_s}, u"no-such-page"_s);
    EXPECT_EQ(badPage.status, 2);
    EXPECT_EQ(badPage.err, u"Unknown code page \"no-such-page\"\n"_s);
}

TEST(Cli, MatchPrintsPositionsInTheDocumentText) {
    TempFolder folder;
    // UTF-8 with signature; lone LF line breaks become CR LF in the document text.
    const QString doc = folder.write(u"doc.txt"_s, "\xEF\xBB\xBFGood \xF0\x9F\x98\x80goods\ngood");
    const CliResult caseless = runCli({u"match"_s, u"good"_s, doc});
    EXPECT_EQ(caseless.status, 0);
    EXPECT_EQ(caseless.out, u"1\t4\n8\t4\n15\t4\n"_s);
    EXPECT_EQ(runCli({u"match"_s, u"--case"_s, u"good"_s, doc}).out, u"8\t4\n15\t4\n"_s);
    EXPECT_EQ(runCli({u"match"_s, u"\\r\\n$"_s, doc}).out, u"19\t2\n"_s);
}

TEST(Cli, MatchWithUnicodeFoldsEveryScript) {
    TempFolder folder;
    const QString doc =
        folder.write(u"doc.txt"_s, "\xEF\xBB\xBF\xD0\x9C\xD0\xB0\xD0\xBC\xD0\xB0 "
                                   "\xD0\xBC\xD0\xB0\xD0\xBC\xD0\xB0\xD0\xBC\xD0\xB8");
    // "Мама мамами": ASCII \b sees no word there, and only A-Z fold.
    EXPECT_EQ(runCli({u"match"_s, u"\\bмама\\b"_s, doc}).out, QString());
    EXPECT_EQ(runCli({u"match"_s, u"--unicode"_s, u"\\bмама\\b"_s, doc}).out, u"1\t4\n"_s);
    EXPECT_EQ(runCli({u"match"_s, u"--unicode"_s, u"--case"_s, u"\\bмама\\b"_s, doc}).out,
              QString());
}

TEST(Cli, MatchReportsErrorsWithStatusTwo) {
    TempFolder folder;
    const QString doc = folder.write(u"doc.txt"_s, "abc");
    const CliResult malformed = runCli({u"match"_s, u"a**"_s, doc});
    EXPECT_EQ(malformed.status, 2);
    EXPECT_EQ(malformed.out, QString());
    EXPECT_EQ(malformed.err, u"quantifier follows a quantifier (pos 3)\n"_s);
    const CliResult missing = runCli({u"match"_s, u"a"_s, folder.path(u"none.txt"_s)});
    EXPECT_EQ(missing.status, 2);
    EXPECT_TRUE(missing.err.startsWith(u"Cannot open file"_s)) << missing.err.toStdString();
    EXPECT_EQ(runCli({u"match"_s, u"a"_s}).status, 2);
}

const char kCodeList[] = "[Good]\nbegin=<G>\nend=</G>\nregExpr=good\n"
                         "[-]\n"
                         "[Bye]\nbegin=<B>\nend=</B>\nregExpr=bye\nregExprCase=true\n";

TEST(Cli, AutocodeWritesTheCodedTextAndCountsPerCode) {
    TempFolder folder;
    const QString codes = folder.write(u"codes.ini"_s, kCodeList);
    const QString doc = folder.write(u"doc.txt"_s, "Good bye\nBYE \xE9");
    const QString output = folder.path(u"out.txt"_s);
    const CliResult unicode = runCli({u"autocode"_s, codes, doc, output});
    EXPECT_EQ(unicode.status, 0) << unicode.err.toStdString();
    EXPECT_EQ(unicode.out, u"Good\t1\nBye\t1\n"_s);
    const QByteArray bytes = TempFolder::read(output);
    EXPECT_TRUE(bytes.startsWith("\xFF\xFE"));
    EXPECT_EQ(QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData() + 2),
                                 (bytes.size() - 2) / 2),
              u"<G>Good</G> <B>bye</B>\r\nBYE \u00E9\r\n"_s);

    EXPECT_EQ(runCli({u"autocode"_s, codes, doc, output, u"--format"_s, u"ansi"_s}).status, 0);
    EXPECT_EQ(TempFolder::read(output), QByteArray("<G>Good</G> <B>bye</B>\r\nBYE \xE9\r\n"));
}

TEST(Cli, AutocodeOnItsOwnOutputChangesNothing) {
    TempFolder folder;
    // "g" also matches the "G" of the first code's tags; only the letters of the text count.
    const QString codes =
        folder.write(u"codes.ini"_s, "[Good]\nbegin=<G>\nend=</G>\nregExpr=good\n"
                                     "[Letter]\nbegin=<L>\nend=</L>\nregExpr=g\n");
    const QString doc = folder.write(u"doc.txt"_s, "Good bye good");
    const QString once = folder.path(u"once.txt"_s);
    const QString twice = folder.path(u"twice.txt"_s);
    const CliResult first = runCli({u"autocode"_s, codes, doc, once});
    EXPECT_EQ(first.status, 0) << first.err.toStdString();
    EXPECT_EQ(first.out, u"Good\t2\nLetter\t2\n"_s);
    const QByteArray bytes = TempFolder::read(once);
    EXPECT_EQ(QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData() + 2),
                                 (bytes.size() - 2) / 2),
              u"<G><L>G</L>ood</G> bye <G><L>g</L>ood</G>\r\n"_s);
    const CliResult second = runCli({u"autocode"_s, codes, once, twice});
    EXPECT_EQ(second.status, 0) << second.err.toStdString();
    EXPECT_EQ(second.out, u"Good\t0\nLetter\t0\n"_s);
    EXPECT_EQ(TempFolder::read(twice), bytes);
}

TEST(Cli, AutocodeKeepsLineBreaksWholeAndCountsWhatItSkipped) {
    TempFolder folder;
    const QString codes =
        folder.write(u"codes.ini"_s, "[Space]\nbegin=<S>\nend=</S>\nregExpr=\\s\n"
                                     "[Fam]\nbegin=<FAM>\nend=</FAM>\nregExpr=sister\n"
                                     "[Edge]\nbegin=<E>\nend=</E>\nregExpr=x?\n");
    const QString doc = folder.write(u"doc.txt"_s, "<FAM>sister</FAM>\nsister");
    const QString output = folder.path(u"out.txt"_s);
    const CliResult run = runCli({u"autocode"_s, codes, doc, output});
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    // A code that skipped nothing keeps its row as it always was.
    EXPECT_EQ(run.out, u"Space\t0\t4 empty matches skipped\nFam\t1\n"
                       u"Edge\t0\t21 empty matches skipped\n"_s);
    const QByteArray bytes = TempFolder::read(output);
    EXPECT_EQ(QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData() + 2),
                                 (bytes.size() - 2) / 2),
              u"<FAM>sister</FAM>\r\n<FAM>sister</FAM>\r\n"_s);
}

TEST(Cli, AutocodeFailureLeavesTheOutputAlone) {
    TempFolder folder;
    const QString codes = folder.write(u"codes.ini"_s, "[A]\nregExpr=a\n[B]\nregExpr=(b\n");
    const QString doc = folder.write(u"doc.txt"_s, "ab");
    const QString output = folder.write(u"out.txt"_s, "earlier");
    const CliResult bad = runCli({u"autocode"_s, codes, doc, output});
    EXPECT_EQ(bad.status, 2);
    EXPECT_EQ(bad.err, u"Code \"B\" in \"%1\": missing \")\" (pos 1)\n"_s.arg(codes));
    EXPECT_EQ(TempFolder::read(output), QByteArray("earlier"));

    const CliResult missing = runCli({u"autocode"_s, folder.path(u"none.ini"_s), doc, output});
    EXPECT_EQ(missing.status, 2);
    EXPECT_TRUE(missing.err.contains(u"none.ini"_s));
    const QString colourList = folder.write(u"c.ini"_s, "[A]\ncolor=#FF0000\n");
    const CliResult badColour = runCli({u"autocode"_s, colourList, doc, output});
    EXPECT_EQ(badColour.err, u"'$00F0#F' is not a valid integer value (the color of code \"A\" "
                             u"in \"%1\")\n"_s.arg(colourList));
    EXPECT_EQ(runCli({u"autocode"_s, codes, doc, output, u"--format"_s, u"rtf?"_s}).status, 2);
}

TEST(Cli, StatsCountsOverAllDocumentsAndWritesTheReport) {
    TempFolder folder;
    const QString codes = folder.write(u"codes.ini"_s, kCodeList);
    const QString first = folder.write(u"one.txt"_s, "<G>good</G> <G>Good</G>");
    const QString second = folder.write(u"two.txt"_s, "<G>fine</G><B>bye</B>");
    const QString tpl = folder.write(u"my.tpl"_s, "{@item}/{@hit}\n{@table}");
    const QString report = folder.path(u"report.htm"_s);
    const CliResult result =
        runCli({u"stats"_s, codes, first, second, u"--template"_s, tpl, u"--output"_s, report});
    EXPECT_EQ(result.status, 0) << result.err.toStdString();
    EXPECT_EQ(result.out, u"Good\t3\t2\nBye\t1\t1\n"_s);
    const QByteArray bytes = TempFolder::read(report);
    ASSERT_TRUE(bytes.startsWith("\xFF\xFE"));
    const QString html = QString::fromUtf16(
        reinterpret_cast<const char16_t*>(bytes.constData() + 2), (bytes.size() - 2) / 2);
    EXPECT_TRUE(html.startsWith(u"2/2\r\n<tr><td class=\"no\">1</td>"_s));
    EXPECT_TRUE(html.contains(u"good (2) <br>fine (1) <br>"_s));
}

TEST(Cli, StatsWritesTheCodeTreeBesideTheReport) {
    TempFolder folder;
    const QString codes =
        folder.write(u"tree.ini"_s,
                     "[Family]\nbegin=<F>\nend=</F>\n[Mother]\nparent=Family\nbegin=<M>\nend=</M>\n"
                     "[Other]\nbegin=<O>\nend=</O>\n");
    const QString doc = folder.write(u"one.txt"_s, "<M>mum</M> <F>us</F> <M>ma</M>");
    const QString tpl = folder.write(u"my.tpl"_s, "{@table}");
    const QString tree = folder.path(u"tree.htm"_s);
    const CliResult result = runCli({u"stats"_s, codes, doc, u"--template"_s, tpl, u"--output"_s,
                                     folder.path(u"r.htm"_s), u"--tree"_s, tree});
    EXPECT_EQ(result.status, 0) << result.err.toStdString();
    const QString page = QString::fromUtf8(TempFolder::read(tree));
    EXPECT_TRUE(page.contains(u"<h1>Code tree of tree.ini</h1>"_s));
    EXPECT_TRUE(page.contains(u"Mother</td>"_s));
    EXPECT_TRUE(page.contains(u"<td class=\"f\">1</td><td class=\"co\">1</td>"
                              u"<td class=\"s\">3</td>"_s))
        << "Family's own segment, and with Mother's two";
    // The tree may not take the report's place, nor an input's.
    for (const QString& clash : {folder.path(u"r.htm"_s), doc}) {
        const CliResult refused =
            runCli({u"stats"_s, codes, doc, u"--template"_s, tpl, u"--output"_s,
                    folder.path(u"r.htm"_s), u"--tree"_s, clash});
        EXPECT_EQ(refused.status, 2) << clash.toStdString();
    }
    EXPECT_EQ(TempFolder::read(doc), "<M>mum</M> <F>us</F> <M>ma</M>");
}

TEST(Cli, StatsFallsBackToTheBuiltInTemplate) {
    TempFolder folder;
    const QString codes = folder.write(u"codes.ini"_s, kCodeList);
    const QString doc = folder.write(u"doc.txt"_s, "<G>x</G>");
    EXPECT_EQ(runCli({u"stats"_s, codes, doc}, u"windows-1252"_s, folder.path(QString())).status,
              0);
    const QByteArray report = TempFolder::read(folder.path(u"result.htm"_s));
    EXPECT_TRUE(report.contains(QByteArray("<\0t\0a\0b\0l\0e\0>\0", 14)));
}

TEST(Cli, StatsWithoutCodesFails) {
    TempFolder folder;
    const QString codes = folder.write(u"codes.ini"_s, "[-]\n[-]\n");
    const QString doc = folder.write(u"doc.txt"_s, "text");
    const CliResult failed =
        runCli({u"stats"_s, codes, doc, u"--output"_s, folder.path(u"r.htm"_s)});
    EXPECT_EQ(failed.status, 1);
    EXPECT_TRUE(failed.err.startsWith(u"Failed!"_s));
    EXPECT_EQ(runCli({u"stats"_s, codes, doc, u"--template"_s, folder.path(u"no.tpl"_s)}).status,
              2);
    const CliResult folderAsTemplate =
        runCli({u"stats"_s, codes, doc, u"--template"_s, folder.path(QString())});
    EXPECT_EQ(folderAsTemplate.status, 2);
    EXPECT_TRUE(folderAsTemplate.err.contains(u"It is a folder"_s))
        << folderAsTemplate.err.toStdString();
}

TEST(Cli, ConvertOpensByPathAndSavesInEachFormat) {
    TempFolder folder;
    const QString codes =
        folder.write(u"codes.ini"_s, "[Good]\nbegin=<G>\nend=</G>\ncolor=FF0000\n");
    const QString plain = folder.write(u"doc.txt"_s, "a <G>b</G>\nc");
    const QString rtf = folder.path(u"doc.rtf"_s);
    const CliResult toRtf = runCli({u"convert"_s, u"--codes"_s, codes, plain, rtf});
    EXPECT_EQ(toRtf.status, 0) << toRtf.err.toStdString();
    const QByteArray written = TempFolder::read(rtf);
    EXPECT_TRUE(written.startsWith("{\\rtf1\\ansi\\ansicpg1252"));
    EXPECT_TRUE(written.contains("\\red255\\green0\\blue0;")); // the code's colour
    EXPECT_TRUE(written.contains("\\fs18"));                   // 9-point tags

    // Back from RTF, and a name without ".txt" that is not RTF read as narrow text.
    const QString back = folder.path(u"back.txt"_s);
    EXPECT_EQ(runCli({u"convert"_s, rtf, back, u"--format"_s, u"ansi"_s}).status, 0);
    EXPECT_EQ(TempFolder::read(back), QByteArray("a <G>b</G>\r\nc\r\n"));
    const QString notRtf = folder.write(u"notes.TXT"_s, "caf\xE9\r\nx");
    EXPECT_EQ(runCli({u"convert"_s, notRtf, back, u"--format"_s, u"unicode"_s}).status, 0);
    EXPECT_EQ(TempFolder::read(back), QByteArray("\xFF\xFE"
                                                 "c\0a\0f\0\xE9\0\r\0\n\0x\0\r\0\n\0",
                                                 20));
}

TEST(Cli, ConvertReportsWhatWentWrong) {
    TempFolder folder;
    const QString doc = folder.write(u"doc.txt"_s, "text");
    const QString blocker = folder.write(u"blocker"_s, "x");
    const CliResult unwritable = runCli({u"convert"_s, doc, blocker + u"/out.rtf"_s});
    EXPECT_EQ(unwritable.status, 2);
    EXPECT_TRUE(unwritable.err.startsWith(u"Cannot "_s)) << unwritable.err.toStdString();
    EXPECT_TRUE(unwritable.err.contains(u"Not a directory"_s)) << "the system's reason";
    EXPECT_EQ(runCli({u"convert"_s, folder.path(u"none.rtf"_s), doc}).status, 2);
    EXPECT_EQ(runCli({u"convert"_s, doc, doc, u"--format"_s, u"pdf"_s}).status, 2);
    // Highlighting searches through the engine, whose program cannot hold so long a tag.
    const QString longTag = u'<' + QString(70'000, u'x') + u'>';
    const QString badCodes =
        folder.write(u"bad.ini"_s, "[A]\nbegin=" + longTag.toUtf8() + "\nend=</A>\n");
    const CliResult badTag =
        runCli({u"convert"_s, u"--codes"_s, badCodes, doc, folder.path(u"o.rtf"_s)});
    // A document without a code's colours is no conversion: the output stays unwritten.
    EXPECT_EQ(badTag.status, 2);
    EXPECT_EQ(
        badTag.err,
        u"Regular Expression Error!\nCode \"A\": the tags %1 and </A> are no valid "
        u"expression: regular expression is too large (pos 1)\n\"%2\" was not written.\n"_s.arg(
            longTag, folder.path(u"o.rtf"_s)));
    EXPECT_FALSE(QFile::exists(folder.path(u"o.rtf"_s)));
}

TEST(Cli, AutocodeWritesHighlightedRtf) {
    TempFolder folder;
    const QString codes = folder.write(u"codes.ini"_s, "[A]\nbegin=<A>\nend=</A>\ncolor=0000FF\n"
                                                       "regExpr=good\n");
    const QString doc = folder.write(u"doc.txt"_s, "good day");
    const QString output = folder.path(u"out.rtf"_s);
    EXPECT_EQ(runCli({u"autocode"_s, codes, doc, output, u"--format"_s, u"rtf"_s}).status, 0);
    const QByteArray rtf = TempFolder::read(output);
    EXPECT_TRUE(rtf.contains("\\red0\\green0\\blue255;"));
    EXPECT_TRUE(rtf.contains("<A>"));
}

} // namespace
