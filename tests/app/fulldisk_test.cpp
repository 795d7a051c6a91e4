// Every writer of the window on a full disk: it says why, the earlier file stays whole, and
// nothing claims a save that did not happen.
#include "app/codelisteditor.h"
#include "app/project/projectpane.h"
#include "app/project/retrievalpane.h"
#include "project/projectfile.h"
#include "tests/app/mainwindowfixture.h"
#include "tests/fullfilesystem.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <string>

using namespace Qt::StringLiterals;

namespace {

// Its wording differs from anything the writers produce, so a partial or replaced file cannot
// match it.
const QByteArray kEarlier = "the earlier file, which a failed save must leave whole";
const char kCodes[] = "[Opinion]\nabbr=Opin\nbegin=<OP>\nend=</OP>\ncolor=0000FF\n";

class FullDiskTest : public MainWindowTest {
protected:
    // The open document and its code list, on the small disk.
    void ready() {
        open(disk.write(u"doc.txt"_s, "I think so.\r\n"));
        loadCodes(disk.write(u"codes.ini"_s, kCodes));
        ASSERT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
        auto* editor = find<RichEditor>(u"rdtText"_s);
        editor->setFocus();
        editor->moveCursor(QTextCursor::End);
        QTest::keyClicks(editor, u"Yes."_s);
    }
    QAction* menuItem(const QString& button, const QString& name) {
        // The parameter hides the method of the same name, so the method is reached through
        // `this`.
        return this->button(button)->menu()->findChild<QAction*>(name);
    }
    // Demands exactly one message: a second box for the same failure, or none, counts as wrong.
    // The text sought is the system's English wording for a full device.
    bool saidNoSpace() const {
        return messages.size() == 1 && messages[0].startsWith(u"error: "_s) &&
               messages[0].contains(u"No space left on device"_s);
    }

    FullFileSystem disk;
};

// Declared early because the table's function type below names it before the class is defined.
class FullDiskWriters;

struct Writer {
    std::string name;
    // Makes the earlier file on the disk, fills the disk and runs the writer; returns the
    // earlier file that must stay whole, or nothing where the row checks it itself.
    std::function<QString(FullDiskWriters&)> run;
};

// Found by googletest through the argument's type; without it a failing row would be printed as
// raw bytes.
void PrintTo(const Writer& writer, std::ostream* out) {
    *out << writer.name;
}

// The table's lambdas are not members, so the using declarations make the fixture's protected
// members public for them.
class FullDiskWriters : public FullDiskTest, public testing::WithParamInterface<Writer> {
public:
    using FullDiskTest::answers;
    using FullDiskTest::button;
    using FullDiskTest::choice;
    using FullDiskTest::disk;
    using FullDiskTest::filterChoice;
    using FullDiskTest::menuItem;
    using FullDiskTest::prompts;
    using FullDiskTest::ready;
    // The qualified call reaches the base class; an unqualified one would call this function
    // again.
    template <typename T> T* find(const QString& name) { return FullDiskTest::find<T>(name); }

    // A project of the open document, its segments of the code retrieved.
    void retrieve() {
        // Answers the file dialog of the new project. chooseEarlier() later sets it again for the
        // export.
        choice = disk.path(u"study.tessmark"_s);
        find<QAction>(u"miNewProject"_s)->trigger();
        find<QAction>(u"miRetrieve"_s)->trigger();
        QListWidget* codes = form.retrievalPane()->codes();
        for (int i = 0; i < codes->count(); ++i)
            codes->item(i)->setCheckState(Qt::Checked);
        find<QPushButton>(u"btnRetrieve"_s)->click();
        // The result arrives after the click has returned, so this waits for the status text that
        // reports it.
        waitUntil(
            [this] { return find<QLabel>(u"lblRetrievalStatus"_s)->text().contains(u" in "_s); });
    }

