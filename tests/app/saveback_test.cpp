// Saving a document where it came from: "Save the file?" and Quick Save write the document's
// own file as it was (its format and line ends), a Word file's coding goes to the RTF copy that
// then stands in the project in its place, and a recovered document is offered its format.
#include "app/project/projectpane.h"
#include "project/projectfile.h"
#include "tests/app/mainwindowfixture.h"
#include "tests/officedoc/officedocxml.h"
#include "text/textfile.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QTest>
#include <QTreeWidget>

using namespace Qt::StringLiterals;

namespace {

const char kCodes[] = "[Hardship]\nbegin=<H>\nend=</H>\ncolor=0000FF\n";

class SaveBackTest : public MainWindowTest {
protected:
    void type(const QString& text) {
        auto* editor = find<RichEditor>(u"rdtText"_s);
        editor->setFocus();
        editor->moveCursor(QTextCursor::End);
        QTest::keyClicks(editor, text);
    }
    void pressCtrlS(TForm1& window) {
        QApplication::setActiveWindow(&window);
        QTest::keyClick(window.findChild<RichEditor*>(u"rdtText"_s), Qt::Key_S,
                        Qt::ControlModifier);
    }
    // Opens the document at `row` of the project's list with Enter, as the user does.
    void openRow(int row) {
        QTreeWidget* list = form.projectPane()->list();
        list->setFocus();
        list->setCurrentItem(list->topLevelItem(row));
        QTest::keyClick(list->viewport(), Qt::Key_Return);
    }
    QStringList listed() {
        QStringList names;
        QTreeWidget* list = form.projectPane()->list();
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            names.append(list->topLevelItem(i)->text(0));
        return names;
    }
    QString note() { return find<QLabel>(u"StatusNote"_s)->toolTip(); }
};

// A file kept in version control: Quick Save changes only the line that was typed in.
TEST_F(SaveBackTest, QuickSaveKeepsTheLineEndsOfTheFile) {
    const QString path = folder.write(u"doc.txt"_s, "K\xC3\xB6ln\nzwei\n");
    open(path);
    loadCodes(folder.write(u"codes.ini"_s, kCodes));
    type(u"!"_s);
    pressCtrlS(form);
    EXPECT_EQ(TempFolder::read(path), QByteArray("K\xC3\xB6ln\nzwei\n!\n"));
    EXPECT_EQ(form.panelText(0), u"Saved"_s);
}

// Switching documents in a project with Yes: the Word document's coding goes to the RTF copy
// beside it, which the project then lists in its place; what changed in the project file
// meanwhile stays.
TEST_F(SaveBackTest, YesOnAWordDocumentPutsItsCopyInTheProject) {
    using officexml::docx;
    const QByteArray word = docx("<w:p><w:r><w:t>I lost my job</w:t></w:r></w:p>");
    folder.write(u"anna.docx"_s, word);
    folder.write(u"ben.txt"_s, "<H>rent</H>\r\n");
    folder.write(u"codes.ini"_s, kCodes);
    const QString projectPath =
        folder.write(u"study.tessmark"_s, "[Project]\ncodelist=codes.ini\n[Documents]\n"
                                          "document=anna.docx\ndocument=ben.txt\n"
                                          "[Memo]\ndocument=anna.docx\ntext=Tired.\n");
    choice = projectPath;
    find<QAction>(u"miOpenProject"_s)->trigger();
    ASSERT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
    openRow(0);
    ASSERT_EQ(form.panelText(2), folder.path(u"anna.docx"_s) + u'*');
    type(u" <H>today</H>"_s);
    // A colleague's line added to the project file meanwhile.
    writeFileAtomically(projectPath,
                        QByteArray(TempFolder::read(projectPath) + "; checked by Ben\n"));

    answers = {Answer::Yes};
    choice.reset(); // no dialog is expected
    openRow(1);
    EXPECT_EQ(questions, QStringList{u"Save the file?"_s});
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
    EXPECT_EQ(form.panelText(2), folder.path(u"ben.txt"_s));
    EXPECT_EQ(TempFolder::read(folder.path(u"anna.docx"_s)), word) << "never written";
    EXPECT_TRUE(TempFolder::read(folder.path(u"anna.rtf"_s)).contains("today"));

    const Project project = Project::read(projectPath);
    EXPECT_EQ(project.documentPaths(),
              (QStringList{folder.path(u"anna.rtf"_s), folder.path(u"ben.txt"_s)}));
    EXPECT_EQ(project.memo(0), u"Tired."_s) << "the memo goes with the document";
    const QByteArray file = TempFolder::read(projectPath);
    EXPECT_TRUE(file.contains("; checked by Ben")) << file.constData();
    EXPECT_FALSE(file.contains("anna.docx")) << file.constData();
    EXPECT_EQ(listed(), (QStringList{u"anna.rtf"_s, u"ben.txt"_s}));
    EXPECT_TRUE(note().contains(u"anna.rtf"_s) && note().contains(u"anna.docx"_s))
        << note().toStdString();
}

// After a crash the backup is RTF, but the document was UTF-8 text with LF line ends: the
// save dialog offers that, under its own name, and the lines keep their ends.
TEST_F(SaveBackTest, RecoveredDocumentIsOfferedTheFormatItHad) {
    const QString path = folder.write(u"doc.txt"_s, "\xEF\xBB\xBFK\xC3\xB6ln\nzwei\n");
    open(path);
    loadCodes(folder.write(u"codes.ini"_s, kCodes));
    type(u"!"_s);
    form.Timer1Timer(); // the backup tick
    ASSERT_TRUE(QFile::exists(TForm1::backupPath()));

    TForm1 next{&prompts}; // the run after the crash
    answers = {Answer::Yes};
    ASSERT_TRUE(next.offerRecovery(QDateTime()));
    form.hide();
    next.show();
    QString offeredFilter;
    QString offeredName;
    prompts.fileDialog = [&](QFileDialog& dialog) {
        offeredFilter = dialog.selectedNameFilter();
        offeredName = QFileInfo(dialog.selectedFiles().value(0)).fileName();
        dialog.selectFile(path);
        return true;
    };
    answers = {Answer::Yes}; // replace the file
    pressCtrlS(next);
    EXPECT_EQ(offeredFilter, u"UTF-8 Text Format (*.txt)"_s);
    EXPECT_EQ(offeredName, u"doc.txt"_s);
    EXPECT_EQ(TempFolder::read(path), QByteArray("\xEF\xBB\xBFK\xC3\xB6ln\nzwei\n!\n"));
    EXPECT_EQ(next.panelText(0), u"Saved"_s);
}

} // namespace
