// Work survives a crash: a run that did not end cleanly is noticed by the next, which offers
// the backup when it is newer than the last clean end.
#include "app/session.h"
#include "app/startup.h"
#include "tests/app/mainwindowfixture.h"
#include "tests/fullfilesystem.h"
#include "tests/killedwrite.h"
#include "text/textfile.h"

#include <QFile>

#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// A run that takes the session of window `slot` and is killed: a child process that ends
// without a clean end.
void crashedRun(const QString& folder, int slot = 0) {
    const pid_t child = fork();
    if (child == 0) {
        SessionRecord session(folder, slot);
        session.begin();
        _exit(0); // no clean end, as after a kill
    }
    ASSERT_GT(child, 0);
    int status = 0;
    waitpid(child, &status, 0); // reaped, so its lock is plainly stale
}

TEST(SessionRecord, NoticesAnUncleanEndAndOnlyThat) {
    TempFolder folder;
    const QString data = folder.path(u"data"_s);
    {
        SessionRecord first(data);
        EXPECT_FALSE(first.begin()) << "the first run ever";
        EXPECT_FALSE(first.lastCleanEnd().isValid());
        first.endCleanly();
    }
    {
        SessionRecord afterClean(data);
        EXPECT_FALSE(afterClean.begin()) << "never a question after a clean exit";
        EXPECT_TRUE(afterClean.lastCleanEnd().isValid());
        // A second window while this one lives knows nothing of a crash.
        SessionRecord alongside(data);
        EXPECT_FALSE(alongside.begin());
        afterClean.endCleanly();
    }
    const QDateTime cleanEnd = SessionRecord(data).lastCleanEnd();
    crashedRun(data);
    SessionRecord afterCrash(data);
    EXPECT_TRUE(afterCrash.begin());
    EXPECT_EQ(afterCrash.lastCleanEnd(), cleanEnd) << "the crash is no clean end";
    afterCrash.endCleanly();
    EXPECT_FALSE(SessionRecord(data).begin());
}

class RecoveryTest : public MainWindowTest {
protected:
    void writeBackup(const QString& source) {
        open(folder.write(u"doc.txt"_s, "original words"));
        view().setSelStart(rich().textLength());
        view().replaceSelection(u" and the unsaved ones"_s);
        loadCodes(folder.write(u"codes.ini"_s, "[A]\nbegin=<A>\nend=</A>\n"));
        form.Timer1Timer(); // the backup tick
        ASSERT_TRUE(QFile::exists(TForm1::backupPath()));
        ASSERT_EQ(TempFolder::read(TForm1::backupSourcePath()), source.toUtf8());
        backupText = rich().text();
    }
    QString backupText;
};

TEST_F(RecoveryTest, YesOpensTheBackupAsTheUnsavedDocumentOfItsPath) {
    writeBackup(folder.path(u"doc.txt"_s));
    TForm1 next{&prompts}; // the run after the crash
    answers = {Answer::Yes};
    EXPECT_TRUE(next.offerRecovery(QDateTime()));
    ASSERT_EQ(questions.size(), 1);
    EXPECT_TRUE(
        questions[0].startsWith(u"Recover the unsaved document \u201Cdoc.txt\u201D from "_s));
    EXPECT_EQ(next.findChild<RichEditor*>(u"rdtText"_s)->rich().text(), backupText);
    EXPECT_EQ(next.panelText(2), folder.path(u"doc.txt"_s) + u'*');
    EXPECT_TRUE(QFile::exists(TForm1::backupPath())) << "kept until the document is saved";
}

// Escape or the box's close button is no answer: the backup stays for the next start. Only
// No discards it.
TEST_F(RecoveryTest, NoDiscardsTheBackupAClosedQuestionKeepsIt) {
    writeBackup(folder.path(u"doc.txt"_s));
    const QByteArray backup = TempFolder::read(TForm1::backupPath());
    {
        TForm1 next{&prompts};
        answers = {Answer::Closed};
        EXPECT_FALSE(next.offerRecovery(QDateTime()));
        EXPECT_EQ(questions.size(), 1);
        EXPECT_TRUE(next.findChild<RichEditor*>(u"rdtText"_s)->rich().text().isEmpty());
    }
    EXPECT_EQ(TempFolder::read(TForm1::backupPath()), backup);
    // A clean end after the backup was written: the backup is no lost work.
    questions.clear();
    {
        TForm1 later{&prompts};
        EXPECT_FALSE(later.offerRecovery(QDateTime::currentDateTime().addSecs(1)));
        EXPECT_TRUE(questions.isEmpty());
    }
    TForm1 again{&prompts};
    answers = {Answer::No};
    EXPECT_FALSE(again.offerRecovery(QDateTime()));
    EXPECT_EQ(questions.size(), 1) << "asked again after the closed question";
    for (const QString& path :
         {TForm1::backupPath(), TForm1::backupSourcePath(), TForm1::backupCodeListPath()})
        EXPECT_FALSE(QFile::exists(path)) << path.toStdString();
    questions.clear();
    TForm1 afterNo{&prompts};
    EXPECT_FALSE(afterNo.offerRecovery(QDateTime()));
    EXPECT_TRUE(questions.isEmpty());
}

