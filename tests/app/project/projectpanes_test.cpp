// The project's panes as the code list and the project change under them, the window's
// commands with a project open and no document, its REFI-QDA export of the project, and what
// the document list shows of files that change.
#include "app/agreement/agreementpane.h"
#include "app/codelisteditor.h"
#include "app/project/projectpane.h"
#include "app/project/retrievalpane.h"
#include "app/richeditor.h"
#include "app/project/searchpane.h"
#include "exchange/qdpxreader.h"
#include "project/projectfile.h"
#include "tests/app/mainwindowfixture.h"
#include "tests/cli/clirun.h"
#include "text/codepage.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

const char kCodes[] = "[Hardship]\nbegin=<H>\nend=</H>\ncolor=0000FF\n"
                      "[Hope]\nbegin=<O>\nend=</O>\ncolor=00FF00\n";

class ProjectPanesTest : public MainWindowTest {
protected:
    ~ProjectPanesTest() override { prompts.codeListEditor = nullptr; }

    QTreeWidget* documents() { return form.projectPane()->list(); }
    RetrievalPane* retrieval() { return form.retrievalPane(); }
    QAction* item(const QString& name) { return find<QAction>(name); }
    QLabel* retrievalStatus() { return find<QLabel>(u"lblRetrievalStatus"_s); }

    bool countsArrived() {
        return waitUntil([this] { return form.projectPane()->summariesComplete(); });
    }
    // The segments column of the document list, a row each.
    QStringList counts() {
        QStringList shown;
        for (int i = 0; i < documents()->topLevelItemCount(); ++i)
            shown.append(documents()->topLevelItem(i)->text(1));
        return shown;
    }

    // anna.txt (open) and ben.txt in study.tessmark, coded with codes.ini, made through the
    // window's commands.
    void makeProject() {
        open(folder.write(u"anna.txt"_s, "I <H>lost my job</H> and <O>found another</O>\n"));
        codesPath = folder.write(u"codes.ini"_s, kCodes);
        loadCodes(codesPath);
        choice = folder.path(u"study.tessmark"_s);
        item(u"miNewProject"_s)->trigger();
        choice = folder.write(u"ben.txt"_s, "<H>rent</H>, <H>debts</H>\n");
        item(u"miAddDocuments"_s)->trigger();
        ASSERT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
        ASSERT_TRUE(countsArrived());
    }

    // Ticks `codes` in the retrieval view and clicks Retrieve, waiting for the rows.
    void retrieve(const QStringList& codes) {
        item(u"miRetrieve"_s)->trigger();
        QListWidget* list = retrieval()->codes();
        for (int i = 0; i < list->count(); ++i)
            list->item(i)->setCheckState(codes.contains(list->item(i)->text()) ? Qt::Checked
                                                                               : Qt::Unchecked);
        find<QPushButton>(u"btnRetrieve"_s)->click();
        ASSERT_TRUE(waitUntil([this] { return retrievalStatus()->text().contains(u" in "_s); }));
    }
    // The rows as shown: document, code, segment.
    QStringList found() {
        QStringList shown;
        QTreeWidget* rows = retrieval()->list();
        for (int i = 0; i < rows->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* row = rows->topLevelItem(i);
            shown.append(QStringList{row->text(0), row->text(1), row->text(4)}.join(u" | "_s));
        }
        return shown;
    }
    QStringList retrievalCodes() {
        QStringList names;
        for (int i = 0; i < retrieval()->codes()->count(); ++i)
            names.append(retrieval()->codes()->item(i)->text());
        return names;
    }

    // Moves the code list's entry `entry` one up in the code list editor and saves the list.
    void moveUpInEditor(qsizetype entry) {
        bool ran = false;
        prompts.codeListEditor = [&](CodeListEditor& editor) {
            ran = true;
            editor.show();
            QApplication::processEvents();
            editor.selectEntry(entry);
            editor.findChild<QPushButton*>(u"btnMoveUp"_s)->click();
            editor.findChild<QPushButton*>(u"btnSaveCodeList"_s)->click();
            editor.findChild<QPushButton*>(u"btnCloseCodeList"_s)->click();
        };
        QAction* edit = button(u"btnLoadTag"_s)->menu()->findChild<QAction*>(u"miEditCodeList"_s);
        ASSERT_NE(edit, nullptr);
        ASSERT_TRUE(edit->isEnabled());
        edit->trigger();
        ASSERT_TRUE(ran);
    }

    QString codesPath;
};

