/*
 * Runs the `segments` command on one small code list and one marked-up document, and compares exit
 * status, error text, CSV table and HTML report with fixed expectations. The fixtures at the top
 * describe seven segments, and `rows` builds the exact table bytes for a chosen subset of them.
 * Each test writes the inputs into a temporary folder of its own, so runs share no files across
 * tests. Two tests cover successful queries, to standard output and to a report. The other two
 * expect status 2 and check that no output file appeared.
 */
#include "tests/cli/clirun.h"
#include "tests/testutil.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Two codes bear the name "Bye", as a list may that `check` warns about.
const char kCodeList[] = "[Good]\nabbr=Good\nbegin=<G>\nend=</G>\ncolor=00A050\n"
                         "[-]\n"
                         "[Bye]\nabbr=Bye\nbegin=<B>\nend=</B>\ncolor=C00000\n"
                         "[Topic]\nabbr=Top\nbegin=<T>\nend=</T>\n"
                         "[Bye]\nabbr=Bye2\nbegin=<Y>\nend=</Y>\n";

// Nested segments, touching ones ("fine" and "then") and a segment of the second "Bye".
const char kDocument[] =
    "<G>good, <B>bye</B></G>\r\n<T>see <B>you</B></T> <G>fine</G><B>then</B> <Y>ciao</Y>";

// The table's lines end in CR LF, the header's as well as the rows'.
const char kHeader[] = "document,code,abbreviation,start,end,line,depth,text\r\n";

// The rows of the document's segments, by their text.
QByteArray rows(const QList<QByteArray>& texts) {
    static const std::pair<QByteArray, QByteArray> all[] = {
        {"good, bye", "one.txt,Good,Good,0,9,1,0,\"good, bye\"\r\n"},
        {"bye", "one.txt,Bye,Bye,6,9,1,1,bye\r\n"},
        {"see you", "one.txt,Topic,Top,11,18,2,0,see you\r\n"},
        {"you", "one.txt,Bye,Bye,15,18,2,1,you\r\n"},
        {"fine", "one.txt,Good,Good,19,23,2,0,fine\r\n"},
        {"then", "one.txt,Bye,Bye,23,27,2,0,then\r\n"},
        {"ciao", "one.txt,Bye,Bye2,28,32,2,0,ciao\r\n"},
    };
    // The table opens with the UTF-8 signature, ahead of the header.
    QByteArray table = "\xEF\xBB\xBF";
    table += kHeader;
    // Rows follow the order of `texts`, so a caller has to list them in document order. A text
    // that is in no row adds nothing and raises no error.
    for (const QByteArray& text : texts) {
        for (const auto& [segment, row] : all)
            table += segment == text ? row : QByteArray();
    }
    return table;
}

