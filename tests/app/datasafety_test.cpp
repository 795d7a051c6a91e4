// The window never drops the user's edits without asking, says when a save fails, and shows
// its whole toolbar at the default size.
#include "app/messagebox.h"
#include "tests/app/mainwindowfixture.h"
#include "text/textdecode.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QStyle>
#include <QTest>
#include <QTimer>
#include <QToolBar>

using namespace Qt::StringLiterals;

namespace {

const char kCodes[] = "[Opinion]\nabbr=Opin\nbegin=<OP>\nend=</OP>\ncolor=0000FF\n";

class DataSafetyTest : public MainWindowTest {
protected:
    void ready(const QString& name = u"doc.txt"_s, const QByteArray& text = "I think") {
        open(folder.write(name, text));
        loadCodes(folder.write(u"codes.ini"_s, kCodes));
        ASSERT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
    }
    // Types at the end of the document as the user would.
    void type(const QString& text) {
        auto* editor = find<RichEditor>(u"rdtText"_s);
        editor->setFocus();
        editor->moveCursor(QTextCursor::End);
        QTest::keyClicks(editor, text);
    }
    bool asksOnClose() {
        questions.clear();
        answers = {Answer::Closed};
        if (form.close())
            form.show();
        return !questions.isEmpty();
    }
};

TEST_F(DataSafetyTest, StarInAFileNameIsNoModifiedMark) {
    ready(u"a*b.txt"_s);
    const QString path = folder.path(u"a*b.txt"_s);
    EXPECT_EQ(panels(), QStringList({u"Doc"_s, u"codes.ini"_s, path}));
    EXPECT_FALSE(asksOnClose());
    type(u"x"_s);
    EXPECT_EQ(form.panelText(2), path + u'*');
    EXPECT_TRUE(asksOnClose());
}

TEST_F(DataSafetyTest, CodeListRemovesOnlyTheStarItsColouringAdded) {
    ready();
    EXPECT_FALSE(form.panelText(2).endsWith(u'*')); // the colouring's own change
    type(u" more"_s);
    loadCodes(folder.path(u"codes.ini"_s));
    EXPECT_TRUE(form.panelText(2).endsWith(u'*')) << "the user's edit is still unsaved";
    EXPECT_TRUE(asksOnClose());
}

TEST_F(DataSafetyTest, FailedFirstCodeListStillGuardsTheEdits) {
    open(folder.write(u"doc.txt"_s, "text"));
    loadCodes(folder.write(u"bad.ini"_s, "[A]\ncolor=XYZ\n"));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(form.panelText(1), QString());
    type(u" typed"_s);
    EXPECT_TRUE(asksOnClose());
}

struct OpenPromptRow {
    std::string name;
    Answer answer;
    bool writeFails; // with Yes: the document's own file cannot be written
    bool opens;      // the other document replaces the edited one
    bool saved;      // the edited document was written back to its file
};

class OpenPromptTest : public DataSafetyTest, public testing::WithParamInterface<OpenPromptRow> {};

TEST_P(OpenPromptTest, ModifiedDocumentIsSavedDiscardedOrKept) {
    const OpenPromptRow& row = GetParam();
    ready();
    type(u" edited"_s);
    const QString own = folder.path(u"doc.txt"_s);
    if (row.writeFails) {
        QFile::remove(own);
        QDir().mkdir(own); // a folder in its place cannot be replaced
    }
    const QString other = folder.write(u"other.txt"_s, "other document");
    answers = {row.answer};
    // Yes saves where the document came from: the only dialog is the Open command's own.
    QStringList dialogs;
    prompts.fileDialog = [&](QFileDialog& dialog) {
        dialogs.append(dialog.acceptMode() == QFileDialog::AcceptSave ? u"save"_s : u"open"_s);
        dialog.selectFile(other);
        return true;
    };
    button(u"btnOpen"_s)->click();
    EXPECT_EQ(questions, QStringList({u"Save the file?"_s}));
    EXPECT_EQ(dialogs, row.opens ? QStringList{u"open"_s} : QStringList());
    EXPECT_EQ(rich().text().startsWith(u"other document"_s), row.opens);
    EXPECT_EQ(!row.writeFails && TempFolder::read(own) == "I think\r\n edited\r\n", row.saved);
    EXPECT_FALSE(QFile::exists(folder.path(u"doc.rtf"_s))) << "nothing saved beside it";
    if (!row.opens) {
        EXPECT_EQ(rich().text(), u"I think\r\n edited"_s);
        EXPECT_TRUE(form.panelText(2).endsWith(u'*'));
    } else {
        EXPECT_EQ(form.panelText(2), other);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Answers, OpenPromptTest,
    testing::Values(OpenPromptRow{"yesWritesItsOwnFile", Answer::Yes, false, true, true},
                    OpenPromptRow{"yesButTheWriteFails", Answer::Yes, true, false, false},
                    OpenPromptRow{"no", Answer::No, false, true, false},
                    OpenPromptRow{"escape", Answer::Closed, false, false, false}),
    CaseName());

TEST_F(DataSafetyTest, UnmodifiedDocumentOpensWithoutAQuestion) {
    ready();
    open(folder.write(u"other.txt"_s, "other"));
    EXPECT_TRUE(questions.isEmpty());
    EXPECT_EQ(rich().text(), u"other\r\n"_s);
}

// The real box: Escape must not discard the work, Enter takes the default Yes.
TEST(QuestionBox, EscapeClosesEnterAnswersYes) {
    installMessageBoxes();
    const auto answerWith = [](Qt::Key key) {
        QTimer::singleShot(0, [key] {
            QWidget* box = QApplication::activeModalWidget();
            ASSERT_NE(box, nullptr);
            QTest::keyClick(box, key);
        });
        return askQuestion(u"Save the file?"_s);
    };
    EXPECT_EQ(answerWith(Qt::Key_Escape), Answer::Closed);
    EXPECT_EQ(answerWith(Qt::Key_Return), Answer::Yes);
    // A question whose Yes replaces work has No for its default.
    QTimer::singleShot(0,
                       [] { QTest::keyClick(QApplication::activeModalWidget(), Qt::Key_Return); });
    EXPECT_EQ(askQuestion(u"Replace it?"_s, Answer::No), Answer::No);
    EXPECT_EQ(answerWith(Qt::Key_Return), Answer::Yes)
        << "the next question's default is Yes again";
    setMessageSink({});
    setQuestionSink({});
}

TEST_F(DataSafetyTest, FailedSaveSaysWhyAndChangesNothing) {
    ready();
    type(u"!"_s);
    const QStringList before = panels();
    const QString target = folder.write(u"blocker"_s, "x") + u"/doc"_s;
    choice = target;
    filterChoice = 0;
    button(u"btnSaveAs"_s)->click();
    EXPECT_EQ(panels(), before);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(u"error: Cannot "_s)) << messages[0].toStdString();
    EXPECT_TRUE(messages[0].contains(QDir::toNativeSeparators(target + u".rtf"_s)))
        << messages[0].toStdString();
}

TEST_F(DataSafetyTest, SaveDialogKeepsTheChosenFormatAndName) {
    ready();
    choice = folder.path(u"notes.txt"_s);
    filterChoice = 1; // Unicode text
    button(u"btnSaveAs"_s)->click();
    type(u"!"_s);
    filterChoice.reset(); // the user only confirms the dialog as it opens
    QString offeredName;
    prompts.fileDialog = [&](QFileDialog& dialog) {
        offeredName = QFileInfo(dialog.selectedFiles().value(0)).fileName();
        dialog.selectFile(*choice);
        return true;
    };
    answers = {Answer::Yes}; // replacing the file saved a moment ago
    button(u"btnSaveAs"_s)->click();
    EXPECT_EQ(questions.size(), 1);
    EXPECT_EQ(offeredName, u"notes.txt"_s);
    EXPECT_FALSE(QFile::exists(folder.path(u"notes.txt.rtf"_s)));
    EXPECT_EQ(TempFolder::read(folder.path(u"notes.txt"_s)),
              encodeUtf16LeWithSignature(u"I think\r\n!\r\n"_s));
}

TEST_F(DataSafetyTest, FailedBackupTickClaimsNoBackup) {
    ready();
    type(u"!"_s);
    EXPECT_EQ(form.panelText(0), u"Unsaved"_s);
    // A data folder below a file cannot be made, even by root.
    setProgramDataFolder(folder.write(u"file"_s, "x") + u"/data"_s);
    form.Timer1Timer();
    EXPECT_EQ(form.panelText(0), u"Unsaved"_s);
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(DataSafetyTest, AllSevenCommandsShowWholeAtTheDefaultSize) {
    form.showNormal();
    form.resize(494, 497);
    QApplication::processEvents();
    auto* bar = find<QToolBar>(u"tbrMenu"_s);
    for (QToolButton* b : bar->findChildren<QToolButton*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (b->objectName() == u"qt_toolbar_ext_button") {
            EXPECT_FALSE(b->isVisible()) << "commands went behind the overflow arrow";
            continue;
        }
        EXPECT_TRUE(b->isVisible()) << b->text().toStdString();
        EXPECT_TRUE(bar->rect().contains(b->geometry())) << b->text().toStdString();
        const int arrow = b->popupMode() == QToolButton::MenuButtonPopup
                              ? b->style()->pixelMetric(QStyle::PM_MenuButtonIndicator, nullptr, b)
                              : 0;
        EXPECT_LE(b->fontMetrics().horizontalAdvance(b->text()), b->width() - 4 - arrow)
            << b->text().toStdString() << " is cut";
    }
}

TEST_F(DataSafetyTest, FindDialogOpensOverTheWindowWithItsMnemonic) {
    ready();
    form.showNormal();
    form.move(300, 200);
    QApplication::processEvents();
    button(u"btnSearch"_s)->click();
    auto* dialog = find<QDialog>(u"FindDialog1"_s);
    auto* editor = find<RichEditor>(u"rdtText"_s);
    EXPECT_EQ(dialog->pos(),
              form.mapToGlobal(editor->mapTo(&form, QPoint(0, 0))) + QPoint(100, 100));
    EXPECT_EQ(find<QLabel>(u"findLabel"_s)->buddy(), find<QLineEdit>(u"findText"_s));
    dialog->close();
}

} // namespace