TEST_F(ProjectPanesTest, CodedSegmentsFollowACodeMovedInTheEditor) {
    makeProject();
    retrieve({u"Hope"_s});
    ASSERT_EQ(found(), QStringList{u"anna.txt | Hope | found another"_s});

    moveUpInEditor(1); // Hope above Hardship, the list saved and loaded
    ASSERT_EQ(form.tags().first().Name, u"Hope"_s);
    // The rows named the old table's entries: gone, the codes offered in the new order, the
    // chosen one still chosen.
    EXPECT_TRUE(found().isEmpty());
    EXPECT_EQ(retrievalStatus()->text(), u"The code list changed: Retrieve again."_s);
    EXPECT_EQ(retrievalCodes(), (QStringList{u"Hope"_s, u"Hardship"_s}));
    EXPECT_EQ(retrieval()->codes()->item(0)->checkState(), Qt::Checked);

    find<QPushButton>(u"btnRetrieve"_s)->click();
    ASSERT_TRUE(waitUntil([this] { return retrievalStatus()->text().contains(u" in "_s); }));
    EXPECT_EQ(found(), QStringList{u"anna.txt | Hope | found another"_s});
    EXPECT_EQ(retrieval()->list()->topLevelItem(0)->foreground(1).color(), QColor(0, 255, 0))
        << "in Hope's colour";
    EXPECT_EQ(documents()->headerItem()->text(2), u"Hope"_s) << "the list counts Hope";

    // The CSV holds Hope's segment, not Hardship's.
    choice = folder.path(u"segments.csv"_s);
    find<QPushButton>(u"btnRetrievalCsv"_s)->click();
    const QString csv = QString::fromUtf8(TempFolder::read(*choice));
    EXPECT_TRUE(csv.contains(u"found another"_s)) << csv.toStdString();
    EXPECT_FALSE(csv.contains(u"lost my job"_s)) << csv.toStdString();
}

TEST_F(ProjectPanesTest, AnotherProjectClearsThePanesAndOldRowsLeadNowhere) {
    makeProject();
    retrieve({u"Hardship"_s});
    ASSERT_EQ(found().size(), 3);
    const RetrievedRow oldRow = retrieval()->rows().last(); // ben.txt's "debts"
    item(u"miFindInProject"_s)->trigger();
    SearchPane* search = form.searchPane();
    search->input()->setText(u"debts"_s);
    find<QPushButton>(u"btnFindInProject"_s)->click();
    ASSERT_TRUE(waitUntil(
        [this] { return find<QLabel>(u"lblSearchStatus"_s)->text().contains(u"found"_s); }));
    ASSERT_EQ(search->list()->topLevelItemCount(), 1);

    // Another project whose documents sit where the old ones did in its list.
    Project other(folder.path(u"other.tessmark"_s));
    other.setCodeListPath(codesPath);
    other.addDocuments({folder.write(u"cara.txt"_s, "<H>no work</H>\n"),
                        folder.write(u"dan.txt"_s, "<H>no flat</H>\n")});
    other.write();
    choice = other.path();
    item(u"miOpenProject"_s)->trigger();
    ASSERT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
    EXPECT_TRUE(found().isEmpty()) << "the old project's segments";
    EXPECT_TRUE(retrieval()->rows().isEmpty());
    EXPECT_EQ(search->list()->topLevelItemCount(), 0) << "the old project's hits";

    // A row kept from the old project opens nothing of the new one.
    Q_EMIT retrieval()->rowChosen(oldRow);
    EXPECT_EQ(form.panelText(2), folder.path(u"anna.txt"_s));
}

TEST_F(ProjectPanesTest, CompareCodingIsClearedByAnotherCodeList) {
    makeProject();
    choice = folder.write(u"anna-b.txt"_s, "I <H>lost my job</H> and found another\n");
    item(u"miCompareCoding"_s)->trigger();
    ASSERT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
    QTreeWidget* figures = form.agreementPane()->figures();
    ASSERT_GT(figures->topLevelItemCount(), 0);
    moveUpInEditor(1);
    EXPECT_EQ(figures->topLevelItemCount(), 0) << "its rows name the old table's codes";
    EXPECT_EQ(form.agreementPane()->differences()->topLevelItemCount(), 0);
    EXPECT_EQ(find<QLabel>(u"lblAgreement"_s)->text(), u"The code list changed: compare again."_s);
}

