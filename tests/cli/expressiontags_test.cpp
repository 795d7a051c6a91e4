// Tags holding characters of the expression dialect are plain text to every command: the
// counts, the places, merged copies and a REFI-QDA round trip are those of any other tags.
#include "tests/cli/clirun.h"
#include "tests/support/expressiontags.h"
#include "tests/testutil.h"

#include <QStringDecoder>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Marked takes the row's tags and Ordinary plain ones, so each run also shows whether the first
// code's tags disturb the second's.
QByteArray codeList(const ExpressionTagRow& row) {
    return "[Marked]\nabbr=M\nbegin=" + row.begin.toUtf8() + "\nend=" + row.end.toUtf8() +
           "\ncolor=C0392B\n[Ordinary]\nabbr=O\nbegin=" + ordinaryBegin().toUtf8() +
           "\nend=" + ordinaryEnd().toUtf8() + "\ncolor=00A050\n";
}

// The text of a UTF-16 file with its signature, or a note that it has none.
QString utf16File(const QString& path) {
    const QByteArray bytes = TempFolder::read(path);
    // A file without the signature yields a note with its first 40 bytes, so the comparison fails
    // with a readable message.
    if (!bytes.startsWith("\xFF\xFE"))
        return u"<no UTF-16 signature: "_s + QString::fromUtf8(bytes.left(40)) + u'>';
    return QStringDecoder(QStringDecoder::Utf16LE)(bytes.mid(2));
}

class ExpressionTags : public testing::TestWithParam<ExpressionTagRow> {
protected:
    // Members are initialised in declaration order: codes and document use row and folder, so
    // those two must stay above them. Googletest sets the parameter before it constructs the
    // fixture, which lets GetParam() work here.
    const ExpressionTagRow& row = GetParam();
    TempFolder folder;
    const QString codes = folder.write(u"codes.ini"_s, codeList(row));
    const QString document = folder.write(u"doc.txt"_s, expressionTagText(row).toUtf8());
};

TEST_P(ExpressionTags, StatsCountEverySegment) {
    const CliRun run =
        runTessmarkCli({u"stats"_s, codes, document, u"--output"_s, folder.path(u"r.htm"_s)});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    // Marked codes "hope" and "see": two segments with two different texts. A decoy taken for a
    // tag would change the counts.
    EXPECT_EQ(run.out, "Marked\t2\t2\nOrdinary\t1\t1\n");
}

TEST_P(ExpressionTags, SegmentsStandBetweenTheTags) {
    const CliRun run = runTessmarkCli({u"segments"_s, codes, document});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    // "We hope you see it. ", the decoy, " done.": positions in the text without tags.
    const qsizetype done = 21 + row.decoy.size();
    EXPECT_EQ(run.out, "\xEF\xBB\xBF"
                       "document,code,abbreviation,start,end,line,depth,text\r\n"
                       "doc.txt,Marked,M,3,7,1,0,hope\r\n"
                       "doc.txt,Marked,M,12,15,1,0,see\r\n"
                       "doc.txt,Ordinary,O," +
                           QByteArray::number(done) + ',' + QByteArray::number(done + 4) +
                           ",1,0,done\r\n");
}

TEST_P(ExpressionTags, MergeKeepsTheTextAndJoinsTheCoding) {
    const QString first =
        folder.write(u"first.txt"_s, expressionTagText(row, true, false).toUtf8());
    const QString second =
        folder.write(u"second.txt"_s, expressionTagText(row, false, true).toUtf8());
    const QString merged = folder.path(u"merged.txt"_s);
    const CliRun run = runTessmarkCli({u"merge"_s, codes, first, second, merged});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    // Copies made with opposite flags must merge into the text made with the defaults, so a tag
    // lost, doubled or moved shows as a difference. The inputs are UTF-8, the merged file UTF-16.
    EXPECT_EQ(utf16File(merged), expressionTagText(row));
}

TEST_P(ExpressionTags, RefiQdaRoundTripGivesTheSameText) {
    const QString project = folder.path(u"p.qdpx"_s);
    const CliRun exported = runTessmarkCli({u"qdpx"_s, codes, document, project});
    ASSERT_EQ(exported.status, 0) << exported.err.toStdString();
    const QString imported = folder.path(u"imported"_s);
    const CliRun run = runTessmarkCli({u"from-qdpx"_s, project, imported});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_EQ(utf16File(imported + u"/doc.txt"_s), expressionTagText(row));
    const QByteArray list = TempFolder::read(imported + u"/codes.ini"_s);
    // The list went in with bare line feeds and comes back with CRLF. Finding begin and end as
    // neighbouring whole lines shows that the tags were neither escaped nor changed.
    EXPECT_TRUE(list.contains(
        QByteArray("\nbegin=" + row.begin.toUtf8() + "\r\nend=" + row.end.toUtf8() + "\r\n")))
        << list.toStdString();
}

// Nothing is wrong with such tags, so the check has nothing to say.
TEST_P(ExpressionTags, CheckFindsNothingWrong) {
    const CliRun run = runTessmarkCli({u"check"_s, u"--strict"_s, codes, document});
    EXPECT_EQ(run.status, 0) << run.out.toStdString() << run.err.toStdString();
    EXPECT_EQ(run.out, "");
}

INSTANTIATE_TEST_SUITE_P(Tags, ExpressionTags, testing::ValuesIn(expressionTagRows()),
                         [](const testing::TestParamInfo<ExpressionTagRow>& info) {
                             // This becomes part of the test's name, so names must be unique and
                             // hold just letters, digits and underscores.
                             return info.param.name;
                         });

} // namespace
