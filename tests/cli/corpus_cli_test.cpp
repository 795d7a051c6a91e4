#include "tests/cli/clirun.h"
#include "tests/testutil.h"

#include <QCryptographicHash>
#include <QDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Nested and crossing codes, a literal "(" in a begin tag, a separator and a code that never
// occurs, so that every part of the counting shows in the outputs.
const char kCodeList[] = "[Good]\nabbr=Good\nbegin=<G>\nend=</G>\ncolor=00A050\n"
                         "[Paren (x)]\nabbr=Par\nbegin=<P(x)>\nend=</P>\ncolor=FF0000\n"
                         "[-]\n"
                         "[Topic]\nabbr=Top\nbegin=<T>\nend=</T>\ncolor=0000FF\n"
                         "[Never]\nabbr=Nev\nbegin=<N>\nend=</N>\ncolor=808080\n";

// A document of `lines` lines whose segment texts repeat with a period of their own, in
// different cases and with blanks around them, so that each document adds new distinct texts
// and counts to old ones.
QByteArray generatedDocument(int lines, int seed) {
    QByteArray text;
    for (int i = 0; i < lines; ++i) {
        const int k = (i * 7 + seed) % 97;
        text += "Line " + QByteArray::number(i) + " <G>item " + QByteArray::number(k % 13) +
                "</G> and <P(x)> " + (k % 2 ? "Paren" : "PAREN") + " " + QByteArray::number(k % 5) +
                " </P> ";
        if (i % 3 == 0)
            text += "<T>topic <G>nested " + QByteArray::number(k % 4) + "</G> talk</T> ";
        if (i % 5 == 0)
            text += "<G>crossing <T>codes</G> here</T> <G>  </G> ";
        text += "caf\xE9 \xBB quote\r\n";
    }
    return text;
}

QByteArray utf16(const QString& text) {
    QByteArray bytes("\xFF\xFE");
    bytes += QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    return bytes;
}