// Repeated `--code` options add up, and the two overlap options narrow the result further. Overlap
// means shared characters: "bye" (6 to 9) lies in "good, bye" (0 to 9), while "then" starts at 23,
// where "fine" ends, and so does not overlap it. A segment is not its own overlap either: asking
// for overlaps with Bye and no `--code` leaves out the Bye segments themselves.
TEST(SegmentsCli, OptionsChooseTheRows) {
    TempFolder folder;
    const QString codes = folder.write(u"codes.ini"_s, kCodeList);
    const QString doc = folder.write(u"one.txt"_s, kDocument);
    const struct {
        const char* name;
        QStringList options;
        QList<QByteArray> kept; // in document order
    } cases[] = {
        {"every code", {}, {"good, bye", "bye", "see you", "you", "fine", "then", "ciao"}},
        {"a name two codes bear", {u"--code"_s, u"Bye"_s}, {"bye", "you", "then", "ciao"}},
        {"codes in document order",
         {u"--code"_s, u"Topic"_s, u"--code"_s, u"Good"_s},
         {"good, bye", "see you", "fine"}},
        {"names trimmed as the list's are", {u"--code"_s, u" Topic\t"_s}, {"see you"}},
        {"overlapping", {u"--code"_s, u"Bye"_s, u"--overlapping"_s, u"Good"_s}, {"bye"}},
        {"overlapping any",
         {u"--code"_s, u"Bye"_s, u"--overlapping"_s, u"Topic"_s, u"--overlapping"_s, u"Good"_s},
         {"bye", "you"}},
        {"not overlapping",
         {u"--code"_s, u"Bye"_s, u"--not-overlapping"_s, u"Good"_s},
         {"you", "then", "ciao"}},
        {"both",
         {u"--code"_s, u"Bye"_s, u"--overlapping"_s, u"Good"_s, u"--not-overlapping"_s, u"Topic"_s},
         {"bye"}},
        {"overlapping of every code", {u"--overlapping"_s, u"Bye"_s}, {"good, bye", "see you"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // No `--output` is given, so the table arrives on standard output and can be compared byte
        // for byte.
        const CliRun run = runTessmarkCli(QStringList{u"segments"_s, codes, doc} + c.options);
        EXPECT_EQ(run.status, 0) << run.err.toStdString();
        EXPECT_EQ(run.err, QString());
        EXPECT_EQ(run.out, rows(c.kept));
    }
}

// The valid `--code Good` ahead of the wrong name shows that one known name is not enough to let
// the run go on. "Top" is the abbreviation of Topic, so abbreviations are not accepted as names.
TEST(SegmentsCli, UnknownCodeNamesWriteNothing) {
    TempFolder folder;
    const QString codes = folder.write(u"codes.ini"_s, kCodeList);
    const QString doc = folder.write(u"one.txt"_s, kDocument);
    const QString table = folder.path(u"table.csv"_s);
    const QString html = folder.path(u"report.htm"_s);
    // Names keep their case, a separator is no code, and every list is checked.
    for (const auto& [option, name] :
         {std::pair(u"--code"_s, u"bye"_s), std::pair(u"--code"_s, u"-"_s),
          std::pair(u"--overlapping"_s, u"Goodness"_s),
          std::pair(u"--not-overlapping"_s, u"Top"_s)}) {
        SCOPED_TRACE(name.toStdString());
        // The same mistake is tried with the table going to standard output and with both outputs
        // going to files.
        for (const bool toFiles : {false, true}) {
            const CliRun run = runTessmarkCli(
                QStringList{u"segments"_s, codes, doc, u"--code"_s, u"Good"_s, option, name} +
                (toFiles ? QStringList{u"--output"_s, table, u"--html"_s, html} : QStringList()));
            EXPECT_EQ(run.status, 2);
            // The message quotes the code list's path and the name as it was typed.
            EXPECT_EQ(run.err,
                      u"The code list \"%1\" has no code named \"%2\".\n"_s.arg(codes, name));
            EXPECT_TRUE(run.out.isEmpty());
            // All the runs share the folder, so a file left by an earlier run would fail here as
            // well.
            EXPECT_FALSE(QFile::exists(table));
            EXPECT_FALSE(QFile::exists(html));
        }
    }
}

TEST(SegmentsCli, HtmlReportHoldsTheSameSegmentsAsTheTable) {
    TempFolder folder;
    const QString codes = folder.write(u"codes.ini"_s, kCodeList);
    const QString doc = folder.write(u"one.txt"_s, kDocument);
    const QString html = folder.path(u"report.htm"_s);
    // This drops "you" (15 to 18), which lies inside the Topic segment (11 to 18), and leaves
    // three of the four segments named Bye.
    const QStringList query{u"--code"_s, u"Bye"_s, u"--not-overlapping"_s, u"Topic"_s};
    const CliRun run = runTessmarkCli(QStringList{u"segments"_s, codes, doc} + query +
                                      QStringList{u"--html"_s, html});
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    // With `--html` alone the table still goes to standard output.
    EXPECT_EQ(run.out, rows({"bye", "then", "ciao"}));
    const QString page = QString::fromUtf8(TempFolder::read(html));
    // Both codes named Bye, in list order, each with its own colour; nothing else.
    const qsizetype first = page.indexOf(u"<h2 style=\"color:#C00000\">Bye</h2>"_s);
    // The second Bye has no colour in the list, so its heading is black. Its colour is what tells
    // the two headings apart.
    const qsizetype second = page.indexOf(u"<h2 style=\"color:#000000\">Bye</h2>"_s);
    // `indexOf` gives -1 for a missing heading. Once `first` is known to be 0 or more, `second >
    // first` also proves that the second heading exists.
    EXPECT_GE(first, 0);
    EXPECT_GT(second, first);
    EXPECT_EQ(page.count(u"<blockquote>"_s), 3);
    for (const QString& quotation : {u"<p>bye</p><footer>one.txt, line 1</footer>"_s,
                                     u"<p>then</p><footer>one.txt, line 2</footer>"_s,
                                     u"<p>ciao</p><footer>one.txt, line 2</footer>"_s})
        EXPECT_TRUE(page.contains(quotation)) << quotation.toStdString();
    // The search minds case, so it looks for the code's name and not for the "good" of the
    // document.
    EXPECT_FALSE(page.contains(u"Good"_s));

    // Without a query the report quotes every segment, and the table is the plain one.
    const CliRun whole = runTessmarkCli({u"segments"_s, codes, doc, u"--html"_s, html});
    EXPECT_EQ(whole.out, runTessmarkCli({u"segments"_s, codes, doc}).out);
    // The second run writes over the report of the first. Seven quotations are the seven segments
    // of the document.
    EXPECT_EQ(QString::fromUtf8(TempFolder::read(html)).count(u"<blockquote>"_s), 7);
}

// Each case but the second names a usable table path next to the mistake, and the table must still
// not appear. Outputs therefore have to be checked before the first of them is written.
TEST(SegmentsCli, BadOutputsWriteNothing) {
    TempFolder folder;
    const QString codes = folder.write(u"codes.ini"_s, kCodeList);
    const QString doc = folder.write(u"one.txt"_s, kDocument);
    const QString table = folder.path(u"table.csv"_s);
    const struct {
        const char* name;
        QStringList options;
        // A part of the error text that identifies the mistake, not the whole message.
        QString message;
    } cases[] = {
        {"report in a missing folder",
         {u"--html"_s, folder.path(u"missing/report.htm"_s), u"--output"_s, table},
         u"report.htm"_s},
        {"report in place of the table",
         {u"--html"_s, table, u"--output"_s, table},
         u"is named as two outputs"_s},
        {"report over an input", {u"--html"_s, doc, u"--output"_s, table}, u"is also an input"_s},
        {"option without its name", {u"--output"_s, table, u"--code"_s}, u"usage:"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CliRun run = runTessmarkCli(QStringList{u"segments"_s, codes, doc} + c.options);
        EXPECT_EQ(run.status, 2);
        EXPECT_TRUE(run.err.contains(c.message)) << run.err.toStdString();
        EXPECT_FALSE(QFile::exists(table));
        // One case names the document itself as the report, so its bytes are compared to show that
        // it was not overwritten.
        EXPECT_EQ(TempFolder::read(doc), QByteArray(kDocument));
    }
}

} // namespace