// A backup tick after the work was saved, or after it was given up for another document,
// leaves nothing that a crash would bring back as unsaved.
TEST_F(RecoveryTest, RecoveryAfterASaveAsksNothing) {
    writeBackup(folder.path(u"doc.txt"_s));
    form.quickSaveClick();
    ASSERT_EQ(form.panelText(2), folder.path(u"doc.txt"_s));
    form.Timer1Timer(); // 30 seconds later, nothing unsaved
    EXPECT_FALSE(QFile::exists(TForm1::backupPath()));
    {
        TForm1 next{&prompts};
        EXPECT_FALSE(next.offerRecovery(QDateTime()));
        EXPECT_TRUE(questions.isEmpty());
    }
    view().replaceSelection(u"more "_s);
    form.Timer1Timer();
    ASSERT_TRUE(QFile::exists(TForm1::backupPath()));
    answers = {Answer::No}; // the changes are given up for another document
    open(folder.write(u"other.txt"_s, "other words"));
    ASSERT_EQ(questions, QStringList({u"Save the file?"_s}));
    form.Timer1Timer();
    EXPECT_FALSE(QFile::exists(TForm1::backupPath()));
    TForm1 next{&prompts};
    EXPECT_FALSE(next.offerRecovery(QDateTime()));
    EXPECT_EQ(questions.size(), 1);
}

// The start after a crash asks about every window's backup, one question each, while a
// window of another run keeps its own; a backup left undecided is not written over.
TEST_F(RecoveryTest, EveryCrashedWindowsBackupIsOfferedOnce) {
    const QString data = dataFolder.path(QString());
    std::unique_ptr<SessionRecord> first = takeFreeSession(data);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->slot(), 0);
    form.adoptSession(std::move(first));
    writeBackup(folder.path(u"doc.txt"_s));
    TForm1 second{&prompts};
    second.adoptSession(takeFreeSession(data));
    ASSERT_EQ(second.windowSlot(), 1);
    second.openDocument(folder.write(u"second.txt"_s, "the second window's words"));
    RichEditor* secondEditor = second.findChild<RichEditor*>(u"rdtText"_s);
    secondEditor->view().setSelStart(secondEditor->rich().textLength());
    secondEditor->view().replaceSelection(u" and its unsaved ones"_s);
    second.Timer1Timer();
    EXPECT_EQ(TempFolder::read(TForm1::backupSourcePath(1)), folder.path(u"second.txt"_s).toUtf8());
    EXPECT_EQ(TempFolder::read(TForm1::backupSourcePath()), folder.path(u"doc.txt"_s).toUtf8())
        << "each window backs up into its own files";
    const QString secondText = secondEditor->rich().text();

    // The second window's process dies; the first is still open.
    second.adoptSession(nullptr);
    crashedRun(data, 1);
    {
        LeftSessions left = takeOverLeftSessions(data);
        EXPECT_TRUE(left.uncleanEnd);
        ASSERT_EQ(left.waiting.size(), 1u) << "the living window's backup is its own";
        TForm1 next{&prompts};
        std::vector<std::unique_ptr<TForm1>> windows;
        answers = {Answer::Yes};
        EXPECT_TRUE(offerLeftWork(next, left, data, windows));
        ASSERT_EQ(questions.size(), 1);
        EXPECT_TRUE(questions[0].contains(u"\u201Csecond.txt\u201D"_s))
            << questions[0].toStdString();
        EXPECT_EQ(next.findChild<RichEditor*>(u"rdtText"_s)->rich().text(), secondText);
        EXPECT_EQ(next.windowSlot(), 1);
        EXPECT_TRUE(windows.empty());
    }

    // Now both windows are gone: two questions, and two Yes give two windows.
    form.adoptSession(nullptr);
    crashedRun(data, 0);
    crashedRun(data, 1);
    questions.clear();
    {
        LeftSessions left = takeOverLeftSessions(data);
        ASSERT_EQ(left.waiting.size(), 2u);
        TForm1 next{&prompts};
        std::vector<std::unique_ptr<TForm1>> windows;
        answers = {Answer::Yes, Answer::Yes};
        EXPECT_TRUE(offerLeftWork(next, left, data, windows));
        EXPECT_EQ(questions.size(), 2);
        EXPECT_EQ(next.findChild<RichEditor*>(u"rdtText"_s)->rich().text(), backupText);
        ASSERT_EQ(windows.size(), 1u);
        EXPECT_EQ(windows[0]->findChild<RichEditor*>(u"rdtText"_s)->rich().text(), secondText);
        EXPECT_EQ(windows[0]->windowSlot(), 1);
        windows[0]->adoptSession(nullptr);
        next.adoptSession(nullptr);
    }

    // A closed question keeps the first backup: this run's window writes beside it.
    crashedRun(data, 0);
    questions.clear();
    const QByteArray kept = TempFolder::read(TForm1::backupPath());
    LeftSessions left = takeOverLeftSessions(data);
    TForm1 next{&prompts};
    std::vector<std::unique_ptr<TForm1>> windows;
    answers = {Answer::Closed, Answer::No};
    EXPECT_FALSE(offerLeftWork(next, left, data, windows));
    EXPECT_EQ(questions.size(), 2);
    EXPECT_FALSE(QFile::exists(TForm1::backupPath(1))) << "No discards";
    ASSERT_TRUE(next.hasSession());
    EXPECT_NE(next.windowSlot(), 0);
    next.openDocument(folder.write(u"third.txt"_s, "third"));
    next.findChild<RichEditor*>(u"rdtText"_s)->view().replaceSelection(u"new "_s);
    next.Timer1Timer();
    next.endSession();
    EXPECT_EQ(TempFolder::read(TForm1::backupPath()), kept);
    // Offered again at the next start, and so is this run's undecided work.
    LeftSessions after = takeOverLeftSessions(data);
    ASSERT_EQ(after.waiting.size(), 2u);
    EXPECT_EQ(after.waiting[0]->slot(), 0);
    EXPECT_EQ(after.waiting[1]->slot(), next.windowSlot());
}

