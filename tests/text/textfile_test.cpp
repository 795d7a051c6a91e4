#include "tests/fullfilesystem.h"
#include "tests/killedwrite.h"
#include "tests/testutil.h"
#include "text/apperror.h"
#include "text/codepage.h"
#include "text/programfiles.h"
#include "text/textfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

TEST(TextFile, MissingFileNamesThePathAndTheReason) {
    TempFolder folder;
    const QString missing = folder.path(u"nothere.txt"_s);
    try {
        readFileBytes(missing);
        FAIL() << "no error";
    } catch (const AppError& error) {
        EXPECT_TRUE(error.message().startsWith(
            u"Cannot open file \"%1\". "_s.arg(QDir::toNativeSeparators(missing))))
            << error.what();
        EXPECT_GT(error.message().size(), missing.size() + 20);
    }
}

// A regular file is read at its size; a file whose size says nothing (a kernel file, a pipe)
// must still be read to its end.
TEST(TextFile, ReadsEveryByteWhateverTheSizeSays) {
    TempFolder folder;
    QByteArray bytes(3 * 1024 * 1024 + 7, '\0');
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i * 31 % 251);
    EXPECT_EQ(readFileBytes(folder.write(u"big.bin"_s, bytes)), bytes);
    EXPECT_EQ(readFileBytes(folder.write(u"empty.txt"_s, QByteArray())), QByteArray());
    if (QFileInfo(u"/proc/self/status"_s).exists()) {
        ASSERT_EQ(QFileInfo(u"/proc/self/status"_s).size(), 0);
        EXPECT_TRUE(readFileBytes(u"/proc/self/status"_s).contains("Name:"));
    }
}

TEST(TextFile, LoadsLinesOfEveryEncoding) {
    TempFolder folder;
    const NarrowCodePage cyrillic(u"windows-1251"_s);
    const QString utf8 = folder.write(u"u8.txt"_s, "\xEF\xBB\xBFone\r\n\xD0\x96\n");
    const QString narrow = folder.write(u"n.txt"_s, "one\r\n\xC6\r\n");
    EXPECT_EQ(loadTextLines(utf8, cyrillic), QStringList({u"one"_s, u"Ж"_s}));
    EXPECT_EQ(loadTextLines(narrow, cyrillic), QStringList({u"one"_s, u"Ж"_s}));
}

TEST(TextFile, SavesUtf16WithSignatureAndCrLf) {
    TempFolder folder;
    const QString path = folder.path(u"out.txt"_s);
    saveTextLinesUtf16(path, {u"a"_s, u"中"_s});
    EXPECT_EQ(TempFolder::read(path), QByteArray("\xFF\xFE"
                                                 "a\0\r\0\n\0\x2D\x4E\r\0\n\0",
                                                 14));
}

TEST(TextFile, FailedWriteThrowsAndKeepsNothingHalfWritten) {
    TempFolder folder;
    // A parent path that is a file: even root cannot create a file below it.
    const QString blocker = folder.write(u"blocker"_s, "keep");
    EXPECT_THROW(writeFileAtomically(blocker + u"/out.txt"_s, "data"), AppError);
    EXPECT_THROW(writeFileAtomically(folder.path(u"no/such/dir/out.txt"_s), "data"), AppError);
    EXPECT_EQ(TempFolder::read(blocker), QByteArray("keep"));
}

TEST(TextFile, AtomicWriteReplacesAnEarlierFile) {
    TempFolder folder;
    const QString path = folder.write(u"doc.txt"_s, "old content that is longer");
    writeFileAtomically(path, "new");
    EXPECT_EQ(TempFolder::read(path), QByteArray("new"));
    EXPECT_EQ(QDir(folder.path(QString())).entryList(QDir::Files), QStringList({u"doc.txt"_s}));
}

