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

CliResult runCli(const QStringList& args, const QString& codePage = u"windows-1252"_s) {
    QProcess process;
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

} // namespace
