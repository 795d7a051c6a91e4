// The project window: a project's file and list, counts that arrive beside the window, and
// documents opened through the Open command's own path.
#include "app/project/projectcontroller.h"
#include "app/project/projectpane.h"
#include "app/project/retrievalpane.h"
#include "app/project/searchpane.h"
#include "app/richeditor.h"
#include "app/windowplacement.h"
#include "exchange/qdpxreader.h"
#include "project/projectfile.h"
#include "tests/app/mainwindowfixture.h"
#include "tests/cli/clirun.h"
#include "text/codepage.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>
#include <random>

using namespace Qt::StringLiterals;

namespace {

const char kCodes[] = "[Hardship]\nbegin=<H>\nend=</H>\ncolor=0000FF\n"
                      "[Hope]\nbegin=<O>\nend=</O>\ncolor=FF0000\n";

class ProjectTest : public MainWindowTest {
protected:
    ProjectPane* pane() { return form.projectPane(); }
    QTreeWidget* list() { return pane()->list(); }
    QAction* item(const QString& name) { return find<QAction>(name); }
    // Types at the end of the document as the user would.
    void type(const QString& text) {
        auto* editor = find<RichEditor>(u"rdtText"_s);
        editor->setFocus();
        editor->moveCursor(QTextCursor::End);
        QTest::keyClicks(editor, text);
    }

    bool countsArrived() {
        return waitUntil([this] { return pane()->summariesComplete(); });
    }
    // The list as shown: name and segments column, a row each.
    QStringList rows() { return rows_(); }
    QStringList rows_() {
        QStringList shown;
        for (int i = 0; i < list()->topLevelItemCount(); ++i)
            shown.append(list()->topLevelItem(i)->text(0) + u" | "_s +
                         list()->topLevelItem(i)->text(1));
        return shown;
    }
    // Enter on the document list's `row`, as the user opens one.
    void activate(int row) {
        QTreeWidgetItem* target = list()->topLevelItem(row);
        ASSERT_NE(target, nullptr);
        list()->setCurrentItem(target);
        QTest::keyClick(list(), Qt::Key_Return);
    }
    // A click on `row` of `rows`, scrolled into view first, as the user clicks a found row.
    void clickRow(QTreeWidget* rows, QTreeWidgetItem* row) {
        ASSERT_NE(row, nullptr);
        rows->scrollToItem(row);
        // The part of the row in view, once the dock is laid out: all of its height.
        const auto shown = [rows, row] {
            return rows->visualItemRect(row).intersected(rows->viewport()->rect());
        };
        ASSERT_TRUE(waitUntil([&] {
            return rows->isVisible() && !shown().isEmpty() &&
                   shown().height() == rows->visualItemRect(row).height();
        }));
        QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, shown().center());
    }
    // A project of three documents and the code list, made through the window's commands.
    void makeProject() {
        open(folder.write(u"anna.txt"_s, "I <H>lost my job</H> and <O>found another</O>\n"));
        loadCodes(folder.write(u"codes.ini"_s, kCodes));
        choice = folder.path(u"study.tessmark"_s);
        item(u"miNewProject"_s)->trigger();
        choice = folder.write(u"ben.txt"_s, "<H>rent</H>, <H>debts</H>\n");
        item(u"miAddDocuments"_s)->trigger();
        choice = folder.write(u"cleo.rtf"_s, "{\\rtf1 no codes here\\par}");
        item(u"miAddDocuments"_s)->trigger();
    }
};

TEST_F(ProjectTest, WithoutAProjectTheWindowShowsNoList) {
    EXPECT_FALSE(find<QDockWidget>(u"dckProject"_s)->isVisible());
    for (const QString& name : {u"miAddDocuments"_s, u"miRemoveFromProject"_s, u"miCloseProject"_s})
        EXPECT_FALSE(item(name)->isEnabled()) << name.toStdString();
}

TEST_F(ProjectTest, ASmallWindowGrowsToMakeRoomForTheList) {
    form.resize(420, 400);
    const int before = form.width();
    makeProject();
    const int screenWidth = form.screen()->availableGeometry().width();
    EXPECT_GT(form.width(), before);
    EXPECT_LE(form.frameGeometry().width(), screenWidth);
    // Opened again, it grows no further than the screen.
    item(u"miCloseProject"_s)->trigger();
    choice = folder.path(u"study.tessmark"_s);
    item(u"miOpenProject"_s)->trigger();
    EXPECT_LE(form.frameGeometry().width(), screenWidth);
}