TEST(TextFile, AtomicWriterWritesPartsInOrderOnCommit) {
    TempFolder folder;
    const QString path = folder.write(u"doc.txt"_s, "old content that is longer");
    {
        AtomicFileWriter file(path);
        for (const char* part : {"ne", "", "w", "!"})
            file.write(part);
        EXPECT_EQ(TempFolder::read(path), QByteArray("old content that is longer"));
        file.commit();
    }
    EXPECT_EQ(TempFolder::read(path), QByteArray("new!"));
    const auto fill = [] {
        AtomicFileWriter full(u"/dev/full"_s);
        full.write("a");
        full.write("b");
        full.commit();
    };
    EXPECT_THROW(fill(), AppError);
}

TEST(TextFile, ReplacedFileKeepsItsPermissionsAndOwner) {
    TempFolder folder;
    const QString path = folder.write(u"doc.txt"_s, "old");
    const QByteArray name = QFile::encodeName(path);
    ASSERT_EQ(::chmod(name.constData(), 0640), 0);
    // Root can give the file to another user; anyone else keeps their own.
    const bool root = geteuid() == 0;
    if (root) {
        ASSERT_EQ(::chown(name.constData(), 65534, 65534), 0);
    }
    struct stat before {};
    ASSERT_EQ(::stat(name.constData(), &before), 0);
    writeFileAtomically(path, "new");
    struct stat after {};
    ASSERT_EQ(::stat(name.constData(), &after), 0);
    EXPECT_EQ(TempFolder::read(path), QByteArray("new"));
    EXPECT_NE(after.st_ino, before.st_ino) << "not replaced in one step";
    EXPECT_EQ(after.st_mode & 07777, 0640u);
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_gid, before.st_gid);
}

TEST(TextFile, SaveThroughASymbolicLinkReplacesItsTarget) {
    TempFolder folder;
    const QString target = folder.write(u"real.txt"_s, "old");
    const QString link = folder.path(u"link.txt"_s);
    ASSERT_TRUE(QFile::link(u"real.txt"_s, link));
    writeFileAtomically(link, "new");
    EXPECT_TRUE(QFileInfo(link).isSymLink()) << "the link was replaced by a file";
    EXPECT_EQ(QFileInfo(link).symLinkTarget(), target);
    EXPECT_EQ(TempFolder::read(target), QByteArray("new"));
}