// Files that hold no code, chosen as the code list by a slip: refused, with the command
// line's message, and the window and the project stay as they were.
TEST_F(ProjectPanesTest, AFileThatHoldsNoCodeIsRefusedAndChangesNothing) {
    // The first bytes of a Word and an OpenDocument archive, NULs included.
    static const char kDocxStart[] = "PK\x03\x04\x14\0\0\0\b\0word/document.xml";
    static const char kOdtStart[] = "PK\x03\x04\x14\0\0\0\0\0mimetype";
    // A Word file whose central directory gives "[Content_Types].xml" an offset ending in a
    // CR: the name then stands at the start of a line, as a section would.
    static const char kWordStart[] =
        "PK\x03\x04\x14\0\0\0\b\0word/document.xml\xbd\x95PK\x01\x02\x14\x03\x14\0\0\0\b\0"
        "\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\x13\0\0\0\0\0\0\0\0\0\0\0\x80\x01m\r\0\0"
        "[Content_Types].xmlPK\x05\x06";
    makeProject();
    const QString projectPath = folder.path(u"study.tessmark"_s);
    const QByteArray projectBefore = TempFolder::read(projectPath);
    const struct {
        const char16_t* name;
        QByteArray bytes;
    } cases[] = {
        {u"interview.docx", QByteArray(kDocxStart, sizeof kDocxStart - 1)},
        {u"interview.odt", QByteArray(kOdtStart, sizeof kOdtStart - 1)},
        {u"word.docx", QByteArray(kWordStart, sizeof kWordStart - 1)},
        {u"transcript.txt", "Interviewer: How did it start?\r\nAnna: I lost my job.\r\n"},
        {u"empty.ini", ""},
    };
    for (const auto& one : cases) {
        SCOPED_TRACE(QString::fromUtf16(one.name).toStdString());
        messages.clear();
        const QString path = folder.write(QString::fromUtf16(one.name), one.bytes);
        loadCodes(path);
        EXPECT_EQ(messages,
                  QStringList{u"error: Failed! The code list \"%1\" holds no code."_s.arg(path)});
        const CliRun check = runTessmarkCli({u"check"_s, path});
        EXPECT_EQ(check.err.trimmed(), messages.value(0).mid(7)) << "the command line's words";
        EXPECT_EQ(form.tags().size(), 2);
        EXPECT_EQ(codeBar()->layout()->count(), 2) << "the code buttons stay";
        EXPECT_EQ(form.panelText(1), u"codes.ini"_s);
        EXPECT_EQ(TempFolder::read(projectPath), projectBefore) << "the project names codes.ini";
    }

    // The user's own list with every code deleted in the editor is the list in use.
    messages.clear();
    prompts.codeListEditor = [](CodeListEditor& editor) {
        for (int code = 0; code < 2; ++code) {
            editor.selectEntry(0);
            editor.findChild<QPushButton*>(u"btnDeleteEntry"_s)->click();
        }
        editor.findChild<QPushButton*>(u"btnSaveCodeList"_s)->click();
    };
    button(u"btnLoadTag"_s)->menu()->findChild<QAction*>(u"miEditCodeList"_s)->trigger();
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
    EXPECT_TRUE(form.tags().isEmpty());
}

// A project opened with no document: its code list can be changed and edited at once; what
// works on the open document waits for one.
TEST_F(ProjectPanesTest, AProjectWithoutADocumentOffersItsCodeListNotTheDocumentCommands) {
    Project project(folder.path(u"study.tessmark"_s));
    project.setCodeListPath(folder.write(u"codes.ini"_s, kCodes));
    project.addDocuments({folder.write(u"anna.txt"_s, "I <H>lost my job</H>\n")});
    project.write();
    choice = project.path();
    item(u"miOpenProject"_s)->trigger();
    ASSERT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
    ASSERT_EQ(form.panelText(1), u"codes.ini"_s);

    QMenu* codeListMenu = button(u"btnLoadTag"_s)->menu();
    EXPECT_TRUE(button(u"btnLoadTag"_s)->isEnabled());
    EXPECT_TRUE(codeListMenu->findChild<QAction*>(u"miEditCodeList"_s)->isEnabled());
    EXPECT_FALSE(button(u"btnAutoTag"_s)->isEnabled());
    EXPECT_FALSE(button(u"btnSaveAs"_s)->isEnabled());
    EXPECT_FALSE(item(u"miQuickSave"_s)->isEnabled());
    EXPECT_FALSE(item(u"miStatReport"_s)->isEnabled());
    EXPECT_FALSE(codeListMenu->findChild<QAction*>(u"miPickCode"_s)->isEnabled());
    EXPECT_TRUE(item(u"miProjectStatReport"_s)->isEnabled()) << "the project's own report";
    EXPECT_NE(form.panelText(0), u"Doc"_s) << "no document is open";
    // The Statistics button's click, with no document to report on, shows its menu instead.
    EXPECT_EQ(button(u"btnStat"_s)->popupMode(), QToolButton::InstantPopup);

    // Opened from the list (Enter on it), the document has them all.
    documents()->setCurrentItem(documents()->topLevelItem(0));
    QTest::keyClick(documents(), Qt::Key_Return);
    ASSERT_EQ(form.panelText(2), folder.path(u"anna.txt"_s));
    EXPECT_TRUE(button(u"btnAutoTag"_s)->isEnabled());
    EXPECT_TRUE(button(u"btnSaveAs"_s)->isEnabled());
    EXPECT_TRUE(item(u"miQuickSave"_s)->isEnabled());
    EXPECT_TRUE(item(u"miStatReport"_s)->isEnabled());
    EXPECT_TRUE(codeListMenu->findChild<QAction*>(u"miPickCode"_s)->isEnabled());
    EXPECT_EQ(button(u"btnStat"_s)->popupMode(), QToolButton::MenuButtonPopup);
    EXPECT_EQ(form.panelText(0), u"Doc"_s);
}