    // Chooses `name` on the disk, with kEarlier in it, then fills the disk.
    QString chooseEarlier(const QString& name) {
        // Written before the disk is filled; the other way round there would be no room for the
        // file that has to survive.
        const QString path = disk.write(name, kEarlier);
        choice = path;
        answers = {Answer::Yes, Answer::Yes}; // replace it
        disk.fill();
        return path;
    }
};

// A static local is built on the first call, so the table is ready whenever googletest asks for
// the parameters, independent of the order in which globals are set up.
const QList<Writer>& writers() {
    static const QList<Writer> table = {
        {"SaveAsRtf",
         [](FullDiskWriters& w) {
             w.ready();
             w.filterChoice = 0;
             const QString path = w.chooseEarlier(u"doc.rtf"_s);
             w.button(u"btnSaveAs"_s)->click();
             return path;
         }},
        {"QuickSave",
         [](FullDiskWriters& w) {
             w.ready();
             // Quick Save shows no file dialog and writes to doc.txt itself, so that file plays
             // the part of the earlier one.
             w.disk.fill();
             w.menuItem(u"btnSaveAs"_s, u"miQuickSave"_s)->trigger();
             EXPECT_EQ(TempFolder::read(w.disk.path(u"doc.txt"_s)), QByteArray("I think so.\r\n"));
             // An empty path tells the shared test to skip its comparison, since the contents here
             // are not kEarlier.
             return QString();
         }},
        {"ExportSegments",
         [](FullDiskWriters& w) {
             w.ready();
             const QString path = w.chooseEarlier(u"doc.csv"_s);
             w.menuItem(u"btnStat"_s, u"miExportSegments"_s)->trigger();
             return path;
         }},
        {"ExportProject",
         [](FullDiskWriters& w) {
             w.ready();
             const QString path = w.chooseEarlier(u"doc.qdpx"_s);
             w.menuItem(u"btnStat"_s, u"miExportProject"_s)->trigger();
             return path;
         }},
        {"StatisticsReport",
         [](FullDiskWriters& w) {
             w.ready();
             // This report goes to the program data folder without asking for a name. Moving that
             // folder to the small disk puts result.htm where the write will fail.
             setProgramDataFolder(w.disk.root());
             const QString path = w.chooseEarlier(u"result.htm"_s);
             w.button(u"btnStat"_s)->click();
             return path;
         }},
        {"CodeTreeReport",
         [](FullDiskWriters& w) {
             w.ready();
             // As with the statistics report, the page is written to the data folder under a fixed
             // name, so codetree.htm there is the file at risk.
             setProgramDataFolder(w.disk.root());
             const QString path = w.chooseEarlier(u"codetree.htm"_s);
             w.menuItem(u"btnStat"_s, u"miCodeTreeReport"_s)->trigger();
             return path;
         }},
        {"RetrievalCsv",
         [](FullDiskWriters& w) {
             w.ready();
             // Has to come before the disk is filled, because the project is written to the same
             // disk.
             w.retrieve();
             const QString path = w.chooseEarlier(u"segments.csv"_s);
             w.find<QPushButton>(u"btnRetrievalCsv"_s)->click();
             return path;
         }},
        {"RetrievalCodeReport",
         [](FullDiskWriters& w) {
             w.ready();
             w.retrieve();
             const QString path = w.chooseEarlier(u"report.htm"_s);
             w.find<QPushButton>(u"btnCodeReport"_s)->click();
             return path;
         }},
        {"CodeListEditorSave",
         [](FullDiskWriters& w) {
             w.ready();
             // Read before the failing save, to be compared with the file afterwards.
             const QByteArray before = TempFolder::read(w.disk.path(u"codes.ini"_s));
             w.disk.fill();
             // Runs in place of the editor's own dialog loop: it changes the begin mark of the
             // first entry, tries to save and then closes. The change stays unsaved, as the disk
             // is full.
             w.prompts.codeListEditor = [](CodeListEditor& editor) {
                 editor.show();
                 QApplication::processEvents();
                 editor.selectEntry(0);
                 editor.findChild<QLineEdit*>(u"edtBegin"_s)->setText(u"<OPIN>"_s);
                 editor.findChild<QPushButton*>(u"btnSaveCodeList"_s)->click();
                 editor.findChild<QPushButton*>(u"btnCloseCodeList"_s)->click();
             };
             // Queued before the trigger, because the editor opens and closes within that call and
             // its questions are answered from here.
             w.answers = {Answer::No, Answer::No, Answer::No};
             w.menuItem(u"btnLoadTag"_s, u"miEditCodeList"_s)->trigger();
             EXPECT_EQ(TempFolder::read(w.disk.path(u"codes.ini"_s)), before);
             return QString();
         }},
    };
    return table;
}

TEST_P(FullDiskWriters, SaysWhyAndKeepsTheEarlierFile) {
    // Checked before the row runs, since each row begins by writing to this disk.
    REQUIRE_FULL_FILE_SYSTEM(disk);
    const QString earlier = GetParam().run(*this);
    EXPECT_TRUE(saidNoSpace()) << messages.join(u'|').toStdString();
    // Empty for QuickSave and CodeListEditorSave, which compare their own files inside the row.
    if (!earlier.isEmpty()) {
        EXPECT_EQ(TempFolder::read(earlier), kEarlier);
    }
    EXPECT_NE(form.panelText(0), u"Saved"_s);
    // Holds for the exports and reports too: they do not save the document, so the words typed in
    // ready() remain unsaved.
    EXPECT_TRUE(form.panelText(2).endsWith(u'*')) << "the document is still unsaved";
    EXPECT_TRUE(urls.opened.isEmpty()) << "a page that was not written was opened";
}

INSTANTIATE_TEST_SUITE_P(Table, FullDiskWriters, testing::ValuesIn(writers()),
                         [](const testing::TestParamInfo<Writer>& info) {
                             return info.param.name;
                         });

TEST_F(FullDiskTest, QuickSaveLeavesTheDocumentWholeAndUnsaved) {
    REQUIRE_FULL_FILE_SYSTEM(disk);
    ready();
    disk.fill();
    menuItem(u"btnSaveAs"_s, u"miQuickSave"_s)->trigger();
    EXPECT_TRUE(saidNoSpace()) << messages.join(u'|').toStdString();
    // The file still lacks the typed "Yes.", so neither a partial nor an emptied file took its
    // place.
    EXPECT_EQ(TempFolder::read(disk.path(u"doc.txt"_s)), QByteArray("I think so.\r\n"));
    // Room again: the same command saves what was typed.
    disk.empty();
    // Cleared so that the check after the second attempt sees that attempt's messages alone.
    messages.clear();
    menuItem(u"btnSaveAs"_s, u"miQuickSave"_s)->trigger();
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
    EXPECT_EQ(form.panelText(0), u"Saved"_s);
    EXPECT_TRUE(TempFolder::read(disk.path(u"doc.txt"_s)).contains("Yes."));
}

// The backup runs every 30 seconds: a failure is on the status line, never a box, and the
// older backup stays.
TEST_F(FullDiskTest, AFailedBackupSaysSoOnTheStatusLineAndKeepsTheOlderOne) {
    REQUIRE_FULL_FILE_SYSTEM(disk);
    ready();
    setProgramDataFolder(disk.root());
    // Calls the timer's handler directly instead of waiting for the interval. This first run has
    // room and makes the older backup.
    form.Timer1Timer();
    const QByteArray older = TempFolder::read(TForm1::backupPath());
    // An empty result would make the later comparison pass even if the backup had been lost.
    ASSERT_FALSE(older.isEmpty());
    // Gives the next backup something new to write; the text would otherwise be the same as in the
    // older one.
    QTest::keyClicks(find<RichEditor>(u"rdtText"_s), u" More words to back up."_s);
    disk.fill();
    form.Timer1Timer();
    EXPECT_TRUE(messages.isEmpty())
        << "a box every 30 seconds: " << messages.join(u'|').toStdString();
    EXPECT_EQ(form.panelText(0), u"Unsaved"_s) << "no claim of a backup";
    // The reason is read from the tooltip of the status note, where the whole message is expected.
    const QString note = find<QLabel>(u"StatusNote"_s)->toolTip();
    EXPECT_TRUE(note.startsWith(u"No backup: "_s) && note.contains(u"No space left on device"_s))
        << note.toStdString();
    EXPECT_EQ(TempFolder::read(TForm1::backupPath()), older);
    // The note naming the backup's source has to survive as well, or the older backup could not be
    // matched to doc.txt.
    EXPECT_EQ(TempFolder::read(TForm1::backupSourcePath()), disk.path(u"doc.txt"_s).toUtf8());
    disk.empty();
    form.Timer1Timer();
    // Nothing was typed since the failure, so a changed backup shows that the failed attempt did
    // not count the text as backed up.
    EXPECT_NE(TempFolder::read(TForm1::backupPath()), older);
}

// Typing a memo writes the project file; on a full disk that write must fail, never leave
// the project file empty, and say so; the memo is written once there is room.
TEST_F(FullDiskTest, AMemoOnAFullDiskLeavesTheProjectFileWhole) {
    REQUIRE_FULL_FILE_SYSTEM(disk);
    ready();
    choice = disk.path(u"study.tessmark"_s);
    find<QAction>(u"miNewProject"_s)->trigger();
    const QByteArray project = TempFolder::read(disk.path(u"study.tessmark"_s));
    ASSERT_FALSE(project.isEmpty());
    // Filled after the project exists and before the typing, so the memo's write is the one that
    // fails.
    disk.fill();
    QPlainTextEdit* memo = form.projectPane()->memo();
    memo->setFocus();
    QTest::keyClicks(memo, u"Tired."_s);
    QElapsedTimer waited;
    waited.start();
    // The memo is saved some time after the typing, so this keeps the event loop running until a
    // message appears. After 10 seconds it gives up, and the check below then fails.
    while (messages.isEmpty() && waited.elapsed() < 10'000)
        QTest::qWait(20);
    EXPECT_TRUE(saidNoSpace()) << messages.join(u'|').toStdString();
    EXPECT_EQ(TempFolder::read(disk.path(u"study.tessmark"_s)), project);
    // Room again: closing the project writes the memo that could not be written, though
    // nothing was typed since.
    disk.empty();
    messages.clear();
    // Closing must write what is still pending; the failed attempt may not have marked the memo as
    // saved.
    find<QAction>(u"miCloseProject"_s)->trigger();
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
    // Reads the file anew instead of asking the pane, which proves that the memo reached the disk.
    EXPECT_EQ(Project::read(disk.path(u"study.tessmark"_s)).memo(0), u"Tired."_s);
}

} // namespace