TEST_F(RecoveryTest, SavedDocumentLeavesNothingToRecover) {
    writeBackup(folder.path(u"doc.txt"_s));
    choice = folder.path(u"saved.rtf"_s);
    filterChoice = 0;
    button(u"btnSaveAs"_s)->click();
    EXPECT_FALSE(QFile::exists(TForm1::backupPath()));
    EXPECT_FALSE(QFile::exists(TForm1::backupSourcePath()));
    TForm1 next{&prompts};
    EXPECT_FALSE(next.offerRecovery(QDateTime()));
    EXPECT_TRUE(questions.isEmpty());
}

// A document written in place (its folder takes no new file) by a run that is killed midway:
// the next start names the file and the copy of its earlier content, and Yes writes it back.
TEST_F(RecoveryTest, AKilledWriteInPlaceIsOfferedAtTheNextStart) {
    FullFileSystem disk(160 * 1024 * 1024, 8);
    REQUIRE_FULL_FILE_SYSTEM(disk);
    const QByteArray earlier = QByteArray("the interview as it was\r\n").repeated(10000);
    const QString path = disk.write(u"doc.txt"_s, earlier);
    disk.useUpInodes();
    ASSERT_TRUE(killedWriteInPlace(path, earlier, QByteArray(64 * 1024 * 1024, 'n'),
                                   dataFolder.path(u"kept"_s)));
    const QList<KeptCopy> kept = keptCopies();
    ASSERT_EQ(kept.size(), 1);
    {
        TForm1 next{&prompts};
        answers = {Answer::No};
        next.offerKeptCopies(QDateTime());
        ASSERT_EQ(questions.size(), 1);
        EXPECT_TRUE(questions[0].contains(QFileInfo(path).canonicalFilePath()))
            << questions[0].toStdString();
        EXPECT_TRUE(questions[0].contains(kept[0].copy)) << questions[0].toStdString();
        EXPECT_EQ(keptCopies().size(), 1) << "No must keep the copy";
    }
    // After a clean end that came later the copy is the user's decision already.
    questions.clear();
    TForm1 afterClean{&prompts};
    afterClean.offerKeptCopies(QDateTime::currentDateTime().addSecs(1));
    EXPECT_TRUE(questions.isEmpty());
    TForm1 again{&prompts};
    answers = {Answer::Yes};
    again.offerKeptCopies(QDateTime());
    EXPECT_EQ(questions.size(), 1);
    EXPECT_EQ(TempFolder::read(path), earlier);
    EXPECT_TRUE(keptCopies().isEmpty());
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
}

} // namespace
