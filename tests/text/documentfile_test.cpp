// Documents are regular files: read whole whatever the size says, through links; anything
// else refused without waiting, with the same words for a file that is not there as before.
#include "tests/nonregularfiles.h"
#include "tests/testutil.h"
#include "text/apperror.h"
#include "text/textfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(DocumentFile, ARegularFileIsReadWholeThroughALink) {
    TempFolder folder;
    QByteArray bytes(3 * 1024 * 1024 + 7, '\0');
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i * 31 % 251);
    const QString document = folder.write(u"big.txt"_s, bytes);
    const QString link = folder.path(u"link.txt"_s);
    ASSERT_TRUE(QFile::link(document, link));
    EXPECT_EQ(readDocumentBytes(link), bytes);
    EXPECT_EQ(readDocumentBytes(folder.write(u"empty.txt"_s, QByteArray())), QByteArray());
    // A kernel file is a regular file whose size says nothing: read to its end all the same.
    if (QFileInfo(u"/proc/self/status"_s).exists()) {
        EXPECT_TRUE(readDocumentBytes(u"/proc/self/status"_s).contains("Name:"));
    }
}

TEST(DocumentFile, WhatCannotBeOpenedSaysWhyAsReadingAlwaysDid) {
    TempFolder folder;
    const QString missing = folder.path(u"nothere.txt"_s);
    QString before;
    try {
        readFileBytes(missing);
    } catch (const AppError& error) {
        before = error.message();
    }
    ASSERT_FALSE(before.isEmpty());
    EXPECT_THROW(checkDocumentFile(missing), AppError);
    try {
        readDocumentBytes(missing);
        FAIL() << "read";
    } catch (const AppError& error) {
        EXPECT_EQ(error.message(), before);
    }
}

TEST(DocumentFile, ARefusalNamesWhatTheFileShouldHaveBeen) {
    TempFolder folder;
    const NamedPipe pipe(folder.path(u"codes.ini"_s));
    EXPECT_EQ(notARegularFile(pipe.path()), u"a named pipe"_s);
    EXPECT_EQ(notARegularFile(folder.path(u"none"_s)), QString()) << "nothing there";
    try {
        openRegularFile(pipe.path(), u"code list"_s);
        FAIL() << "opened";
    } catch (const AppError& error) {
        EXPECT_EQ(error.message(),
                  u"Cannot open file \"%1\". It is a named pipe, not a code list"_s.arg(
                      QDir::toNativeSeparators(pipe.path())));
    }
    EXPECT_THROW(checkDocumentFile(pipe.path()), AppError);
    EXPECT_FALSE(pipe.released()) << "the check waited for the pipe's writer";
}

} // namespace