TEST_F(ProjectPanesTest, TheWindowsExportOfAProjectHoldsItsDocumentsAsTheCommandLines) {
    makeProject();
    const auto exported = [this](const QString& name) {
        return readProjectArchive(TempFolder::read(folder.path(name)), name,
                                  NarrowCodePage::system());
    };
    // The project as it is on disk: the window writes what the command line writes.
    choice = folder.path(u"window.qdpx"_s);
    item(u"miExportProject"_s)->trigger();
    ASSERT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
    const CliRun cli = runTessmarkCli(
        {u"qdpx"_s, codesPath, folder.path(u"study.tessmark"_s), folder.path(u"cli.qdpx"_s)});
    ASSERT_EQ(cli.status, 0) << cli.err.toStdString();
    const ImportedProject window = exported(u"window.qdpx"_s);
    const ImportedProject line = exported(u"cli.qdpx"_s);
    ASSERT_EQ(window.documents.size(), 2) << "the project's documents, not the open one alone";
    ASSERT_EQ(line.documents.size(), 2);
    for (qsizetype i = 0; i < line.documents.size(); ++i) {
        EXPECT_EQ(window.documents[i].fileName, line.documents[i].fileName);
        EXPECT_EQ(window.documents[i].text, line.documents[i].text);
        EXPECT_EQ(window.documents[i].codings, line.documents[i].codings);
        EXPECT_EQ(window.documents[i].memo, line.documents[i].memo);
    }
    EXPECT_EQ(window.tags.size(), line.tags.size());

    // An unsaved coding of the open document and its memo as typed go along.
    view().setSelStart(rich().textLength());
    view().replaceSelection(u"<O>a plan</O>"_s);
    QPlainTextEdit* memo = form.projectPane()->memo();
    memo->setFocus();
    QTest::keyClicks(memo, u"Tired."_s);
    choice = folder.path(u"edited.qdpx"_s);
    item(u"miExportProject"_s)->trigger();
    ASSERT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
    const ImportedProject edited = exported(u"edited.qdpx"_s);
    ASSERT_EQ(edited.documents.size(), 2);
    EXPECT_EQ(edited.documents[0].fileName, u"anna.txt"_s);
    EXPECT_EQ(edited.documents[0].codings, 3) << "the unsaved coding";
    EXPECT_EQ(edited.documents[0].memo, u"Tired."_s);
    EXPECT_EQ(edited.documents[1].codings, 2);
}

TEST_F(ProjectPanesTest, TheListCountsUnsavedCodingsAndFilesChangedOnDisk) {
    makeProject();
    ASSERT_EQ(counts(), (QStringList{u"2"_s, u"2"_s}));
    // A coding by the code's button, not saved: the open document's count follows.
    const qsizetype at = rich().text().indexOf(u"and"_s);
    view().setSelStart(at);
    view().setSelLength(3);
    QTest::mouseClick(qobject_cast<QToolButton*>(codeBar()->layout()->itemAt(1)->widget()),
                      Qt::LeftButton);
    ASSERT_TRUE(rich().text().contains(u"<O>and</O>"_s)) << rich().text().toStdString();
    EXPECT_TRUE(waitUntil([this] { return counts().value(0) == u"3"_s; }))
        << counts().join(u',').toStdString();

    // Renamed by the file manager, the document shows so, and back again its count.
    ASSERT_TRUE(QFile::rename(folder.path(u"ben.txt"_s), folder.path(u"ben-old.txt"_s)));
    EXPECT_TRUE(waitUntil([this] { return counts().value(1) == u"missing"_s; }))
        << counts().join(u',').toStdString();
    ASSERT_TRUE(QFile::rename(folder.path(u"ben-old.txt"_s), folder.path(u"ben.txt"_s)));
    EXPECT_TRUE(waitUntil([this] { return counts().value(1) == u"2"_s; }))
        << counts().join(u',').toStdString();
    EXPECT_EQ(counts().value(0), u"3"_s) << "the open document still as the editor has it";

    // What could not be read is named.
    ASSERT_TRUE(QFile::remove(folder.path(u"ben.txt"_s)));
    retrieve({u"Hardship"_s});
    EXPECT_EQ(retrievalStatus()->text(),
              u"1 segment in 2 documents (1 document could not be read: ben.txt)"_s);
}

} // namespace