// Documents of very different sizes, the largest first, so that with several jobs the small
// ones are done long before it; UTF-8, UTF-16 and narrow text; an empty one.
QStringList writeCorpus(const TempFolder& folder) {
    return {
        folder.write(u"large.txt"_s, generatedDocument(12'000, 1)),
        folder.write(u"small.txt"_s, "\xEF\xBB\xBF<G>Item 3</G> <G>ITEM 3</G> <T>\xE2\x82\xAC</T>"),
        folder.write(u"wide.txt"_s, utf16(u"<G>item 1</G>\r\n<T>😀 topic</T> <P(x)>paren 2</P>"_s)),
        folder.write(u"empty.txt"_s, QByteArray()),
        folder.write(u"medium.txt"_s, generatedDocument(1'500, 2)),
        folder.write(u"tiny.txt"_s, "<G>item 12</G>"),
    };
}

// The output a run gave before documents were counted one at a time, kept beside this test.
QByteArray golden(const QString& name) {
    return TempFolder::read(QString::fromUtf8(TESSMARK_SOURCE_DIR) + u"/tests/cli/golden/"_s +
                            name);
}

QByteArray sha256(const QByteArray& bytes) {
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex() + '\n';
}

const QList<QStringList> kJobOptions{{}, {u"--jobs"_s, u"1"_s}, {u"--jobs"_s, u"4"_s}};

TEST(CorpusCli, StatsGivesTheSameReportAndTableWithAnyNumberOfJobs) {
    TempFolder folder;
    const QString codes = folder.write(u"codes.ini"_s, kCodeList);
    const QStringList documents = writeCorpus(folder);
    const QString report = folder.path(u"report.htm"_s);
    const QString tpl = folder.write(
        u"my.tpl"_s, "<p>{@item} codes, {@hit} segments</p>\n<table>{@table}</table>\n");
    for (const QStringList& jobs : kJobOptions) {
        SCOPED_TRACE(jobs.join(u' ').toStdString());
        QFile::remove(report);
        const CliRun run = runTessmarkCli(QStringList{u"stats"_s, codes} + documents + jobs +
                                          QStringList{u"--template"_s, tpl, u"--output"_s, report});
        EXPECT_EQ(run.status, 0);
        // A pipe is no terminal: no progress, nothing else either.
        EXPECT_EQ(run.err, QString());
        EXPECT_EQ(run.out, golden(u"corpus-stats.txt"_s));
        EXPECT_EQ(TempFolder::read(report), golden(u"corpus-report.htm"_s));
    }
}

TEST(CorpusCli, TablesAreTheSameWithAnyNumberOfJobs) {
    TempFolder folder;
    const QString codes = folder.write(u"codes.ini"_s, kCodeList);
    const QStringList documents = writeCorpus(folder);
    struct Table {
        QString command;
        QString golden;
        bool hashed;
    };
    const Table tables[] = {{u"segments"_s, u"corpus-segments.sha256"_s, true},
                            {u"matrix"_s, u"corpus-matrix.csv"_s, false},
                            {u"cooccur"_s, u"corpus-cooccur.csv"_s, false}};
    for (const Table& table : tables) {
        for (const QStringList& jobs : kJobOptions) {
            SCOPED_TRACE(QString(table.command + u' ' + jobs.join(u' ')).toStdString());
            // The parallel run writes to standard output, the others to a file: both must
            // give the golden bytes.
            const bool toStandardOutput = jobs.contains(u"4"_s);
            const QString output = folder.path(table.command + u".csv"_s);
            const CliRun run = runTessmarkCli(
                QStringList{table.command, codes} + documents + jobs +
                (toStandardOutput ? QStringList() : QStringList{u"--output"_s, output}));
            EXPECT_EQ(run.status, 0);
            EXPECT_EQ(run.err, QString());
            const QByteArray bytes = toStandardOutput ? run.out : TempFolder::read(output);
            EXPECT_TRUE(toStandardOutput || run.out.isEmpty());
            EXPECT_EQ(table.hashed ? sha256(bytes) : bytes, golden(table.golden));
        }
    }
}

// A query that keeps every segment, or the report asked for beside, leaves the table as the
// plain command writes it, byte for byte.
TEST(CorpusCli, SegmentsOfEveryCodeAreTheWholeTable) {
    TempFolder folder;
    const QString codes = folder.write(u"codes.ini"_s, kCodeList);
    const QStringList documents = writeCorpus(folder);
    const QString html = folder.path(u"report.htm"_s);
    const QStringList queries[] = {
        {u"--code"_s, u"Good"_s, u"--code"_s, u"Paren (x)"_s, u"--code"_s, u"Topic"_s, u"--code"_s,
         u"Never"_s},
        {u"--not-overlapping"_s, u"Never"_s, u"--jobs"_s, u"4"_s},
        {u"--html"_s, html},
    };
    for (const QStringList& query : queries) {
        SCOPED_TRACE(query.join(u' ').toStdString());
        const CliRun run = runTessmarkCli(QStringList{u"segments"_s, codes} + documents + query);
        EXPECT_EQ(run.status, 0) << run.err.toStdString();
        EXPECT_EQ(sha256(run.out), golden(u"corpus-segments.sha256"_s));
    }
    EXPECT_TRUE(QFile::exists(html));
}

// A document that cannot be read or a code that cannot be searched ends the run as before,
// however many jobs there are: the message of the first failure in document order, status 2,
// no report, nothing on standard output, and the --jobs value checked.
TEST(CorpusCli, FailuresWriteNothingWithAnyNumberOfJobs) {
    TempFolder folder;
    const QString codes = folder.write(u"codes.ini"_s, kCodeList);
    // The engine searches a code with an empty tag, and its program cannot hold so long a one.
    const QString badCodes =
        folder.write(u"bad.ini"_s, "[Bad]\nbegin=\nend=<" + QByteArray(70'000, 'x') + ">\n");
    const QStringList documents = writeCorpus(folder);
    const QString missing = folder.path(u"missing.txt"_s);
    const QString report = folder.path(u"report.htm"_s);
    const QStringList withMissing{documents[0], missing, documents[1]};
    for (const QString& jobs : {u"1"_s, u"4"_s}) {
        SCOPED_TRACE(jobs.toStdString());
        for (const QString& command : {u"stats"_s, u"segments"_s, u"matrix"_s}) {
            const QStringList options{u"--jobs"_s, jobs};
            const CliRun unreadable = runTessmarkCli(
                QStringList{command, codes} + withMissing + options +
                (command == u"stats" ? QStringList{u"--output"_s, report} : QStringList()));
            EXPECT_EQ(unreadable.status, 2);
            EXPECT_TRUE(unreadable.err.startsWith(u"Cannot open file"_s) &&
                        unreadable.err.contains(u"missing.txt"_s))
                << unreadable.err.toStdString();
            EXPECT_TRUE(unreadable.out.isEmpty());
            const CliRun malformed = runTessmarkCli(QStringList{command, badCodes} + documents +
                                                    options + QStringList{u"--output"_s, report});
            EXPECT_EQ(malformed.status, 2);
            EXPECT_TRUE(malformed.err.contains(u"too large"_s))
                << malformed.err.left(200).toStdString();
            EXPECT_FALSE(QFile::exists(report));
        }
    }
    for (const QString& jobs : {u"0"_s, u"-1"_s, u"two"_s, QString()}) {
        QStringList args{u"stats"_s, codes, documents[0], u"--jobs"_s};
        if (!jobs.isEmpty())
            args.append(jobs);
        const CliRun bad = runTessmarkCli(args);
        EXPECT_EQ(bad.status, 2);
        EXPECT_TRUE(bad.err.startsWith(u"usage:"_s)) << bad.err.toStdString();
    }
}

} // namespace