// At the place it first opens at, the window grows for the list without leaving the screen.
TEST_F(ProjectTest, AWindowAtItsFirstPlaceGrowsWithinTheScreen) {
    const QRect free = form.screen()->availableGeometry();
    form.setGeometry(firstPlacement(free));
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.geometry() == firstPlacement(free); }));
    const int before = form.width();
    makeProject();
    EXPECT_GT(form.width(), before);
    EXPECT_TRUE(free.contains(form.frameGeometry()))
        << form.frameGeometry().x() << "+" << form.frameGeometry().width();
}

TEST_F(ProjectTest, ANewProjectListsItsDocumentsWithTheirSegments) {
    makeProject();
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
    EXPECT_TRUE(find<QDockWidget>(u"dckProject"_s)->isVisible());
    EXPECT_EQ(list()->accessibleName(), u"Documents"_s);
    ASSERT_TRUE(countsArrived());
    EXPECT_EQ(rows(), (QStringList{u"anna.txt | 2"_s, u"ben.txt | 2"_s, u"cleo.rtf | 0"_s}));

    // The file names the list and the documents relative to it.
    const Project written = Project::read(folder.path(u"study.tessmark"_s));
    EXPECT_EQ(written.codeListPath(), folder.path(u"codes.ini"_s));
    EXPECT_EQ(written.documentCount(), 3);
}

TEST_F(ProjectTest, OpeningADocumentAsksAboutUnsavedEditsFirst) {
    makeProject();
    ASSERT_TRUE(countsArrived());
    type(u"!"_s);
    EXPECT_TRUE(list()->topLevelItem(0)->text(0).endsWith(u'*')) << "the open document's edits";

    answers = {Answer::Closed}; // Escape: nothing is lost, nothing opened
    activate(1);
    EXPECT_EQ(questions, QStringList{u"Save the file?"_s});
    EXPECT_TRUE(rich().text().contains(u"lost my job"_s));

    answers = {Answer::No};
    activate(1);
    EXPECT_TRUE(rich().text().contains(u"debts"_s));
    EXPECT_EQ(form.panelText(2), folder.path(u"ben.txt"_s));
    EXPECT_EQ(rich().attributesAt(1).color, 0xFF0000) << "coloured with the project's list";
}

TEST_F(ProjectTest, ReopenedItLoadsItsCodeListAndShowsWhatCannotBeRead) {
    makeProject();
    ASSERT_TRUE(countsArrived());
    item(u"miCloseProject"_s)->trigger();
    EXPECT_FALSE(find<QDockWidget>(u"dckProject"_s)->isVisible());
    // Broken documents: one gone, one a picture; the rest stays usable.
    QFile::remove(folder.path(u"ben.txt"_s));
    QFile::remove(folder.path(u"cleo.rtf"_s));
    folder.write(u"cleo.rtf"_s, QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));

    TForm1 other{&prompts};
    choice = folder.path(u"study.tessmark"_s);
    other.openProjectClick();
    EXPECT_EQ(other.panelText(1), u"codes.ini"_s) << "the project's code list is loaded";
    ProjectPane* shown = other.projectPane();
    ASSERT_TRUE(waitUntil([shown] { return shown->summariesComplete(); }));
    QStringList texts;
    for (int i = 0; i < shown->list()->topLevelItemCount(); ++i)
        texts.append(shown->list()->topLevelItem(i)->text(1));
    EXPECT_EQ(texts, (QStringList{u"2"_s, u"missing"_s, u"not a text or RTF document"_s}));
    EXPECT_EQ(Project::read(folder.path(u"study.tessmark"_s)).documentCount(), 3)
        << "nothing dropped from the file";
}

