// What a new user met: recovered work that could be lost, saves that replaced files without a
// question, a missing code list that "loaded", a selection that did not show, no way to take
// a coding back, and the small things around them.
#include "app/splitbuttonaccess.h"
#include "tests/app/mainwindowfixture.h"
#include "text/textdecode.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolBar>

using namespace Qt::StringLiterals;

namespace {

const char kCodes[] = "[Family]\nabbr=Fam\nbegin=<FAM>\nend=</FAM>\ncolor=00A050\n"
                      "[Work]\nabbr=Work\nbegin=<WORK>\nend=</WORK>\ncolor=0000FF\n";

class NewUserTest : public MainWindowTest {
protected:
    RichEditor* editor() { return find<RichEditor>(u"rdtText"_s); }
    void ready(const QByteArray& text, const QString& name = u"doc.txt"_s) {
        open(folder.write(name, text));
        loadCodes(folder.write(u"codes.ini"_s, kCodes));
        ASSERT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
    }
    void type(const QString& text) {
        editor()->setFocus();
        editor()->moveCursor(QTextCursor::End);
        QTest::keyClicks(editor(), text);
    }
    // The context menu's items as the user sees them when it opens with the caret at `at`.
    QMenu* contextMenuAt(qsizetype at, qsizetype length = 0) {
        view().setSelStart(at);
        view().setSelLength(length);
        auto* menu = find<QMenu>(u"PopMenu"_s);
        menu->popup(QPoint(0, 0));
        return menu;
    }
    QStringList visibleItems(QMenu* menu) {
        QStringList texts;
        for (QAction* item : menu->actions())
            if (item->isVisible() && !item->isSeparator())
                texts.append(item->text());
        return texts;
    }
    // Writes a backup of an edited, coded document as the tick does; the next run then
    // finds it after a crash.
    void leaveBackup() {
        ready("original words");
        type(u" and the unsaved ones"_s);
        form.Timer1Timer();
        ASSERT_TRUE(QFile::exists(TForm1::backupPath()));
        backupText = rich().text();
    }
    QString backupText;
};

// ---- Recovered work is as safe as any modified document ----

TEST_F(NewUserTest, RecoveryBringsBackTheCodeListAndTheDocumentCanBeSaved) {
    leaveBackup();
    TForm1 next{&prompts};
    answers = {Answer::Yes};
    ASSERT_TRUE(next.offerRecovery(QDateTime()));
    EXPECT_TRUE(
        questions.value(0).startsWith(u"Recover the unsaved document \u201Cdoc.txt\u201D from "_s))
        << questions.value(0).toStdString();
    EXPECT_EQ(next.panelText(1), u"codes.ini"_s) << "the list loaded when the backup was made";
    EXPECT_EQ(next.panelText(2), folder.path(u"doc.txt"_s) + u'*');
    EXPECT_TRUE(next.findChild<RichEditor*>(u"rdtText"_s)->isEnabled());
    EXPECT_FALSE(next.workDecided()) << "a clean end now would lose the recovered work";

    // Ctrl+S does not write over the original: the backup's format is not the file's.
    form.hide();
    next.show();
    QApplication::setActiveWindow(&next);
    choice = folder.path(u"recovered"_s);
    filterChoice = 0;
    QTest::keyClick(next.findChild<RichEditor*>(u"rdtText"_s), Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(TempFolder::read(folder.path(u"recovered.rtf"_s)).startsWith("{\\rtf1"));
    EXPECT_EQ(TempFolder::read(folder.path(u"doc.txt"_s)), QByteArray("original words"));
    EXPECT_FALSE(QFile::exists(TForm1::backupPath()));
    EXPECT_TRUE(next.workDecided());
}

TEST_F(NewUserTest, RecoveredDocumentWithoutItsCodeListStillAsksAndSaves) {
    leaveBackup();
    QFile::remove(folder.path(u"codes.ini"_s));
    TForm1 next{&prompts};
    next.show();
    answers = {Answer::Yes};
    ASSERT_TRUE(next.offerRecovery(QDateTime()));
    ASSERT_EQ(messages.size(), 1) << "the missing list is named";
    EXPECT_TRUE(messages[0].contains(folder.path(u"codes.ini"_s))) << messages[0].toStdString();
    EXPECT_EQ(next.findChild<RichEditor*>(u"rdtText"_s)->rich().text(), backupText);
    EXPECT_TRUE(next.findChild<QToolButton*>(u"btnSaveAs"_s)->isEnabled());

    // Closing asks; Escape keeps the window and the work.
    questions.clear();
    answers = {Answer::Closed};
    EXPECT_FALSE(next.close());
    EXPECT_EQ(questions, QStringList({u"Save the file?"_s}));
    // Open asks before it replaces the recovered text.
    answers = {Answer::Closed};
    choice = folder.write(u"other.txt"_s, "other");
    next.findChild<QToolButton*>(u"btnOpen"_s)->click();
    EXPECT_EQ(questions.size(), 2);
    EXPECT_EQ(next.findChild<RichEditor*>(u"rdtText"_s)->rich().text(), backupText);
    // "No" at the close prompt is a decision: the run may end cleanly.
    answers = {Answer::No};
    EXPECT_TRUE(next.close());
    EXPECT_TRUE(next.workDecided());
}

// ---- Saving never replaces a file without asking ----

struct OverwriteRow {
    std::string name;
    const char* typed;    // the name given in the dialog
    const char* existing; // the file already there, which the save would replace
    Answer answer;
    bool replaced;
};

class OverwriteTest : public NewUserTest, public testing::WithParamInterface<OverwriteRow> {};

TEST_P(OverwriteTest, AsksBeforeReplacingAnExistingFile) {
    const OverwriteRow& row = GetParam();
    ready("Köln words");
    const QString existing = folder.write(QString::fromUtf8(row.existing), "keep me");
    answers = {row.answer};
    choice = folder.path(QString::fromUtf8(row.typed));
    filterChoice = 1; // Unicode text
    button(u"btnSaveAs"_s)->click();
    ASSERT_EQ(questions.size(), 1);
    EXPECT_TRUE(questions[0].contains(existing)) << questions[0].toStdString();
    EXPECT_EQ(TempFolder::read(existing) != "keep me", row.replaced);
    EXPECT_EQ(form.panelText(0), row.replaced ? u"Saved"_s : u"Doc"_s);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, OverwriteTest,
    testing::Values(OverwriteRow{"yesReplaces", "doc.txt", "doc.txt", Answer::Yes, true},
                    OverwriteRow{"noKeeps", "doc.txt", "doc.txt", Answer::No, false},
                    OverwriteRow{"escapeKeeps", "doc.txt", "doc.txt", Answer::Closed, false},
                    // The dialog saw "notes", which does not exist; ".txt" is added after it.
                    OverwriteRow{"addedExtension", "notes", "notes.txt", Answer::No, false}),
    CaseName());

TEST_F(NewUserTest, SaveDialogItselfLeavesTheQuestionToTheWindow) {
    ready("words");
    choice = folder.path(u"new"_s);
    filterChoice = 0;
    bool confirms = true;
    prompts.fileDialog = [&](QFileDialog& dialog) {
        confirms = !dialog.testOption(QFileDialog::DontConfirmOverwrite);
        dialog.selectFile(*choice);
        return true;
    };
    button(u"btnSaveAs"_s)->click();
    EXPECT_FALSE(confirms) << "two questions for one save";
    EXPECT_TRUE(questions.isEmpty()) << "nothing to replace, nothing to ask";
}

struct QuickSaveRow {
    std::string name;
    const char* file;
    QByteArray bytes;   // as opened
    QByteArray written; // after typing "!" at the end and Ctrl+S
};

class QuickSaveTest : public NewUserTest, public testing::WithParamInterface<QuickSaveRow> {};

TEST_P(QuickSaveTest, WritesTheOpenFileInItsOwnFormat) {
    const QuickSaveRow& row = GetParam();
    ready(row.bytes, QString::fromUtf8(row.file));
    type(u"!"_s);
    dialogFilters.clear();
    QTest::keyClick(&form, Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(dialogFilters.isEmpty()) << "no dialog for a file of known format";
    EXPECT_TRUE(questions.isEmpty());
    const QByteArray written = TempFolder::read(folder.path(QString::fromUtf8(row.file)));
    if (row.written.startsWith("{\\rtf")) {
        EXPECT_TRUE(written.startsWith("{\\rtf1")) << written.left(40).toStdString();
    } else {
        EXPECT_EQ(written, row.written);
    }
    EXPECT_EQ(panels(),
              QStringList({u"Saved"_s, u"codes.ini"_s, folder.path(QString::fromUtf8(row.file))}));
}

INSTANTIATE_TEST_SUITE_P(
    Formats, QuickSaveTest,
    testing::Values(QuickSaveRow{"unicode", "a.txt", encodeUtf16LeWithSignature(u"Köln\r\n"_s),
                                 encodeUtf16LeWithSignature(u"Köln\r\n!\r\n"_s)},
                    QuickSaveRow{"ansi", "b.txt", "plain", "plain\r\n!\r\n"},
                    QuickSaveRow{"utf8", "c.txt", "K\xC3\xB6ln", "K\xC3\xB6ln\r\n!\r\n"},
                    QuickSaveRow{"utf8Signed", "d.txt", "\xEF\xBB\xBFK\xC3\xB6ln",
                                 "\xEF\xBB\xBFK\xC3\xB6ln\r\n!\r\n"},
                    QuickSaveRow{"rtf", "e.rtf", "{\\rtf1\\ansi plain}", "{\\rtf"}),
    CaseName());

TEST_F(NewUserTest, QuickSaveWithoutAFileAsksWhereAndThenKeepsToIt) {
    ready("words");
    type(u" more"_s);
    // The Save menu's Quick Save, as Ctrl+S: a document opened as text has its file.
    button(u"btnSaveAs"_s)->menu(); // the menu exists beside the click
    EXPECT_EQ(find<QAction>(u"miQuickSave"_s)->shortcut(), QKeySequence(QKeySequence::Save));

    TForm1 fresh{&prompts}; // a document typed into a new window has no file yet
    fresh.show();
    fresh.findChild<RichEditor*>(u"rdtText"_s)->rich().setText(u"typed"_s);
    choice = folder.path(u"typed"_s);
    filterChoice = 0;
    fresh.quickSaveClick();
    EXPECT_TRUE(TempFolder::read(folder.path(u"typed.rtf"_s)).startsWith("{\\rtf1"));
    EXPECT_EQ(fresh.panelText(2), folder.path(u"typed.rtf"_s));
}

// ---- A code list that is not there is an error ----

TEST_F(NewUserTest, MissingCodeListIsAnErrorAndChangesNothing) {
    open(folder.write(u"doc.txt"_s, "text"));
    loadCodes(folder.path(u"doc.ini"_s)); // the transcript's name, offered by the dialog
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(u"error: Cannot open file"_s)) << messages[0].toStdString();
    EXPECT_TRUE(messages[0].contains(u"doc.ini"_s));
    EXPECT_EQ(form.panelText(1), QString());
    EXPECT_FALSE(editor()->isEnabled());
    for (const char16_t* name : {u"btnAutoTag", u"btnSaveAs", u"btnStat", u"btnSearch"})
        EXPECT_FALSE(button(QString::fromUtf16(name))->isEnabled())
            << QString::fromUtf16(name).toStdString();
    EXPECT_FALSE(find<QWidget>(u"plTag"_s)->isVisible());

    // With a list loaded, a missing one leaves that list in use.
    loadCodes(folder.write(u"codes.ini"_s, kCodes));
    loadCodes(folder.path(QString()));
    EXPECT_EQ(messages.size(), 2) << "a folder is no code list";
    EXPECT_EQ(form.panelText(1), u"codes.ini"_s);
    EXPECT_EQ(form.tags().size(), 2);
}

// ---- The selection shows while another window has the focus ----

TEST_F(NewUserTest, SelectionShowsWithoutTheFocus) {
    ready("find me here");
    form.showNormal();
    form.resize(600, 500);
    button(u"btnSearch"_s)->click(); // the find dialog takes the focus
    auto* dialog = find<QDialog>(u"FindDialog1"_s);
    dialog->activateWindow();
    view().setSelStart(0);
    view().setSelLength(7);
    QApplication::processEvents();
    ASSERT_FALSE(editor()->hasFocus());
    const QColor highlight = editor()->palette().color(QPalette::Active, QPalette::Highlight);
    const QImage shown = editor()->viewport()->grab().toImage();
    qsizetype selected = 0;
    for (int y = 0; y < 40 && y < shown.height(); ++y)
        for (int x = 0; x < 200 && x < shown.width(); ++x)
            selected += shown.pixelColor(x, y) == highlight;
    EXPECT_GT(selected, 100) << "no highlight colour where the selection is";
    dialog->close();
}

// ---- Remove Coding ----

TEST_F(NewUserTest, RemoveCodingTakesOutTheInnermostSegmentAsOneUndoStep) {
    ready("my mother worked");
    // Family around "mother worked", Work inside it around "worked".
    view().setSelStart(3);
    view().setSelLength(13);
    codeBar()->findChildren<QToolButton*>()[0]->click(); // Family
    const qsizetype worked = rich().text().indexOf(u"worked"_s);
    view().setSelStart(worked);
    view().setSelLength(6);
    codeBar()->findChildren<QToolButton*>()[1]->click(); // Work
    const QString coded = rich().text();
    ASSERT_EQ(coded, u"my <FAM>mother <WORK>worked</WORK></FAM>\r\n"_s);

    // Outside every segment: no item. Inside Family only: one item naming it.
    QMenu* menu = contextMenuAt(1);
    EXPECT_FALSE(visibleItems(menu).join(u'|').contains(u"Remove Coding"_s));
    menu->hide();
    menu = contextMenuAt(coded.indexOf(u"mother"_s) + 2);
    EXPECT_TRUE(visibleItems(menu).contains(u"Remove Coding (Family)"_s));
    menu->hide();

    // Inside both: the user picks the code; innermost first.
    menu = contextMenuAt(coded.indexOf(u"worked"_s) + 2);
    auto* choices = find<QMenu>(u"mnuRemoveCoding"_s);
    ASSERT_TRUE(choices->menuAction()->isVisible());
    QStringList names;
    for (QAction* item : choices->actions())
        names.append(item->text());
    EXPECT_EQ(names, QStringList({u"Work"_s, u"Family"_s}));
    menu->hide();
    find<QAction>(u"miRemoveCoding0"_s)->trigger(); // Family, the outer one
    EXPECT_EQ(rich().text(), u"my mother <WORK>worked</WORK>\r\n"_s);
    // Family's colour is gone from "mother"; Work keeps its own.
    EXPECT_EQ(rich().attributesAt(rich().text().indexOf(u"mother"_s)).color, 0);
    EXPECT_EQ(rich().attributesAt(rich().text().indexOf(u"worked"_s)).color, form.tags()[1].Color);
    EXPECT_TRUE(form.panelText(2).endsWith(u'*'));

    find<QAction>(u"miUndo"_s)->trigger();
    EXPECT_EQ(rich().text(), coded) << "one step brings both tags back";
    EXPECT_EQ(rich().attributesAt(coded.indexOf(u"mother"_s)).color, form.tags()[0].Color);
}

// ---- Clipboard items, Ctrl+O ----

TEST_F(NewUserTest, ClipboardItemsStandBeforeUndoAndWork) {
    ready("cut this");
    QMenu* menu = contextMenuAt(0, 3);
    const QStringList items = visibleItems(menu);
    const qsizetype cut = items.indexOf(u"Cut"_s);
    ASSERT_GE(cut, 0) << items.join(u'|').toStdString();
    EXPECT_EQ(items.mid(cut, 6), QStringList({u"Cut"_s, u"Copy"_s, u"Paste"_s, u"Select All"_s,
                                              u"Undo"_s, u"Redo"_s}));
    EXPECT_EQ(find<QAction>(u"miCopy"_s)->shortcut(), QKeySequence(QKeySequence::Copy));
    menu->hide();
    find<QAction>(u"miCut"_s)->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), u"cut"_s);
    EXPECT_EQ(rich().text(), u" this\r\n"_s);
    contextMenuAt(rich().textLength())->hide(); // Paste is enabled as the menu opens
    find<QAction>(u"miPaste"_s)->trigger();
    EXPECT_EQ(rich().text(), u" this\r\ncut"_s);
    find<QAction>(u"miUndo"_s)->trigger();
    find<QAction>(u"miUndo"_s)->trigger();
    EXPECT_EQ(rich().text(), u"cut this\r\n"_s) << "cut is a step of its own";
    find<QAction>(u"miSelectAll"_s)->trigger();
    EXPECT_EQ(view().selLength(), rich().textLength());

