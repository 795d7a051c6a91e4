/*
 * Drives a DocumentSession through opening, typing, saving, backing up and recovering, and checks
 * which path, format, line end and unsaved state it reports after each step. The fixture ties one
 * RichText to one session, so text typed into the former must be announced to the latter with
 * setModified. Files are written as raw bytes, because the session picks the format from them. A
 * backup made by one session is read back by a second one through the shared program data folder.
 */
#include "app/document/documentsession.h"

#include "document/richtext.h"
#include "tests/testutil.h"
#include "text/apperror.h"
#include "text/programfiles.h"
#include "text/workrunner.h"

#include <QFileInfo>
#include <QSignalSpy>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// A document session over a text of its own, its backups in a folder of the test's.
class DocumentSessionTest : public testing::Test {
protected:
    // Members are built before this body runs, so the temporary folder already exists here, and
    // the session was made before the setting changed.
    DocumentSessionTest() { setProgramDataFolder(data.path(QString())); }
    // The setting is global and would outlive the fixture. This body runs before the members are
    // destroyed, so the path is cleared while its folder still exists.
    ~DocumentSessionTest() override { setProgramDataFolder(QString()); }

    // Types `typed` at the start of the text, as the editor would, and marks the work unsaved.
    void type(const QString& typed) {
        // A range of length 0 at position 0 replaces nothing, so this is a pure insertion. The
        // flag is then set by hand.
        text.replaceRange(0, 0, typed);
        session.setModified(true);
    }

    TempFolder data;
    TempFolder folder;
    // Order matters from here: the text wraps the document and the session wraps the text, and
    // destruction runs in reverse.
    std::unique_ptr<QTextDocument> document{RichText::newDocument()};
    RichText text{document.get()};
    DocumentSession session{text, serialRunner()};
};

TEST_F(DocumentSessionTest, OpeningTakesTheFileAfterItIsColouredAndSavingMovesToTheNewFile) {
    // The three leading bytes are the UTF-8 signature. A hex escape in C++ runs on over hex
    // digits, so the text after it must not begin with a to f; "one" is fine.
    const QString path = folder.write(u"notes.txt"_s, "\xEF\xBB\xBFone\ntwo\n");
    QSignalSpy changed(&session, &DocumentSession::changed);
    // A value no path can equal here, so a callback that did not run fails the check below instead
    // of passing as an empty path.
    QString pathWhileColouring = u"unset"_s;
    session.open(path, [&] { pathWhileColouring = session.path(); });
    // What colours the text still sees the document before, not half of the new one.
    EXPECT_EQ(pathWhileColouring, QString());
    EXPECT_EQ(session.path(), path);
    EXPECT_FALSE(session.isModified());
    EXPECT_EQ(session.format(), SaveFormat::Utf8TextWithSignature);
    EXPECT_EQ(session.lineEnd(), LineEnd::Lf);
    EXPECT_EQ(changed.count(), 1);
    // Quick Save writes it back as it was read; the save dialog offers UTF-8 again.
    const DocumentSession::SaveTarget own = session.ownFile(false);
    EXPECT_EQ(own.path, path);
    EXPECT_EQ(own.format, SaveFormat::Utf8TextWithSignature);
    EXPECT_EQ(session.saveFilters().size(), 4);

    type(u"three"_s);
    EXPECT_FALSE(session.workDecided());
    const QString copy = folder.path(u"copy.rtf"_s);
    // An empty result means there was no further copy to report; a failure comes as an exception,
    // as the next test shows.
    EXPECT_EQ(session.save(copy, SaveFormat::Rtf), QString()) << "no Word document's copy";
    EXPECT_EQ(session.path(), copy);
    EXPECT_FALSE(session.isModified());
    EXPECT_EQ(session.format(), SaveFormat::Rtf);
    EXPECT_TRUE(TempFolder::read(copy).startsWith("{\\rtf"));
    EXPECT_TRUE(session.workDecided());
}

TEST_F(DocumentSessionTest, AFailedSaveLeavesTheSessionAsItWas) {
    const QString path = folder.write(u"notes.txt"_s, "\xEF\xBB\xBFone\n");
    session.open(path, {});
    type(u"two"_s);
    // The folder "missing" was not created, so the write cannot start.
    EXPECT_THROW(session.save(folder.path(u"missing/copy.rtf"_s), SaveFormat::Rtf), AppError);
    EXPECT_EQ(session.path(), path);
    EXPECT_TRUE(session.isModified());
    EXPECT_EQ(session.format(), SaveFormat::Utf8TextWithSignature);
    EXPECT_FALSE(session.workDecided());
    // Dropping the changes settles the work just as saving does, without a file being written.
    session.giveUpChanges();
    EXPECT_TRUE(session.workDecided());
}

TEST_F(DocumentSessionTest, AnotherWriteOfTheOwnFileIsNoticedAndSavingTakesItAsRead) {
    const QString path = folder.write(u"notes.txt"_s, "\xEF\xBB\xBFone\n");
    session.open(path, {});
    EXPECT_FALSE(session.changedOnDisk(path));
    folder.write(u"notes.txt"_s, "\xEF\xBB\xBFwritten by another program\n");
    EXPECT_TRUE(session.changedOnDisk(path));
    EXPECT_FALSE(session.changedOnDisk(folder.path(u"other.txt"_s))) << "not its own file";
    // Saving takes the other program's version as seen: the comparison now starts from what this
    // call wrote.
    session.save(path, SaveFormat::Utf8TextWithSignature);
    EXPECT_FALSE(session.changedOnDisk(path));
}