TEST_F(ProjectTest, EachDocumentKeepsItsMemoInTheProject) {
    makeProject();
    ASSERT_TRUE(countsArrived());
    QPlainTextEdit* memo = pane()->memo();
    EXPECT_EQ(memo->accessibleName(), u"Document Memo"_s);
    ASSERT_TRUE(memo->isEnabled()) << "anna.txt is open and in the project";
    memo->setFocus();
    QTest::keyClicks(memo, u"Tired."_s);
    QTest::keyClick(memo, Qt::Key_Return);
    QTest::keyClicks(memo, u"Stopped early."_s);
    // Switching writes what was typed at once; the other document shows its own (none).
    activate(1);
    EXPECT_EQ(memo->toPlainText(), QString());
    EXPECT_EQ(Project::read(folder.path(u"study.tessmark"_s)).memo(0), u"Tired.\nStopped early."_s);
    QTest::keyClicks(memo, u"Ben's"_s);
    ASSERT_TRUE(waitUntil([this] {
        return Project::read(folder.path(u"study.tessmark"_s)).memo(1) == u"Ben's"_s;
    })) << "written once the typing pauses";

    // Exported as a REFI-QDA project, the open document takes its memo as last typed along,
    // the others theirs from the project.
    QTest::keyClicks(memo, u" notes"_s);
    choice = folder.path(u"ben.qdpx"_s);
    item(u"miExportProject"_s)->trigger();
    ASSERT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
    const ImportedProject exported = readProjectArchive(
        TempFolder::read(folder.path(u"ben.qdpx"_s)), u"ben.qdpx"_s, NarrowCodePage::system());
    ASSERT_EQ(exported.documents.size(), 3) << "the project's documents";
    EXPECT_EQ(exported.documents[0].memo, u"Tired.\nStopped early."_s);
    EXPECT_EQ(exported.documents[1].memo, u"Ben's notes"_s);

    // The code report prints a document's memo with its segments.
    item(u"miRetrieve"_s)->trigger();
    QListWidget* codes = form.retrievalPane()->codes();
    codes->item(0)->setCheckState(Qt::Checked); // Hardship
    choice = folder.path(u"report.htm"_s);
    find<QPushButton>(u"btnCodeReport"_s)->click();
    const QString report = QString::fromUtf8(TempFolder::read(*choice));
    EXPECT_TRUE(report.contains(u"<p class=\"memo\">Tired.\nStopped early.</p>"_s));

    // A document outside the project has no memo to write.
    open(folder.write(u"elsewhere.txt"_s, "x"));
    EXPECT_FALSE(memo->isEnabled());

    TForm1 other{&prompts};
    choice = folder.path(u"study.tessmark"_s);
    other.openProjectClick();
    other.openFromProject(folder.path(u"anna.txt"_s));
    EXPECT_EQ(other.projectPane()->memo()->toPlainText(), u"Tired.\nStopped early."_s);
}

// The project file changes beside the open window (a colleague adds an interview and a
// comment): Add Documents and a memo typed afterwards keep both.
TEST_F(ProjectTest, WhatWasAddedToTheFileOutsideSurvivesAddDocumentsAndAMemo) {
    makeProject();
    ASSERT_TRUE(countsArrived());
    const QString path = folder.path(u"study.tessmark"_s);
    QByteArray file = TempFolder::read(path);
    ASSERT_TRUE(file.contains("[Documents]\n"));
    file.replace("[Documents]\n", "[Documents]\n; dora: second round\ndocument=dora.txt\n");
    folder.write(u"study.tessmark"_s, file);
    folder.write(u"dora.txt"_s, "<O>dora</O>\n");

    choice = folder.write(u"eve.txt"_s, "eve\n");
    item(u"miAddDocuments"_s)->trigger();
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
    const auto names = [&path] {
        QStringList shown;
        for (const QString& document : Project::read(path).documentPaths())
            shown.append(QFileInfo(document).fileName());
        return shown;
    };
    EXPECT_EQ(names(), (QStringList{u"dora.txt"_s, u"anna.txt"_s, u"ben.txt"_s, u"cleo.rtf"_s,
                                    u"eve.txt"_s}));
    EXPECT_TRUE(TempFolder::read(path).contains("; dora: second round\n"));
    EXPECT_EQ(list()->topLevelItemCount(), 5) << "the list shows the file as it is now";

    // Again beside the window, then a memo typed in it.
    folder.write(u"study.tessmark"_s, TempFolder::read(path) + "; checked by Sam\n");
    QPlainTextEdit* memo = pane()->memo();
    memo->setFocus();
    QTest::keyClicks(memo, u"Tired."_s);
    ASSERT_TRUE(waitUntil([this, &path] {
        const Project read = Project::read(path);
        return read.memo(read.indexOf(folder.path(u"anna.txt"_s))) == u"Tired."_s;
    }));
    EXPECT_EQ(names().size(), 5);
    EXPECT_TRUE(TempFolder::read(path).contains("; dora: second round\n"));
    EXPECT_TRUE(TempFolder::read(path).contains("; checked by Sam\n"));

    // A file that is no project any more is left as it is, and the window says so.
    const QByteArray notes = "notes someone saved over the project\n";
    folder.write(u"study.tessmark"_s, notes);
    choice = folder.write(u"fay.txt"_s, "fay\n");
    item(u"miAddDocuments"_s)->trigger();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(u"not written"_s)) << messages[0].toStdString();
    EXPECT_EQ(TempFolder::read(path), notes);
}

TEST_F(ProjectTest, AProjectOnTheCommandLineOpensAsAProject) {
    makeProject();
    ASSERT_TRUE(countsArrived());
    TForm1 other{&prompts};
    other.openFileArgument(folder.path(u"study.tessmark"_s));
    EXPECT_EQ(other.projectPath(), folder.path(u"study.tessmark"_s));
    EXPECT_EQ(other.panelText(2), QString()) << "no document opened from it";
    other.openFileArgument(folder.path(u"ben.txt"_s));
    EXPECT_EQ(other.panelText(2), folder.path(u"ben.txt"_s)) << "a document still opens";
}

