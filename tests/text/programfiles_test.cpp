// Where the program keeps its own files: never beside an installed program, whoever runs it.
#include "tests/testutil.h"
#include "text/programfiles.h"

#include <QDir>
#include <QStandardPaths>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

struct DataFolderRow {
    std::string name;
    bool installed; // share/tessmark beside the program's folder
    bool writable;  // the program's folder takes files
    bool beside;    // the files go beside the program
};

class DataFolderTest : public testing::TestWithParam<DataFolderRow> {};

TEST_P(DataFolderTest, InstalledProgramsUseTheUserFolder) {
    const DataFolderRow& row = GetParam();
    TempFolder root;
    // A folder that does not exist refuses files even to root.
    const QString bin = row.writable ? root.path(u"usr/bin"_s) : root.path(u"usr/gone/bin"_s);
    if (row.writable) {
        ASSERT_TRUE(QDir().mkpath(bin));
    }
    if (row.installed) {
        ASSERT_TRUE(QDir().mkpath(root.path(u"usr/share/tessmark"_s)));
    }
    const QString expected =
        row.beside ? bin : QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    EXPECT_EQ(dataFolderFor(bin), expected);
}

INSTANTIATE_TEST_SUITE_P(Layouts, DataFolderTest,
                         testing::Values(DataFolderRow{"buildTree", false, true, true},
                                         DataFolderRow{"installedAndWritableAsRoot", true, true,
                                                       false},
                                         DataFolderRow{"unwritable", false, false, false}),
                         CaseName());

} // namespace