    EXPECT_EQ(button(u"btnOpen"_s)->shortcut(), QKeySequence(QKeySequence::Open));
}

// ---- The toolbar as assistive technology and the eye see it ----

TEST_F(NewUserTest, SplitButtonsOfferTheirOwnCommandOnce) {
    ready("words");
    for (const char16_t* name : {u"btnLoadTag", u"btnStat", u"btnSaveAs"}) {
        QAccessibleInterface* access =
            QAccessible::queryAccessibleInterface(button(QString::fromUtf16(name)));
        ASSERT_NE(access, nullptr);
        ASSERT_NE(access->actionInterface(), nullptr);
        EXPECT_EQ(access->actionInterface()->actionNames(),
                  QStringList({QAccessibleActionInterface::pressAction(),
                               QAccessibleActionInterface::showMenuAction()}))
            << QString::fromUtf16(name).toStdString();
        EXPECT_EQ(access->text(QAccessible::Name), button(QString::fromUtf16(name))->text());
    }
    dialogFilters.clear();
    choice.reset();
    QAccessible::queryAccessibleInterface(button(u"btnLoadTag"_s))
        ->actionInterface()
        ->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(dialogFilters, QStringList({u"Tagset File(*.ini)"_s}))
        << "Press runs Code List itself";
}