TEST_F(ProjectTest, ACodeListThatFailsLeavesTheProjectOpenAndItsFileAsItWas) {
    makeProject();
    ASSERT_TRUE(countsArrived());
    item(u"miCloseProject"_s)->trigger();
    QFile::remove(folder.path(u"codes.ini"_s));
    const QByteArray before = TempFolder::read(folder.path(u"study.tessmark"_s));
    TForm1 other{&prompts};
    choice = folder.path(u"study.tessmark"_s);
    messages.clear();
    other.findChild<QAction*>(u"miOpenProject"_s)->trigger();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(u"codes.ini"_s)) << messages[0].toStdString();
    EXPECT_EQ(other.projectPath(), folder.path(u"study.tessmark"_s));
    ProjectPane* shown = other.projectPane();
    ASSERT_TRUE(waitUntil([shown] { return shown->summariesComplete(); }));
    EXPECT_EQ(shown->list()->topLevelItemCount(), 3);
    EXPECT_EQ(TempFolder::read(folder.path(u"study.tessmark"_s)), before);
}

TEST_F(ProjectTest, AFileThatIsNoProjectChangesNothing) {
    makeProject();
    ASSERT_TRUE(countsArrived());
    const QStringList before = rows();
    choice = folder.write(u"codes-again.tessmark"_s, kCodes);
    item(u"miOpenProject"_s)->trigger();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(u"error: "_s)) << messages[0].toStdString();
    EXPECT_EQ(form.projectPath(), folder.path(u"study.tessmark"_s));
    EXPECT_EQ(rows(), before);
}

TEST_F(ProjectTest, RemovedDocumentsStayOnDiskAndRecentProjectsReopen) {
    makeProject();
    ASSERT_TRUE(countsArrived());
    list()->topLevelItem(1)->setSelected(true);
    item(u"miRemoveFromProject"_s)->trigger();
    ASSERT_TRUE(countsArrived());
    EXPECT_EQ(rows(), (QStringList{u"anna.txt | 2"_s, u"cleo.rtf | 0"_s}));
    EXPECT_TRUE(QFile::exists(folder.path(u"ben.txt"_s)));

    item(u"miCloseProject"_s)->trigger();
    // The menu lists them as it opens; a click on the first reopens it.
    QMenu* recent = find<QMenu>(u"mnuRecentProjects"_s);
    recent->popup(form.mapToGlobal(QPoint(0, 0)));
    ASSERT_TRUE(waitUntil([recent] { return recent->isVisible(); }));
    ASSERT_FALSE(recent->actions().isEmpty());
    QTest::mouseClick(recent, Qt::LeftButton, {},
                      recent->actionGeometry(recent->actions().first()).center());
    EXPECT_EQ(form.projectPath(), folder.path(u"study.tessmark"_s));
    ASSERT_TRUE(countsArrived());
    EXPECT_EQ(list()->topLevelItemCount(), 2);
}

TEST_F(ProjectTest, SavingADocumentRecountsIt) {
    makeProject();
    ASSERT_TRUE(countsArrived());
    activate(1); // ben.txt, nothing unsaved
    ASSERT_TRUE(rich().text().contains(u"debts"_s));
    view().setSelStart(rich().textLength());
    view().replaceSelection(u"<O>a way out</O>"_s);
    choice = folder.path(u"ben.txt"_s);
    filterChoice = 1;        // Unicode text
    answers = {Answer::Yes}; // replace it
    button(u"btnSaveAs"_s)->click();
    ASSERT_TRUE(countsArrived());
    EXPECT_EQ(list()->topLevelItem(1)->text(1), u"3"_s);
}

// The retrieval view, worked as a user does: tick codes, pick the condition, Retrieve.
class RetrievalTest : public ProjectTest {
protected:
    RetrievalPane* retrieval() { return form.retrievalPane(); }
    void choose(const QStringList& codes, int condition = 0, const QString& other = {}) {
        item(u"miRetrieve"_s)->trigger();
        QListWidget* list = retrieval()->codes();
        EXPECT_EQ(list->accessibleName(), u"Codes"_s);
        for (int i = 0; i < list->count(); ++i)
            list->item(i)->setCheckState(codes.contains(list->item(i)->text()) ? Qt::Checked
                                                                               : Qt::Unchecked);
        find<QComboBox>(u"cbRetrievalCondition"_s)->setCurrentIndex(condition);
        if (!other.isEmpty()) {
            auto* box = find<QComboBox>(u"cbRetrievalOther"_s);
            box->setCurrentIndex(box->findText(other));
        }
        find<QPushButton>(u"btnRetrieve"_s)->click();
        ASSERT_TRUE(waitUntil(
            [this] { return find<QLabel>(u"lblRetrievalStatus"_s)->text().contains(u" in "_s); }));
    }
    // The list as shown: document, code, line, segment.
    QStringList found() {
        QStringList shown;
        QTreeWidget* segments = retrieval()->list();
        for (int i = 0; i < segments->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* row = segments->topLevelItem(i);
            shown.append(
                QStringList{row->text(0), row->text(1), row->text(2), row->text(4)}.join(u" | "_s));
        }
        return shown;
    }
};

