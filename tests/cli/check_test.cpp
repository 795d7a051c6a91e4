#include "tests/cli/clirun.h"
#include "tests/testutil.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(CliCheck, StatusFollowsTheWorstProblem) {
    TempFolder folder;
    const QString clean = folder.write(u"clean.ini"_s, "[A]\nbegin=<A>\nend=</A>\n[-]\n"
                                                       "[B]\nbegin=<B>\nend=</B>\n");
    const QString warned = folder.write(u"warned.ini"_s, "[A]\nbegin=<A>\nend=</A>\n"
                                                         "[A]\nbegin=<B>\nend=</B>\n");
    const QString broken = folder.write(u"broken.ini"_s, "[A]\nbegin=<A>\nend=</A>\n"
                                                         "regExpr=(a\n[A]\nbegin=<B>\nend=</B>\n");
    struct {
        const QString& list;
        bool strict;
        int status;
    } const cases[] = {
        {clean, false, 0}, {clean, true, 0},   {warned, false, 0},
        {warned, true, 1}, {broken, false, 2}, {broken, true, 2},
    };
    for (const auto& c : cases) {
        const QStringList args = c.strict ? QStringList{u"check"_s, u"--strict"_s, c.list}
                                          : QStringList{u"check"_s, c.list};
        const CliRun run = runTessmarkCli(args);
        EXPECT_EQ(run.status, c.status) << c.list.toStdString() << " strict " << c.strict;
        EXPECT_EQ(run.err, QString()) << run.err.toStdString();
    }
    EXPECT_EQ(runTessmarkCli({u"check"_s, clean}).out, QByteArray());
}

TEST(CliCheck, PrintsEachProblemAtItsLine) {
    TempFolder folder;
    // CR LF lines, a comment and a blank line before the first code.
    const QString list = folder.write(u"codes.ini"_s, "; codes\r\n\r\n"
                                                      "[Family]\r\n"
                                                      "abbr=Famil\r\n"
                                                      "begin=<F>\r\n"
                                                      "end=</F>\r\n"
                                                      "Color=#FF0000\r\n"
                                                      "[-]\r\n"
                                                      "[Other]\r\n"
                                                      "end=</O>\r\n"
                                                      "REGEXPR=a**\r\n");
    const CliRun run = runTessmarkCli({u"check"_s, list});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(QString::fromUtf8(run.out),
              list +
                  u":4: warning: [Family] The abbreviation \"Famil\" takes 5 bytes; only "
                  u"\"Fami\" is used.\n"_s +
                  list +
                  u":7: error: [Family] The colour \"#FF0000\" is not six hexadecimal "
                  u"digits RRGGBB.\n"_s +
                  list + u":9: warning: [Other] The begin tag is empty.\n"_s + list +
                  u":11: error: [Other] quantifier follows a quantifier (pos 3).\n"_s);
}

TEST(CliCheck, ParentProblemsPointAtTheParentLine) {
    TempFolder folder;
    const QString list = folder.write(u"codes.ini"_s, "[Work]\nbegin=<W>\nend=</W>\n"
                                                      "[Pay]\nbegin=<P>\nParent = Job\nend=</P>\n"
                                                      "[Team]\nbegin=<T>\nend=</T>\nparent=Team\n");
    const CliRun run = runTessmarkCli({u"check"_s, list});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(QString::fromUtf8(run.out),
              list +
                  u":6: warning: [Pay] The parent \"Job\" is no code of the list; the code "
                  u"stands at the top.\n"_s +
                  list +
                  u":11: warning: [Team] The parents of \"Team\" lead back to it; the code "
                  u"stands at the top.\n"_s);
    EXPECT_EQ(runTessmarkCli({u"check"_s, u"--strict"_s, list}).status, 1);
}

TEST(CliCheck, CountsEachCodesMatchesOverAllDocuments) {
    TempFolder folder;
    const QString list = folder.write(u"codes.ini"_s, "[Family]\nbegin=<F>\nend=</F>\n"
                                                      "regExpr=\\bmother\\b\n"
                                                      "[-]\n"
                                                      "[Plain]\nbegin=<P>\nend=</P>\n"
                                                      "[Work]\nbegin=<W>\nend=</W>\n"
                                                      "regExpr=work\nregExprCase=true\n");
    const QString first = folder.write(u"one.txt"_s, "Mother and mother work.\nWork!");
    // UTF-16 like the window's Unicode saves.
    const QString second =
        folder.write(u"two.txt"_s, QByteArray("\xFF\xFEw\0o\0r\0k\0 \0m\0o\0t\0h\0e\0r\0", 24));
    const CliRun run = runTessmarkCli({u"check"_s, list, first, second});
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, "Family\t3\nWork\t2\n");
    EXPECT_EQ(runTessmarkCli({u"check"_s, list, first}).out, "Family\t2\nWork\t1\n");
}

TEST(CliCheck, FilesThatCannotBeReadFailWithStatusTwo) {
    TempFolder folder;
    const QString list = folder.write(u"codes.ini"_s, "[A]\nbegin=<A>\nend=</A>\nregExpr=a\n");
    const CliRun missingList = runTessmarkCli({u"check"_s, folder.path(u"none.ini"_s)});
    EXPECT_EQ(missingList.status, 2);
    EXPECT_TRUE(missingList.err.startsWith(u"Cannot open file"_s)) << missingList.err.toStdString();
    const CliRun missingDocument = runTessmarkCli({u"check"_s, list, folder.path(u"none.txt"_s)});
    EXPECT_EQ(missingDocument.status, 2);
    EXPECT_EQ(missingDocument.out, QByteArray()); // no counts that look complete
    EXPECT_TRUE(missingDocument.err.startsWith(u"Cannot open file"_s));
    const CliRun noList = runTessmarkCli({u"check"_s, u"--strict"_s});
    EXPECT_EQ(noList.status, 2);
    EXPECT_TRUE(noList.err.startsWith(u"usage: tessmark-cli check"_s));
}

} // namespace
