/*
 * Checks two helpers that work on paths as text, comparing each result with the exact string
 * expected; the paths are made up and no file is written for them.
 */
#include "app/savepaths.h"
#include "tests/testutil.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(SavePaths, ExtensionAppendedUnlessItStandsAnywhereInThePath) {
    const struct {
        const char* path;
        const char* extension;
        const char* result;
    } cases[] = {
        {"/a/doc", ".rtf", "/a/doc.rtf"},         {"/a/doc.rtf", ".rtf", "/a/doc.rtf"},
        {"/a.rtf.d/doc", ".rtf", "/a.rtf.d/doc"}, // in a folder name too
        {"/a/doc.RTF", ".rtf", "/a/doc.RTF.rtf"}, // case-sensitive
        {"/a/doc.rtf", ".txt", "/a/doc.rtf.txt"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EnsureExtension(QString::fromLatin1(c.path), QString::fromLatin1(c.extension)),
                  QString::fromLatin1(c.result));
}

TEST(SavePaths, FolderPartOfTheShownPath) {
    EXPECT_EQ(folderPart(u"/home/r/doc.txt*"_s), u"/home/r/"_s);
    EXPECT_EQ(folderPart(u"C:\\data\\doc.txt"_s), u"C:\\data\\"_s);
    // With no slash after the drive, the colon ends the folder part.
    EXPECT_EQ(folderPart(u"C:doc.txt"_s), u"C:"_s);
    // A star without a path has no separator, so nothing is left as its folder.
    EXPECT_EQ(folderPart(u"*"_s), QString());
    EXPECT_EQ(folderPart(QString()), QString());
}

} // namespace
