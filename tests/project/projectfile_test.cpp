// The project file: paths relative to it, so that the folder can move; what a hand-edited or
// broken file gives; a failed write leaves the old file.
#include "project/projectfile.h"
#include "tests/testutil.h"
#include "text/apperror.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(ProjectFile, PathsAreStoredRelativeAndFollowTheMovedFolder) {
    TempFolder folder;
    QDir(folder.path({})).mkpath(u"study/interviews"_s);
    const QString root = folder.path(u"study"_s);
    Project project(root + u"/study.tessmark"_s);
    project.setCodeListPath(root + u"/codes.ini"_s);
    EXPECT_EQ(project.addDocuments({root + u"/interviews/anna.txt"_s, root + u"/ben.rtf"_s,
                                    root + u"/interviews/../interviews/anna.txt"_s}),
              2)
        << "the same file named twice is one document";
    project.write();

    const QByteArray written = TempFolder::read(project.path());
    EXPECT_TRUE(written.contains("codelist=codes.ini\n")) << written.toStdString();
    EXPECT_TRUE(written.contains("document=interviews/anna.txt\ndocument=ben.rtf\n"))
        << written.toStdString();

    ASSERT_TRUE(QDir().rename(root, folder.path(u"moved"_s)));
    const QString moved = folder.path(u"moved"_s);
    const Project read = Project::read(moved + u"/study.tessmark"_s);
    EXPECT_EQ(read.codeListPath(), moved + u"/codes.ini"_s);
    EXPECT_EQ(read.documentPaths(),
              (QStringList{moved + u"/interviews/anna.txt"_s, moved + u"/ben.rtf"_s}));
}

TEST(ProjectFile, AHandWrittenFileReads) {
    TempFolder folder;
    // No signature, CR LF, blanks, comments, keys in other case, a document named twice, one
    // with backslashes, one elsewhere, and a missing one: all kept, none dropped.
    const QString path =
        folder.write(u"p.tessmark"_s, "; mine\r\n[project]\r\n CodeList = lists/codes.ini \r\n"
                                      "[Documents]\r\ndocument = a.txt\r\nDOCUMENT=sub\\b.txt\r\n"
                                      "document=a.txt\r\ndocument=/elsewhere/c.rtf\r\n"
                                      "document=missing.txt\r\nother=x\r\n"
                                      "document=M\xC3\xBCller.txt\r\n");
    const Project project = Project::read(path);
    const QString root = folder.path({});
    EXPECT_EQ(project.codeListPath(), QDir::cleanPath(root + u"/lists/codes.ini"_s));
    EXPECT_EQ(
        project.documentPaths(),
        (QStringList{QDir::cleanPath(root + u"/a.txt"_s), QDir::cleanPath(root + u"/sub/b.txt"_s),
                     u"/elsewhere/c.rtf"_s, QDir::cleanPath(root + u"/missing.txt"_s),
                     QDir::cleanPath(root + u"/M\u00FCller.txt"_s)}))
        << "UTF-8 without a signature reads as UTF-8";
}

TEST(ProjectFile, WhatCannotBeReadIsAnErrorNamingTheFile) {
    TempFolder folder;
    const struct {
        const char* name;
        QString path;
    } cases[] = {
        {"missing", folder.path(u"none.tessmark"_s)},
        {"folder", folder.path({})},
        {"not a project", folder.write(u"codes.tessmark"_s, "[Hardship]\nbegin=<H>\n")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            Project::read(c.path);
            FAIL() << "read";
        } catch (const AppError& error) {
            EXPECT_TRUE(error.message().contains(
                QDir::toNativeSeparators(QFileInfo(c.path).absoluteFilePath())))
                << error.message().toStdString();
        }
    }
}

TEST(ProjectFile, AFailedWriteLeavesTheFileAsItWas) {
    TempFolder folder;
    const QString blocker = folder.write(u"blocker"_s, "a file, not a folder");
    Project project(blocker + u"/p.tessmark"_s);
    project.addDocuments({folder.path(u"a.txt"_s)});
    EXPECT_THROW(project.write(), AppError);
    EXPECT_EQ(TempFolder::read(blocker), "a file, not a folder");
}

TEST(ProjectFile, MemosKeepTheirLinesAndGoWithTheirDocuments) {
    TempFolder folder;
    const QString root = folder.path({});
    Project project(root + u"/p.tessmark"_s);
    project.addDocuments({root + u"/anna.txt"_s, root + u"/ben.txt"_s, root + u"/cleo.txt"_s});
    const QString memo =
        u"Tired; we stopped early.\r\n[Ask again] a=b \\ C:\\path\n\u4E2D\U0001F600"_s;
    project.setMemo(0, memo);
    project.setMemo(2, u"third"_s);
    project.write();
    const Project read = Project::read(project.path());
    EXPECT_EQ(read.memo(0), QString(memo).remove(u'\r')) << "CR LF kept as one line break";
    EXPECT_EQ(read.memo(1), QString());
    EXPECT_EQ(read.memo(2), u"third"_s);
    EXPECT_EQ(read.documentCount(), 3) << "a memo's lines are not documents";

    Project changed = read;
    changed.removeDocument(0);
    EXPECT_EQ(changed.memo(0), QString());
    EXPECT_EQ(changed.memo(1), u"third"_s) << "the memo goes with its document";
}

TEST(ProjectFile, SharedNamesAreToldApartByTheirFolder) {
    TempFolder folder;
    const QString root = folder.path({});
    Project project(root + u"/p.tessmark"_s);
    project.addDocuments(
        {root + u"/2023/anna.txt"_s, root + u"/2024/anna.txt"_s, root + u"/ben.txt"_s});
    EXPECT_EQ(project.shownNames(),
              (QStringList{u"anna.txt (2023)"_s, u"anna.txt (2024)"_s, u"ben.txt"_s}));
    project.removeDocument(0);
    EXPECT_EQ(project.shownNames(), (QStringList{u"anna.txt"_s, u"ben.txt"_s}));
    EXPECT_EQ(project.indexOf(root + u"/ben.txt"_s), 1);
}

} // namespace
