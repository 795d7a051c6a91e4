// Where the report's template comes from: the current folder, the installed program's shared
// folder, the program itself.
#include "stats/report.h"
#include "tests/testutil.h"
#include "text/programfiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

enum class Holds { Nothing, File, Folder }; // what "result.tpl" is in a candidate folder

struct LookupRow {
    std::string name;
    Holds current;
    Holds installed;
    const char* expected; // "current", "installed" or "builtIn"
};

class TemplateLookupTest : public testing::TestWithParam<LookupRow> {};

void place(const TempFolder& folder, const QString& sub, Holds holds) {
    ASSERT_TRUE(QDir().mkpath(folder.path(sub)));
    const QString name = sub + u"/result.tpl"_s;
    switch (holds) {
    case Holds::Nothing:
        break;
    case Holds::File:
        folder.write(name, "{@table}");
        break;
    case Holds::Folder:
        ASSERT_TRUE(QDir().mkdir(folder.path(name)));
        break;
    }
}

TEST_P(TemplateLookupTest, FirstFileInOrderElseBuiltIn) {
    const LookupRow& row = GetParam();
    TempFolder folder;
    place(folder, u"current"_s, row.current);
    place(folder, u"share/tessmark"_s, row.installed);
    const QString installed = folder.path(u"share/tessmark"_s);
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(folder.path(u"current"_s)));
    const QString found = reportTemplatePath({QString(), installed});
    QDir::setCurrent(previous);

    const std::string expected = row.expected;
    if (expected == "current")
        EXPECT_EQ(found, u"result.tpl"_s);
    else if (expected == "installed")
        EXPECT_EQ(found, installed + u"/result.tpl"_s);
    else
        EXPECT_EQ(found, builtInReportTemplatePath());
}

INSTANTIATE_TEST_SUITE_P(
    Folders, TemplateLookupTest,
    testing::Values(LookupRow{"none", Holds::Nothing, Holds::Nothing, "builtIn"},
                    LookupRow{"currentOnly", Holds::File, Holds::Nothing, "current"},
                    LookupRow{"installedOnly", Holds::Nothing, Holds::File, "installed"},
                    LookupRow{"currentBeforeInstalled", Holds::File, Holds::File, "current"},
                    LookupRow{"currentFolderIsNoTemplate", Holds::Folder, Holds::File, "installed"},
                    LookupRow{"installedFolderIsNoTemplate", Holds::Nothing, Holds::Folder,
                              "builtIn"}),
    CaseName());

TEST(InstalledDataFolder, IsShareTessmarkBesideTheProgramsFolder) {
    // The program's folder is known once the application object is.
    int argc = 1;
    char name[] = "core_tests";
    char* argv[] = {name, nullptr};
    const QCoreApplication app(argc, argv);
    const QString expected = QFileInfo(programFolder()).dir().filePath(u"share/tessmark"_s);
    EXPECT_EQ(installedDataFolder(), expected);
    EXPECT_FALSE(installedDataFolder().contains(u".."_s));
}

} // namespace