TEST_F(DocumentSessionTest, TheSaveDialogsAnswerGivesFileAndFormatAndIsProposedNextTime) {
    session.open(folder.write(u"notes.txt"_s, "\xEF\xBB\xBFone\n"), {});
    // The tests rely on the order of this list: 0 is RTF, 1 is Unicode text and 3 is the text
    // format the file was read in.
    const QStringList filters = session.saveFilters();
    // A name typed with ".txt" under the RTF filter keeps it and the text format it was read in.
    DocumentSession::SaveTarget chosen =
        session.chosenSave(filters[0], folder.path(u"typed.txt"_s));
    EXPECT_EQ(chosen.path, folder.path(u"typed.txt"_s));
    EXPECT_EQ(chosen.format, SaveFormat::Utf8TextWithSignature);
    EXPECT_EQ(session.proposedFilter(), filters[3]);
    EXPECT_EQ(session.proposedName(), u"typed.txt"_s);
    // A name without an extension gains its filter's.
    chosen = session.chosenSave(filters[1], folder.path(u"plain"_s));
    EXPECT_EQ(chosen.path, folder.path(u"plain.txt"_s));
    EXPECT_EQ(chosen.format, SaveFormat::UnicodeText);
    EXPECT_EQ(session.proposedFilter(), filters[1]);
}

TEST_F(DocumentSessionTest, ABackupRecoversAsUnsavedWorkOfItsFileWhichSavingAsksFor) {
    const QString path = folder.write(u"notes.txt"_s, "\xEF\xBB\xBFone\ntwo\n");
    session.open(path, {});
    type(u"three"_s);
    bool written = false;
    EXPECT_EQ(session.backUp(u"/lists/codes.ini"_s, written), QString());
    // Stops here on failure, since the notes read next exist only beside a written backup.
    ASSERT_TRUE(written);
    EXPECT_EQ(DocumentSession::readNote(DocumentSession::backupSourcePath(0)), path);
    EXPECT_EQ(DocumentSession::readNote(DocumentSession::backupCodeListPath(0)),
              u"/lists/codes.ini"_s);

    // A second session over an empty document stands for the program started again; it shares just
    // the data folder with the first.
    const std::unique_ptr<QTextDocument> nextDocument{RichText::newDocument()};
    RichText next(nextDocument.get());
    DocumentSession recovered(next, serialRunner());
    recovered.recover(path);
    EXPECT_EQ(next.text(), text.text());
    EXPECT_TRUE(next.text().startsWith(u"three"_s));
    EXPECT_EQ(recovered.path(), path);
    EXPECT_TRUE(recovered.isModified());
    EXPECT_TRUE(recovered.isFromBackup());
    // No format is settled until the user saves, although the one read from the source file is
    // still proposed below.
    EXPECT_EQ(recovered.format(), std::nullopt);
    // Saving asks where, proposing the file's own name and format, its lines as they ended.
    EXPECT_EQ(recovered.ownFile(true).path, QString());
    EXPECT_EQ(recovered.proposedName(), u"notes.txt"_s);
    EXPECT_EQ(recovered.proposedFilter(), recovered.saveFilters()[3]);
    EXPECT_EQ(recovered.lineEnd(), LineEnd::Lf);

    // Once saved, the backup is gone.
    recovered.save(folder.path(u"saved.rtf"_s), SaveFormat::Rtf);
    EXPECT_FALSE(QFileInfo::exists(DocumentSession::backupPath(0)));
    EXPECT_FALSE(QFileInfo::exists(DocumentSession::backupSourcePath(0)));
}

TEST_F(DocumentSessionTest, AWordDocumentsBackupProposesItsCopyBeside) {
    // Uses the fixture's text but has opened no file, so the Word name reaches it through recover
    // alone.
    DocumentSession office(text, serialRunner());
    text.setText(u"typed"_s);
    office.setModified(true);
    bool written = false;
    office.backUp(QString(), written);
    ASSERT_TRUE(written);
    // No such file exists in the folder: the proposal is worked out from the name, interview.docx
    // giving interview.rtf.
    office.recover(folder.path(u"interview.docx"_s));
    EXPECT_EQ(office.proposedName(), u"interview.rtf"_s);
    EXPECT_EQ(office.proposedFilter(), office.saveFilters()[0]);
    EXPECT_EQ(DocumentSession::officeCopyPath(folder.path(u"interview.docx"_s)),
              folder.path(u"interview.rtf"_s));
}

TEST_F(DocumentSessionTest, QuickSaveAsksWhereANewDocumentHasNoFileOrAnsiTextWouldLoseCharacters) {
    EXPECT_EQ(session.ownFile(true).path, QString()) << "no file yet";
    // The byte E9 followed by a line feed is not valid UTF-8, so the file is read as ANSI text.
    const QString path = folder.write(u"ansi.txt"_s, "caf\xE9\n");
    session.open(path, {});
    ASSERT_EQ(session.format(), SaveFormat::AnsiText);
    EXPECT_EQ(session.ownFile(false).path, path);
    type(u"\u4E2D"_s);
    const DocumentSession::SaveTarget own = session.ownFile(false);
    // The path is empty as for a new document; losesCharacters tells the two cases apart.
    EXPECT_EQ(own.path, QString());
    EXPECT_TRUE(own.losesCharacters);
}

} // namespace
