/*
 * Checks how a code list session takes a list file, with files written to a temporary folder and
 * no window. One test follows a good load through the table, the icons, the path and the signal,
 * and then releases the table. The parameterised test loads a good list before each bad file, so
 * it can tell a load that changed nothing from one that emptied the table. The last test shows
 * that the second argument of load decides whether a file without codes is refused.
 */
#include "app/codelist/codelistsession.h"

#include "tests/testutil.h"
#include "text/apperror.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

const QByteArray kCodes = "[Opinion]\nabbr=Opin\nbegin=<OP>\nend=</OP>\ncolor=0000FF\n"
                          "[Place]\nabbr=PL\nbegin=<PL>\nend=</PL>\ncolor=00FF00\n";

TEST(CodeListSession, LoadsTableIconsAndPathAndSaysSo) {
    TempFolder folder;
    CodeListSession codes;
    EXPECT_FALSE(codes.isLoaded());
    QSignalSpy loaded(&codes, &CodeListSession::loaded);
    const QString path = folder.write(u"codes.ini"_s, kCodes);
    ASSERT_TRUE(codes.load(path));
    EXPECT_TRUE(codes.isLoaded());
    EXPECT_EQ(codes.path(), path);
    ASSERT_EQ(codes.tags().size(), 2);
    EXPECT_EQ(codes.tags()[1].Name, u"Place"_s);
    EXPECT_EQ(codes.icons().size(), 2) << "an icon for every entry";
    ASSERT_EQ(loaded.count(), 1);
    EXPECT_EQ(loaded[0][0].toString(), path);
    // Closing lets go of the table; what was loaded last stays known.
    codes.release();
    EXPECT_TRUE(codes.tags().isEmpty());
    EXPECT_EQ(codes.path(), path);
}

struct FailedLoad {
    const char* name;
    // Makes the bad file in the test's own folder and returns its path. It is a function because
    // that folder does not exist yet when the parameters are built.
    std::function<QString(const TempFolder&)> file;
    bool throws; // else refused as holding no code
};

class CodeListSessionFailure : public testing::TestWithParam<FailedLoad> {};

TEST_P(CodeListSessionFailure, LeavesTheListInUseAsItWas) {
    TempFolder folder;
    CodeListSession codes;
    const QString good = folder.write(u"codes.ini"_s, kCodes);
    ASSERT_TRUE(codes.load(good));
    // Created after the good load, so its count covers the bad load alone.
    QSignalSpy loaded(&codes, &CodeListSession::loaded);
    const QString bad = GetParam().file(folder);
    if (GetParam().throws)
        EXPECT_THROW(codes.load(bad), AppError);
    else
        EXPECT_FALSE(codes.load(bad));
    EXPECT_EQ(codes.path(), good);
    EXPECT_EQ(codes.tags().size(), 2);
    EXPECT_EQ(codes.icons().size(), 2);
    EXPECT_EQ(codes.tags()[0].Name, u"Opinion"_s);
    EXPECT_EQ(loaded.count(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Files, CodeListSessionFailure,
    testing::Values(
        FailedLoad{"Missing", [](const TempFolder& f) { return f.path(u"missing.ini"_s); }, true},
        FailedLoad{"Folder", [](const TempFolder& f) { return f.path(QString()); }, true},
        // The bad entry comes after a good one, which must not replace the list in use.
        FailedLoad{"BadColour",
                   [](const TempFolder& f) {
                       return f.write(u"bad.ini"_s, "[Good]\nbegin=<G>\n[A]\ncolor=XYZ\n");
                   },
                   true},
        FailedLoad{"BadIcon",
                   [](const TempFolder& f) {
                       // The icon file exists but holds plain text, so the failure comes from
                       // reading it and not from a missing file.
                       f.write(u"broken.ico"_s, "this is no icon");
                       return f.write(u"icon.ini"_s,
                                      "[A]\nico=" + f.path(u"broken.ico"_s).toUtf8() + "\n");
                   },
                   true},
        FailedLoad{
            "Transcript",
            [](const TempFolder& f) { return f.write(u"interview.txt"_s, "I think so.\nYes.\n"); },
            false}),
    [](const testing::TestParamInfo<FailedLoad>& info) { return std::string(info.param.name); });

TEST(CodeListSession, TakesTheEditorsSavedListWhoseCodesAreAllDeleted) {
    TempFolder folder;
    CodeListSession codes;
    const QString path = folder.write(u"codes.ini"_s, kCodes);
    ASSERT_TRUE(codes.load(path));
    // Writes over the same path: the session still holds two codes in memory while the file has
    // none.
    folder.write(u"codes.ini"_s, "");
    EXPECT_FALSE(codes.load(path)) << "chosen by the user, an empty file is refused";
    EXPECT_EQ(codes.tags().size(), 2);
    // With true the empty file replaces the table, and the session still counts as loaded although
    // it has no codes.
    ASSERT_TRUE(codes.load(path, true));
    EXPECT_TRUE(codes.isLoaded());
    EXPECT_TRUE(codes.tags().isEmpty());
    EXPECT_TRUE(codes.icons().isEmpty());
}

} // namespace