TEST_F(RetrievalTest, ACodeAcrossTheDocumentsAndAClickLandsOnItsSegment) {
    makeProject();
    ASSERT_TRUE(countsArrived());
    choose({u"Hardship"_s});
    EXPECT_EQ(retrieval()->list()->accessibleName(), u"Coded Segments"_s);
    EXPECT_EQ(found(), (QStringList{u"anna.txt | Hardship | 1 | lost my job"_s,
                                    u"ben.txt | Hardship | 1 | rent"_s,
                                    u"ben.txt | Hardship | 1 | debts"_s}));
    EXPECT_EQ(find<QLabel>(u"lblRetrievalStatus"_s)->text(), u"3 segments in 3 documents"_s);
    EXPECT_EQ(list()->topLevelItem(1)->text(2), u"2"_s) << "the list counts the chosen code";

    // Sorted by the segment's text, a row still leads to its own segment.
    retrieval()->list()->sortByColumn(4, Qt::AscendingOrder);
    EXPECT_EQ(found().first(), u"ben.txt | Hardship | 1 | debts"_s);
    QTreeWidgetItem* debts = retrieval()->list()->topLevelItem(0);
    clickRow(retrieval()->list(), debts);
    EXPECT_EQ(form.panelText(2), folder.path(u"ben.txt"_s));
    EXPECT_EQ(view().selText(), u"debts"_s);
}

TEST_F(RetrievalTest, TheOpenDocumentIsSearchedAsEditedAndStaysOpen) {
    makeProject();
    ASSERT_TRUE(countsArrived());
    // An unsaved coding in the open document is found, and its row leads to it as it is.
    view().setSelStart(rich().textLength());
    view().replaceSelection(u" <H>no savings</H>"_s);
    choose({u"Hardship"_s});
    ASSERT_EQ(found().value(1), u"anna.txt | Hardship | 2 | no savings"_s);
    clickRow(retrieval()->list(), retrieval()->list()->topLevelItem(1));
    EXPECT_TRUE(questions.isEmpty()) << "no question: the document is not opened again";
    EXPECT_EQ(view().selText(), u"no savings"_s);
}