TEST(TextFile, DevicesAreWrittenThroughAndPipesRefused) {
    writeFileAtomically(u"/dev/null"_s, "data");
    EXPECT_FALSE(QFileInfo(u"/dev/null"_s).isFile()) << "the device was replaced";
    try {
        writeFileAtomically(u"/dev/full"_s, "data");
        ADD_FAILURE() << "a full device reported success";
    } catch (const AppError& error) {
        EXPECT_TRUE(error.message().contains(u"No space left on device"_s)) << error.what();
    }
    TempFolder folder;
    const QString pipe = folder.path(u"pipe"_s);
    ASSERT_EQ(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    EXPECT_THROW(writeFileAtomically(pipe, "data"), AppError);
    EXPECT_FALSE(QFileInfo(pipe).isFile()) << "the pipe was replaced by a file";
    EXPECT_THROW(writeFileAtomically(folder.path(QString()), "data"), AppError);
}

// Root writes into any folder, so the read-only folder is tried as an unprivileged user in a
// child process; a user who is not root tries it directly.
TEST(TextFile, WritableFileInReadOnlyFolderIsWrittenInPlace) {
    TempFolder folder;
    const QString path = folder.write(u"doc.txt"_s, "old");
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                    QFileDevice::ReadOther | QFileDevice::WriteOther);
    QFile::setPermissions(folder.path(QString()), QFileDevice::ReadOwner | QFileDevice::ExeOwner |
                                                      QFileDevice::ReadOther |
                                                      QFileDevice::ExeOther);
    const auto save = [&] {
        try {
            writeFileAtomically(path, "new");
            return true;
        } catch (const AppError&) {
            return false;
        }
    };
    // The copy of the earlier file goes to the data folder, which the unprivileged user must
    // be able to write.
    QTemporaryDir data;
    QFile::setPermissions(data.path(), QFileDevice::ReadOther | QFileDevice::WriteOther |
                                           QFileDevice::ExeOther | QFileDevice::ReadOwner |
                                           QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    setProgramDataFolder(data.path());
    bool saved = false;
    if (geteuid() == 0) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            const bool dropped = setgid(65534) == 0 && setuid(65534) == 0;
            _exit(dropped ? (save() ? 0 : 1) : 2);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        ASSERT_NE(WEXITSTATUS(status), 2) << "cannot switch to an unprivileged user";
        saved = WEXITSTATUS(status) == 0;
    } else {
        saved = save();
    }
    QFile::setPermissions(folder.path(QString()),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    setProgramDataFolder(QString());
    EXPECT_TRUE(saved);
    EXPECT_EQ(TempFolder::read(path), QByteArray("new"));
}

// A folder the user may not add files to, on a disk that fills while the file is written in
// place: the file must not be left cut short. Run as an unprivileged user in a child process,
// since root writes into any folder.
TEST(TextFile, AFullDiskWhileWritingInPlaceLeavesNoCutFile) {
    FullFileSystem disk;
    REQUIRE_FULL_FILE_SYSTEM(disk);
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to switch to an unprivileged user";
    const QByteArray earlier(30000, 'e');
    const QString path = disk.write(u"doc.txt"_s, earlier);
    disk.fill();
    const QFileDevice::Permissions everyone = QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                              QFileDevice::ReadOther | QFileDevice::WriteOther |
                                              QFileDevice::ExeOwner | QFileDevice::ExeOther;
    QFile::setPermissions(path, everyone);
    QFile::setPermissions(disk.root(),
                          everyone & ~(QFileDevice::WriteOwner | QFileDevice::WriteOther));
    QTemporaryDir data;
    QFile::setPermissions(data.path(), everyone);
    setProgramDataFolder(data.path());
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (setgid(65534) != 0 || setuid(65534) != 0)
            _exit(2);
        try {
            writeFileAtomically(path, QByteArray(400 * 1024, 'n'));
        } catch (const AppError& error) {
            _exit(error.message().contains(u"No space left on device"_s) ? 1 : 3);
        }
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    setProgramDataFolder(QString());
    QFile::setPermissions(disk.root(), everyone);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_NE(WEXITSTATUS(status), 2) << "cannot switch to an unprivileged user";
    EXPECT_EQ(WEXITSTATUS(status), 1) << "the write must fail and say why";
    const QByteArray left = TempFolder::read(path);
    EXPECT_TRUE(left == earlier) << "the file holds " << left.size() << " other bytes";
}

// A new file takes its name only where nothing stands, also when something took the name
// while it was being written: a file, a link to a file (never followed) or to nothing; the
// writer then leaves nothing behind. Where nothing stands, it appears whole at commit.
TEST(TextFile, NewFileWriterWritesOverNothing) {
    const struct {
        const char* name;
        std::function<void(const TempFolder&, const QString&)> put; // at the new file's name
    } cases[] = {
        {"a file", [](const TempFolder& f, const QString&) { f.write(u"new.txt"_s, "mine"); }},
        {"a link to a file",
         [](const TempFolder& f, const QString& path) {
             QFile::link(f.write(u"target.txt"_s, "mine"), path);
         }},
        {"a link to nothing",
         [](const TempFolder& f, const QString& path) {
             QFile::link(f.path(u"nowhere.txt"_s), path);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const QString path = folder.path(u"new.txt"_s);
        {
            NewFileWriter file(path);
            file.write("new bytes");
            c.put(folder, path);
            const QStringList before = QDir(folder.path(QString()))
                                           .entryList(QDir::AllEntries | QDir::NoDotAndDotDot |
                                                      QDir::Hidden | QDir::System);
            try {
                file.commit();
                FAIL() << "written over";
            } catch (const AppError& error) {
                EXPECT_TRUE(error.message().contains(u"It exists already"_s)) << error.what();
            }
            EXPECT_EQ(QDir(folder.path(QString()))
                          .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden |
                                     QDir::System),
                      before)
                << "the temporary file stayed";
        }
        EXPECT_FALSE(QFileInfo::exists(folder.path(u"nowhere.txt"_s)));
        // What stood there is as it was: the file, or the link and what it leads to.
        EXPECT_EQ(QFileInfo(path).isSymLink(), c.name != std::string("a file"));
        EXPECT_EQ(TempFolder::read(path), QFileInfo::exists(path) ? QByteArray("mine") : "");
    }
    TempFolder folder;
    const QString path = folder.path(u"new.txt"_s);
    {
        NewFileWriter file(path);
        file.write("new ");
        file.write("bytes");
        EXPECT_FALSE(QFileInfo::exists(path));
        file.commit();
    }
    EXPECT_EQ(TempFolder::read(path), QByteArray("new bytes"));
    EXPECT_EQ(QDir(folder.path(QString()))
                  .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{u"new.txt"_s});
    // A writer without a commit leaves nothing.
    {
        NewFileWriter file(folder.path(u"dropped.txt"_s));
        file.write("x");
    }
    EXPECT_EQ(QDir(folder.path(QString()))
                  .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{u"new.txt"_s});
}

} // namespace

// A disk with some room left, which fills up in the middle of a write: the reason is the
// kernel's, whether the bytes come at once or in the pieces a document writer hands over.
TEST(TextFile, ADiskThatFillsUpDuringAWriteSaysSo) {
    FullFileSystem disk;
    REQUIRE_FULL_FILE_SYSTEM(disk);
    const QString path = disk.write(u"doc.txt"_s, "the old text");
    const QByteArray bytes(1024 * 1024, 'n');
    for (const qsizetype piece : {bytes.size(), qsizetype(1 << 16)}) {
        SCOPED_TRACE(piece);
        try {
            AtomicFileWriter file(path);
            for (qsizetype at = 0; at < bytes.size(); at += piece)
                file.write(QByteArrayView(bytes).sliced(at, piece));
            file.commit();
            ADD_FAILURE() << "a save onto a full disk reported success";
        } catch (const AppError& error) {
            EXPECT_TRUE(error.message().contains(u"No space left on device"_s)) << error.what();
        }
        EXPECT_EQ(TempFolder::read(path), QByteArray("the old text"));
    }
}

TEST(TextFile, FullFileSystemLeavesTheOldFileWhole) {
    FullFileSystem disk;
    REQUIRE_FULL_FILE_SYSTEM(disk);
    const QString path = disk.write(u"doc.txt"_s, "the old text");
    disk.fill();
    // Small enough for the write buffer, so only the final flush meets the full disk; and
    // larger than it, so a write does.
    for (const qsizetype size : {qsizetype(5), qsizetype(200 * 1024)}) {
        SCOPED_TRACE(size);
        try {
            writeFileAtomically(path, QByteArray(size, 'n'));
            ADD_FAILURE() << "a save onto a full disk reported success";
        } catch (const AppError& error) {
            EXPECT_TRUE(error.message().contains(u"No space left on device"_s)) << error.what();
        }
        EXPECT_EQ(TempFolder::read(path), QByteArray("the old text"));
        const auto write = [&] {
            AtomicFileWriter file(path);
            file.device().write(QByteArray(size, 'd'));
            file.commit();
        };
        EXPECT_THROW(write(), AppError);
        EXPECT_EQ(TempFolder::read(path), QByteArray("the old text"));
    }
    EXPECT_EQ(QDir(disk.root()).entryList(QDir::Files), QStringList({u"doc.txt"_s}))
        << "a temporary file was left behind";
}

namespace {

// Writes in place meet a folder that takes no new file for a reason root cannot pass by: its
// file system holds no more files. Copies of the earlier bytes go to a data folder of the
// test's own.
class InPlaceTest : public testing::Test {
protected:
    InPlaceTest() { setProgramDataFolder(data.path(QString())); }
    ~InPlaceTest() override { setProgramDataFolder(QString()); }

    TempFolder data;
};

QByteArray numbered(qsizetype size, char seed) {
    QByteArray bytes(size, '\0');
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char(seed + i % 23);
    return bytes;
}

TEST_F(InPlaceTest, WritesTheFileAndRemovesTheCopyOnceDone) {
    FullFileSystem disk(1024 * 1024, 8);
    REQUIRE_FULL_FILE_SYSTEM(disk);
    const QString path = disk.write(u"doc.txt"_s, numbered(20000, 'a'));
    disk.useUpInodes();
    ASSERT_THROW(disk.write(u"probe"_s, "x"), std::runtime_error) << "a new file can still be made";
    // Longer and shorter than the earlier content, through both ways of writing.
    for (const qsizetype size : {qsizetype(50000), qsizetype(7)}) {
        SCOPED_TRACE(size);
        writeFileAtomically(path, numbered(size, 'n'));
        EXPECT_EQ(TempFolder::read(path), numbered(size, 'n'));
        AtomicFileWriter file(path);
        file.device().write(numbered(size, 'd'));
        file.commit();
        EXPECT_EQ(TempFolder::read(path), numbered(size, 'd'));
        EXPECT_TRUE(keptCopies().isEmpty()) << "the copy outlived a write that worked";
    }
    {
        AtomicFileWriter abandoned(path);
        abandoned.write("never committed");
    }
    EXPECT_EQ(TempFolder::read(path), numbered(7, 'd')) << "a writer without commit wrote";
}

// The disk fills while the file is written in place: the earlier bytes must come back.
TEST_F(InPlaceTest, AFullDiskMidWritePutsTheEarlierContentBack) {
    FullFileSystem disk(256 * 1024, 8);
    REQUIRE_FULL_FILE_SYSTEM(disk);
    const QByteArray earlier = numbered(30000, 'a');
    const QString path = disk.write(u"doc.txt"_s, earlier);
    disk.fill();
    disk.useUpInodes();
    try {
        writeFileAtomically(path, numbered(400 * 1024, 'n'));
        ADD_FAILURE() << "a write in place onto a full disk reported success";
    } catch (const AppError& error) {
        EXPECT_TRUE(error.message().contains(u"No space left on device"_s)) << error.what();
        EXPECT_TRUE(error.message().contains(u"earlier content again"_s)) << error.what();
        EXPECT_TRUE(error.message().contains(QDir::toNativeSeparators(path))) << error.what();
    }
    EXPECT_EQ(TempFolder::read(path), earlier);
    EXPECT_TRUE(keptCopies().isEmpty()) << "the file is whole: no copy is to be offered";
}

TEST_F(InPlaceTest, WithoutRoomForTheCopyTheFileIsNotTouched) {
    FullFileSystem disk(1024 * 1024, 8);
    REQUIRE_FULL_FILE_SYSTEM(disk);
    const QString path = disk.write(u"doc.txt"_s, "the earlier text");
    disk.useUpInodes();
    // A data folder below a file cannot be made.
    setProgramDataFolder(data.write(u"afile"_s, "x") + u"/data"_s);
    try {
        writeFileAtomically(path, "the new text, longer than the earlier one");
        ADD_FAILURE() << "written in place without a copy";
    } catch (const AppError& error) {
        EXPECT_TRUE(error.message().contains(u"left as it was"_s)) << error.what();
    }
    EXPECT_EQ(TempFolder::read(path), QByteArray("the earlier text"));
}

// A process killed while it writes a file in place leaves the copy, which gives the earlier
// file back.
TEST_F(InPlaceTest, AKilledWriteLeavesTheCopyThatRestoresTheFile) {
    FullFileSystem disk(160 * 1024 * 1024, 8);
    REQUIRE_FULL_FILE_SYSTEM(disk);
    const QByteArray earlier = numbered(300000, 'a');
    const QString path = disk.write(u"doc.txt"_s, earlier);
    disk.useUpInodes();
    ASSERT_TRUE(
        killedWriteInPlace(path, earlier, numbered(64 * 1024 * 1024, 'n'), data.path(u"kept"_s)))
        << "the kill never came while the file was written";
    const QList<KeptCopy> kept = keptCopies();
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(kept[0].original, QFileInfo(path).canonicalFilePath());
    // Killed between the note and the first byte, the file may still be whole.
    ASSERT_EQ(TempFolder::read(kept[0].copy), earlier);
    restoreKeptCopy(kept[0]);
    EXPECT_EQ(TempFolder::read(path), earlier);
    EXPECT_TRUE(keptCopies().isEmpty());
}

} // namespace