TEST_F(NewUserTest, AllSevenCaptionsShareOneSize) {
    auto* bar = find<QToolBar>(u"tbrMenu"_s);
    QList<int> sizes;
    for (QToolButton* b : bar->findChildren<QToolButton*>(QString(), Qt::FindDirectChildrenOnly))
        if (b->objectName() != u"qt_toolbar_ext_button")
            sizes.append(b->font().pixelSize());
    ASSERT_EQ(sizes.size(), 7);
    EXPECT_EQ(sizes.count(sizes[0]), 7) << "caption sizes differ";
}

// The lowest row of `button` as shown that holds ink of its caption (dark pixels), from the
// top of the button.
int lowestInkRow(QToolButton* button) {
    const QImage shown = button->grab().toImage();
    for (int y = shown.height() - 1; y >= 0; --y)
        for (int x = 0; x < shown.width(); ++x)
            if (qGray(shown.pixel(x, y)) < 100)
                return y;
    return -1;
}

TEST_F(NewUserTest, DescendersOfCaptionsShowWhole) {
    form.showNormal();
    QApplication::processEvents();
    // "Open File" has a descender, "About" none: cut at the edge, both end on one row.
    const int withDescender = lowestInkRow(button(u"btnOpen"_s));
    const int without = lowestInkRow(button(u"btnAbout"_s));
    EXPECT_GT(withDescender, without + 1) << "the \"p\" of \"Open File\" is cut";
    EXPECT_LT(withDescender, button(u"btnOpen"_s)->height() - 1);
}