// The window and the command line give the same rows: a generated corpus of crossing and
// nested codes, each query in both, and the window's CSV export byte for byte.
TEST_F(RetrievalTest, TheWindowAndTheCommandLineGiveTheSameRows) {
    std::mt19937 random(7);
    const QStringList pieces{u"<H>"_s,   u"</H>"_s,  u"<O>"_s,      u"</O>"_s,
                             u"word "_s, u"two\n"_s, u"<H>a</H>"_s, u"<O><H>in</H></O>"_s};
    QStringList documents;
    for (int d = 0; d < 4; ++d) {
        QString text;
        for (int i = 0; i < 120; ++i)
            text += pieces[int(random() % pieces.size())];
        documents.append(folder.write(u"d%1.txt"_s.arg(d), text.toUtf8()));
    }
    const QString codes = folder.write(u"codes.ini"_s, kCodes);
    open(documents[0]);
    loadCodes(codes);
    choice = folder.path(u"corpus.tessmark"_s);
    item(u"miNewProject"_s)->trigger();
    choice = documents[1];
    item(u"miAddDocuments"_s)->trigger();
    choice = documents[2];
    item(u"miAddDocuments"_s)->trigger();
    choice = documents[3];
    item(u"miAddDocuments"_s)->trigger();
    ASSERT_TRUE(countsArrived());

    const struct {
        const char* name;
        QStringList codes;
        int condition;
        QStringList cli;
    } cases[] = {
        {"any",
         {u"Hardship"_s, u"Hope"_s},
         0,
         {u"--code"_s, u"Hardship"_s, u"--code"_s, u"Hope"_s}},
        {"and", {u"Hardship"_s}, 1, {u"--code"_s, u"Hardship"_s, u"--overlapping"_s, u"Hope"_s}},
        {"not",
         {u"Hardship"_s},
         2,
         {u"--code"_s, u"Hardship"_s, u"--not-overlapping"_s, u"Hope"_s}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        choose(c.codes, c.condition, u"Hope"_s);
        QStringList window;
        for (const RetrievedRow& row : retrieval()->rows())
            window.append(u"%1,%2,%3,%4"_s.arg(row.documentName, form.tags()[row.code].Name)
                              .arg(row.line)
                              .arg(row.context.text));
        const CliRun cli = runTessmarkCli(QStringList{u"segments"_s, codes} + documents + c.cli);
        ASSERT_EQ(cli.status, 0) << cli.err.toStdString();
        // The CSV's records: fields in quotes may hold line breaks and doubled quotes.
        QList<QStringList> records{QStringList()};
        QString field;
        bool quoted = false;
        const QString csv = QString::fromUtf8(cli.out);
        for (qsizetype i = 0; i < csv.size(); ++i) {
            const QChar ch = csv[i];
            if (quoted) {
                if (ch == u'"' && i + 1 < csv.size() && csv[i + 1] == u'"')
                    field += csv[++i];
                else if (ch == u'"')
                    quoted = false;
                else
                    field += ch;
            } else if (ch == u'"') {
                quoted = true;
            } else if (ch == u',') {
                records.last().append(std::exchange(field, {}));
            } else if (ch == u'\r' && i + 1 < csv.size() && csv[i + 1] == u'\n') {
                records.last().append(std::exchange(field, {}));
                records.append(QStringList());
                ++i;
            } else {
                field += ch;
            }
        }
        records.removeLast(); // after the last line end
        ASSERT_FALSE(records.isEmpty());
        records.removeFirst(); // the header
        QStringList command;
        // document, code, abbreviation, start, end, line, depth, text
        for (const QStringList& f : records) {
            ASSERT_EQ(f.size(), 8) << f.join(u'|').toStdString();
            command.append(u"%1,%2,%3,%4"_s.arg(f[0], f[1], f[5], f[7]));
        }
        EXPECT_FALSE(window.isEmpty());
        EXPECT_EQ(window, command);

        // The window's CSV export is the command line's table.
        choice = folder.path(u"%1.csv"_s.arg(QString::fromLatin1(c.name)));
        find<QPushButton>(u"btnRetrievalCsv"_s)->click();
        EXPECT_EQ(TempFolder::read(*choice), cli.out);
    }
}

// The whole workflow with the keyboard and the mouse, as a user works it: a new project,
// three documents (one dropped from a file manager), each opened from the list with Enter,
// a coding in one, a retrieval whose row a click leads to, an AND query, the code report,
// the project report, Find in Project, and the project closed and opened again.
TEST_F(RetrievalTest, TheWholeWorkflowWithRealEvents) {
    open(folder.write(u"anna.txt"_s, "I lost my job and <O>found another</O>\n"));
    loadCodes(folder.write(u"codes.ini"_s, kCodes));
    choice = folder.path(u"study.tessmark"_s);
    item(u"miNewProject"_s)->trigger();
    choice = folder.write(u"ben.txt"_s, "<H>rent</H>, <H>debts <O>and a plan</O></H>\n");
    item(u"miAddDocuments"_s)->trigger();
    QMimeData dropped;
    dropped.setUrls({QUrl::fromLocalFile(folder.write(u"cleo.txt"_s, "<H>alone</H>\n"))});
    // What a file manager's drag delivers: the drag entering the pane, then the drop.
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &dropped, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(pane(), &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &dropped, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(pane(), &drop);
    ASSERT_TRUE(countsArrived());
    ASSERT_EQ(list()->topLevelItemCount(), 3);

    // Each document opens from the list with Enter.
    for (int row : {1, 2, 0}) {
        list()->setFocus();
        list()->setCurrentItem(list()->topLevelItem(row));
        QTest::keyClick(list()->viewport(), Qt::Key_Return);
        EXPECT_EQ(QFileInfo(form.panelText(2)).fileName(),
                  QStringList({u"anna.txt"_s, u"ben.txt"_s, u"cleo.txt"_s})[row]);
    }
    // A coding in anna.txt, with the code's button.
    view().setSelStart(rich().text().indexOf(u"lost my job"_s));
    view().setSelLength(11);
    QTest::mouseClick(qobject_cast<QToolButton*>(codeBar()->layout()->itemAt(0)->widget()),
                      Qt::LeftButton);
    ASSERT_TRUE(rich().text().contains(u"<H>lost my job</H>"_s));

    // Hardship across the three: a click on ben's second row lands on it (after the question
    // about anna's unsaved coding, answered Yes: saved).
    choose({u"Hardship"_s});
    EXPECT_EQ(found().size(), 4);
    QTreeWidget* rows = retrieval()->list();
    QTreeWidgetItem* debts = rows->topLevelItem(2);
    ASSERT_EQ(debts->text(4), u"debts and a plan"_s);
    answers = {Answer::Yes}; // save it: back to anna.txt, as it was read
    choice.reset();          // no dialog is expected
    QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, rows->visualItemRect(debts).center());
    EXPECT_EQ(questions.value(questions.size() - 1), u"Save the file?"_s);
    EXPECT_EQ(TempFolder::read(folder.path(u"anna.txt"_s)),
              QByteArray("I <H>lost my job</H> and <O>found another</O>\n"));
    EXPECT_EQ(QFileInfo(form.panelText(2)).fileName(), u"ben.txt"_s);
    EXPECT_EQ(view().selText(), u"debts <O>and a plan</O>"_s) << "the segment as the editor has it";

    choose({u"Hardship"_s}, 1, u"Hope"_s);
    EXPECT_EQ(found(), QStringList{u"ben.txt | Hardship | 1 | debts and a plan"_s});

    choice = folder.path(u"report.htm"_s);
    QTest::mouseClick(find<QPushButton>(u"btnCodeReport"_s), Qt::LeftButton);
    EXPECT_TRUE(TempFolder::read(*choice).contains("debts and a plan"));
    EXPECT_TRUE(urls.opened.contains(QUrl::fromLocalFile(*choice)));

    item(u"miProjectStatReport"_s)->trigger();
    ASSERT_TRUE(waitUntil([this] {
        return urls.opened.contains(QUrl::fromLocalFile(programDataPath(u"result.htm"_s)));
    }));

    item(u"miFindInProject"_s)->trigger();
    QTest::keyClicks(form.searchPane()->input(), u"alone"_s);
    QTest::keyClick(form.searchPane()->input(), Qt::Key_Return);
    ASSERT_TRUE(waitUntil(
        [this] { return find<QLabel>(u"lblSearchStatus"_s)->text() == u"1 place found"_s; }));

    item(u"miCloseProject"_s)->trigger();
    choice = folder.path(u"study.tessmark"_s);
    item(u"miOpenProject"_s)->trigger();
    ASSERT_TRUE(countsArrived());
    EXPECT_EQ(rows_(), (QStringList{u"anna.txt | 2"_s, u"ben.txt | 3"_s, u"cleo.txt | 1"_s}));
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
}

TEST_F(RetrievalTest, AndNotAndOrQueries) {
    open(folder.write(u"anna.txt"_s,
                      "<H>lost <O>hope</O> once</H> and <H>alone</H> <O>later</O>\n"));
    loadCodes(folder.write(u"codes.ini"_s, kCodes));
    choice = folder.path(u"study.tessmark"_s);
    item(u"miNewProject"_s)->trigger();
    ASSERT_TRUE(countsArrived());
    choose({u"Hardship"_s}, 1, u"Hope"_s);
    EXPECT_EQ(found(), QStringList{u"anna.txt | Hardship | 1 | lost hope once"_s});
    choose({u"Hardship"_s}, 2, u"Hope"_s);
    EXPECT_EQ(found(), QStringList{u"anna.txt | Hardship | 1 | alone"_s});
    choose({u"Hardship"_s, u"Hope"_s});
    EXPECT_EQ(found().size(), 4);
}

TEST_F(ProjectTest, TheProjectReportCountsEveryDocumentAndCancelWritesNone) {
    makeProject();
    ASSERT_TRUE(countsArrived());
    type(u" <H>unsaved</H>"_s); // the open document counts as the editor has it
    item(u"miProjectStatReport"_s)->trigger();
    ASSERT_TRUE(waitUntil([this] { return !urls.opened.isEmpty(); }));
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
    const QString report = programDataPath(u"result.htm"_s);
    EXPECT_EQ(urls.opened, QList<QUrl>{QUrl::fromLocalFile(report)});
    const QByteArray bytes = TempFolder::read(report);
    const QString html = QString::fromUtf16(
        reinterpret_cast<const char16_t*>(bytes.constData() + 2), (bytes.size() - 2) / 2);
    for (const QString& row : {u"lost my job (1) <br>"_s, u"rent (1) <br>"_s, u"debts (1) <br>"_s,
                               u"unsaved (1) <br>"_s, u"found another (1) <br>"_s})
        EXPECT_TRUE(html.contains(row)) << row.toStdString();

    // Cancelled at once: no report, nothing opened, once the count has ended (a report would
    // be written by then).
    QFile::remove(report);
    urls.opened.clear();
    QSignalSpy ended(&form.projects(), &ProjectController::reportFinished);
    item(u"miProjectStatReport"_s)->trigger();
    auto* progress = form.findChild<QProgressDialog*>(u"dlgProjectStatistics"_s);
    ASSERT_NE(progress, nullptr);
    progress->cancel();
    ASSERT_TRUE(waitUntil([&ended] { return !ended.isEmpty(); }));
    EXPECT_FALSE(form.projects().isCountingReport());
    EXPECT_TRUE(urls.opened.isEmpty());
    EXPECT_FALSE(QFile::exists(report));
}

// The counts the window writes take their noun in the number they need.
TEST_F(ProjectTest, OneDocumentThatCouldNotBeReadIsOneDocument) {
    makeProject();
    ASSERT_TRUE(countsArrived());
    ASSERT_TRUE(QFile::remove(folder.path(u"cleo.rtf"_s)));
    form.retrieveClick();
    RetrievalPane* retrieval = form.retrievalPane();
    retrieval->codes()->item(0)->setCheckState(Qt::Checked);
    find<QPushButton>(u"btnRetrieve"_s)->click();
    auto* status = find<QLabel>(u"lblRetrievalStatus"_s);
    ASSERT_TRUE(waitUntil([status] { return status->text().contains(u"read"_s); }));
    EXPECT_EQ(status->text(),
              u"3 segments in 3 documents (1 document could not be read: cleo.rtf)"_s);
    choice = folder.path(u"found.csv"_s);
    find<QPushButton>(u"btnRetrievalCsv"_s)->click();
    const QString note = find<QLabel>(u"StatusNote"_s)->toolTip(); // the note whole
    EXPECT_TRUE(note.endsWith(u" (1 document could not be read: cleo.rtf)"_s))
        << note.toStdString();
}

// A document with more places than are listed says so in the list, after its last listed
// place, and in the status; the documents after it are searched still.
TEST_F(ProjectTest, FindInProjectSaysWhereItsListIsCut) {
    makeProject();
    ASSERT_TRUE(countsArrived());
    QByteArray many;
    for (qsizetype i = 0; i <= kSearchLimit; ++i)
        many += "zz ";
    choice = folder.write(u"many.txt"_s, many);
    item(u"miAddDocuments"_s)->trigger();
    choice = folder.write(u"last.txt"_s, "zz\n");
    item(u"miAddDocuments"_s)->trigger();
    item(u"miFindInProject"_s)->trigger();
    SearchPane* search = form.searchPane();
    search->input()->setText(u"zz"_s);
    find<QPushButton>(u"btnFindInProject"_s)->click();
    ASSERT_TRUE(waitUntil(
        [this] { return find<QLabel>(u"lblSearchStatus"_s)->text().contains(u"found"_s); }));
    EXPECT_EQ(find<QLabel>(u"lblSearchStatus"_s)->text(),
              u"At least 10002 places found; only the first 10000 in \u201Cmany.txt\u201D are "
              u"listed"_s);
    QTreeWidget* list = search->list();
    ASSERT_EQ(list->topLevelItemCount(), kSearchLimit + 2);
    QTreeWidgetItem* note = list->topLevelItem(int(kSearchLimit));
    EXPECT_EQ(note->text(0),
              u"\u2026 only the first 10000 places in \u201Cmany.txt\u201D are listed"_s);
    EXPECT_EQ(list->topLevelItem(int(kSearchLimit) + 1)->text(0), u"last.txt"_s);
    // The note is no place to go to.
    const QString shown = form.panelText(2);
    clickRow(list, note);
    EXPECT_EQ(form.panelText(2), shown);
}

TEST_F(ProjectTest, FindInProjectListsEveryHitAndAClickOpensItsDocumentThere) {
    makeProject();
    ASSERT_TRUE(countsArrived());
    item(u"miFindInProject"_s)->trigger();
    SearchPane* search = form.searchPane();
    search->input()->setText(u"<H>[a-z]+</H>"_s);
    find<QCheckBox>(u"chkFindExpression"_s)->setChecked(true);
    find<QPushButton>(u"btnFindInProject"_s)->click();
    ASSERT_TRUE(waitUntil(
        [this] { return find<QLabel>(u"lblSearchStatus"_s)->text().contains(u"found"_s); }));
    QStringList hits;
    for (int i = 0; i < search->list()->topLevelItemCount(); ++i)
        hits.append(search->list()->topLevelItem(i)->text(0) + u" " +
                    search->list()->topLevelItem(i)->text(3));
    EXPECT_EQ(hits, (QStringList{u"ben.txt <H>rent</H>"_s, u"ben.txt <H>debts</H>"_s}));
    EXPECT_EQ(find<QLabel>(u"lblSearchStatus"_s)->text(), u"2 places found"_s);

    clickRow(search->list(), search->list()->topLevelItem(1));
    EXPECT_EQ(form.panelText(2), folder.path(u"ben.txt"_s));
    EXPECT_EQ(view().selText(), u"<H>debts</H>"_s);

    // A malformed expression is said once, in the error box.
    search->input()->setText(u"(unclosed"_s);
    find<QPushButton>(u"btnFindInProject"_s)->click();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(u"error: "_s)) << messages[0].toStdString();
    // The places of the earlier search and their count go: they are not this search's.
    EXPECT_EQ(find<QLabel>(u"lblSearchStatus"_s)->text(), QString());
    EXPECT_EQ(search->list()->topLevelItemCount(), 0);
}

} // namespace
