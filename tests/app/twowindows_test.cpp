// Two windows of the program on one document or project: the second is told at once, and a
// save never replaces what the other window saved without asking.
#include "app/diskstate.h"
#include "app/session.h"
#include "project/projectfile.h"
#include "tests/app/mainwindowfixture.h"

#include <QCoreApplication>
#include <QFile>

#include <utime.h>

using namespace Qt::StringLiterals;

namespace {

class TwoWindowsTest : public MainWindowTest {
protected:
    TwoWindowsTest() {
        form.adoptSession(takeFreeSession(dataFolder.path(QString())));
        second.adoptSession(takeFreeSession(dataFolder.path(QString())));
        second.show();
        setQuestionSink([this](const QString& question) {
            questions.append(question);
            defaults.append(questionDefault());
            return answers.isEmpty() ? Answer::Closed : answers.takeFirst();
        });
    }
    static void append(TForm1& window, const QString& text) {
        RichEditor* editor = window.findChild<RichEditor*>(u"rdtText"_s);
        editor->view().setSelStart(editor->rich().textLength());
        editor->view().replaceSelection(text);
    }

    TForm1 second{&prompts};
    QList<Answer> defaults;
};

TEST_F(TwoWindowsTest, TheSecondWindowOnADocumentOrProjectIsToldAtOnce) {
    ASSERT_TRUE(form.hasSession() && second.hasSession());
    ASSERT_NE(form.windowSlot(), second.windowSlot());
    const QString doc = folder.write(u"doc.txt"_s, "words\r\n");
    const QString other = folder.write(u"other.txt"_s, "other words\r\n");
    form.openDocument(doc);
    EXPECT_TRUE(messages.isEmpty());
    second.openDocument(doc);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(u"open in another Tessmark window"_s))
        << messages[0].toStdString();
    EXPECT_TRUE(messages[0].contains(u"process %1"_s.arg(QCoreApplication::applicationPid())));
    EXPECT_TRUE(messages[0].contains(doc));
    EXPECT_EQ(second.panelText(2), doc) << "the second window goes on with the document";

    // What the first window no longer has open is no news, nor is another document.
    messages.clear();
    form.openDocument(other);
    second.openDocument(doc);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();

    const QString projectPath = folder.path(u"study.tessmark"_s);
    Project project(projectPath);
    project.addDocuments({doc, other});
    project.write();
    form.openProject(projectPath);
    EXPECT_TRUE(messages.isEmpty());
    second.openProject(projectPath);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(
        messages[0].startsWith(u"The project \u201C%1\u201D is open in another"_s.arg(projectPath)))
        << messages[0].toStdString();

    // A window that closed holds nothing open.
    messages.clear();
    form.close();
    second.closeProjectClick();
    second.openProject(projectPath);
    second.openDocument(other);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
}

TEST_F(TwoWindowsTest, ASaveAfterTheOtherWindowSavedAsksFirst) {
    const QString doc = folder.write(u"doc.txt"_s, "words\r\n");
    form.openDocument(doc);
    second.openDocument(doc);
    messages.clear();
    append(form, u" of the first"_s);
    form.quickSaveClick();
    ASSERT_TRUE(TempFolder::read(doc).contains("of the first"));
    EXPECT_TRUE(questions.isEmpty()) << "nobody else wrote it";

    // Quick Save, and Save As naming the file: the question keeps the file by default.
    append(second, u" of the second"_s);
    second.quickSaveClick();
    ASSERT_EQ(questions.size(), 1);
    EXPECT_TRUE(questions[0].contains(u"has changed on disk since this window opened or saved"_s))
        << questions[0].toStdString();
    EXPECT_EQ(defaults, QList<Answer>({Answer::No}));
    EXPECT_TRUE(TempFolder::read(doc).contains("of the first"));
    EXPECT_TRUE(second.panelText(2).endsWith(u'*')) << "still unsaved";
    questions.clear();
    choice = doc;
    filterChoice = 2; // ANSI text, the format it has
    answers = {Answer::No};
    second.btnSaveAsClick();
    ASSERT_EQ(questions.size(), 1) << "this question instead of \"already exists\"";
    EXPECT_TRUE(questions[0].contains(u"has changed on disk"_s)) << questions[0].toStdString();
    EXPECT_TRUE(TempFolder::read(doc).contains("of the first"));
    questions.clear();
    answers = {Answer::Yes};
    second.quickSaveClick();
    EXPECT_EQ(questions.size(), 1);
    EXPECT_TRUE(TempFolder::read(doc).contains("of the second"));
    EXPECT_EQ(second.panelText(2), doc);

    // Its own save is no change to the window that wrote it; the first window's turn to ask.
    questions.clear();
    append(second, u" again"_s);
    second.quickSaveClick();
    EXPECT_TRUE(questions.isEmpty());
    append(form, u" late"_s);
    form.quickSaveClick();
    EXPECT_EQ(questions.size(), 1);
    EXPECT_FALSE(TempFolder::read(doc).contains("late"));

    // A file only touched holds nobody's work.
    questions.clear();
    const QString touched = folder.write(u"touched.txt"_s, "same bytes\r\n");
    form.openDocument(touched);
    struct utimbuf later {
        1700000000, 1700000000
    };
    ASSERT_EQ(utime(touched.toLocal8Bit().constData(), &later), 0);
    append(form, u" more"_s);
    form.quickSaveClick();
    EXPECT_TRUE(questions.isEmpty());
    EXPECT_TRUE(TempFolder::read(touched).contains("more"));
}

// What the window remembers of the document's file tells another's write from a touch.
TEST(DiskState, TellsAnotherWriteFromATouch) {
    TempFolder folder;
    const QString path = folder.write(u"doc.txt"_s, "the words");
    const auto setTime = [&path](time_t when) {
        struct utimbuf times {
            when, when
        };
        ASSERT_EQ(utime(path.toLocal8Bit().constData(), &times), 0);
    };
    const DiskState read = DiskState::of(path);
    EXPECT_FALSE(read.changedAt(path));
    setTime(1700000000);
    EXPECT_FALSE(read.changedAt(path)) << "touched, the same bytes";
    folder.write(u"doc.txt"_s, "the wordz"); // the same size
    setTime(1700000000);
    EXPECT_TRUE(read.changedAt(path)) << "other bytes of the same size";
    QFile::remove(path);
    EXPECT_FALSE(read.changedAt(path)) << "gone: writing it replaces nobody's work";

    // Written while the window was reading it: the next save asks.
    folder.write(u"doc.txt"_s, "first");
    const DiskState before = DiskState::stat(path);
    folder.write(u"doc.txt"_s, "second, longer");
    EXPECT_TRUE(DiskState::after(before, path).changedAt(path));
    EXPECT_FALSE(DiskState::after(DiskState::stat(path), path).changedAt(path));
}

} // namespace