TEST_F(NewUserTest, AboutClosesByItsButton) {
    button(u"btnAbout"_s)->click();
    auto* about = find<QDialog>(u"frmAbout"_s);
    auto* close = about->findChild<QPushButton*>(u"btnClose"_s);
    ASSERT_NE(close, nullptr);
    EXPECT_TRUE(about->rect().contains(close->geometry()));
    close->click();
    EXPECT_FALSE(about->isVisible());
}

TEST_F(NewUserTest, StatisticsAndExportsSayWhereTheyWrote) {
    ready("words");
    button(u"btnStat"_s)->click();
    auto* note = find<QLabel>(u"StatusNote"_s);
    EXPECT_TRUE(note->toolTip().contains(programDataPath(u"result.htm"_s)))
        << note->toolTip().toStdString();
    EXPECT_TRUE(note->text().startsWith(u"Report written to"_s)) << note->text().toStdString();
    EXPECT_TRUE(note->text().endsWith(u"result.htm"_s)) << note->text().toStdString();
    EXPECT_TRUE(note->isVisible());
    choice = folder.path(u"segments.csv"_s);
    find<QAction>(u"miExportSegments"_s)->trigger();
    EXPECT_TRUE(note->toolTip().contains(folder.path(u"segments.csv"_s)))
        << note->toolTip().toStdString();
    EXPECT_EQ(panels(), QStringList({u"Doc"_s, u"codes.ini"_s, folder.path(u"doc.txt"_s)}))
        << "the three panels stay as they are";
}

} // namespace
