#include "tests/app/mainwindowfixture.h"
#include "text/codepage.h"
#include "text/programfiles.h"
#include "text/textdecode.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

const char kCodes[] = "[Opinion]\nabbr=Opin\nbegin=<OP>\nend=</OP>\ncolor=0000FF\n"
                      "regExpr=\\bthink\\b\n"
                      "[-]\n"
                      "[Place]\nabbr=Plc\nbegin=<PL>\nend=</PL>\ncolor=00FF00\n"
                      "regExpr=home|city\n";

class CommandsTest : public MainWindowTest {
protected:
    void ready(const QByteArray& document, const QByteArray& codes = kCodes) {
        open(folder.write(u"doc.txt"_s, document));
        loadCodes(folder.write(u"codes.ini"_s, codes));
        ASSERT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
    }
    void save(const QString& name, int filter) {
        choice = name;
        filterChoice = filter;
        button(u"btnSaveAs"_s)->click();
    }
    void find(const QString& text, bool matchCase, bool wholeWord) {
        button(u"btnSearch"_s)->click();
        find<QLineEdit>(u"findText"_s)->setText(text);
        find<QCheckBox>(u"matchCase"_s)->setChecked(matchCase);
        find<QCheckBox>(u"wholeWord"_s)->setChecked(wholeWord);
        find<QPushButton>(u"findNext"_s)->click();
    }
    using MainWindowTest::find;
};

TEST_F(CommandsTest, SaveWritesTheChosenFormatWithItsExtension) {
    ready("I think at home");
    folder.write(u"placeholder"_s, "");
    QFile::remove(TForm1::backupPath());
    QFile(TForm1::backupPath()).open(QIODevice::WriteOnly);

    save(folder.path(u"coded"_s), 0);
    const QString rtf = folder.path(u"coded.rtf"_s);
    EXPECT_TRUE(TempFolder::read(rtf).startsWith("{\\rtf1"));
    EXPECT_EQ(panels(), QStringList({u"Saved"_s, u"codes.ini"_s, rtf}));
    EXPECT_FALSE(QFile::exists(TForm1::backupPath()));
    EXPECT_EQ(dialogFolders.last(), QDir(folder.path(QString())).absolutePath());
    EXPECT_EQ(dialogFilters.last(),
              u"Rich Text Format (*.rtf);Unicode Text Format (*.txt);ANSI Text Format (*.txt)"_s);

    save(folder.path(u"notes"_s), 1);
    EXPECT_EQ(TempFolder::read(folder.path(u"notes.txt"_s)),
              encodeUtf16LeWithSignature(u"I think at home\r\n"_s));
    save(folder.path(u"plain.txt"_s), 2);
    EXPECT_EQ(TempFolder::read(folder.path(u"plain.txt"_s)), QByteArray("I think at home\r\n"));
    save(folder.path(u"caps.RTF"_s), 0);
    EXPECT_TRUE(QFile::exists(folder.path(u"caps.RTF.rtf"_s)));
    // A name typed with the other format's extension keeps it and takes its format.
    save(folder.path(u"was.rtf"_s), 1);
    EXPECT_FALSE(QFile::exists(folder.path(u"was.rtf.txt"_s)));
    EXPECT_TRUE(TempFolder::read(folder.path(u"was.rtf"_s)).startsWith("{\\rtf1"));
    save(folder.path(u"typed.txt"_s), 0); // as the document was read: ANSI text
    EXPECT_FALSE(QFile::exists(folder.path(u"typed.txt.rtf"_s)));
    EXPECT_EQ(TempFolder::read(folder.path(u"typed.txt"_s)), QByteArray("I think at home\r\n"));
    EXPECT_EQ(form.panelText(2), folder.path(u"typed.txt"_s));
}

TEST_F(CommandsTest, FailedSaveChangesNothing) {
    ready("text");
    rich().setText(u"changed"_s);
    const QStringList before = panels();
    save(folder.write(u"blocker"_s, "x") + u"/doc"_s, 0);
    EXPECT_EQ(panels(), before);
    EXPECT_EQ(messages.size(), 1); // the error box says why
}

TEST_F(CommandsTest, BackupTickWritesOnlyUnsavedTextWithAPath) {
    QFile::remove(TForm1::backupPath());
    form.Timer1Timer(); // no path, no text
    EXPECT_FALSE(QFile::exists(TForm1::backupPath()));
    ready("some text");
    form.Timer1Timer();
    EXPECT_FALSE(QFile::exists(TForm1::backupPath())) << "nothing unsaved to back up";
    rich().setText(u"some text, changed"_s);
    form.Timer1Timer();
    EXPECT_TRUE(TempFolder::read(TForm1::backupPath()).startsWith("{\\rtf1"));
    EXPECT_EQ(form.panelText(0), QString());

    QFile::remove(TForm1::backupPath());
    rich().setText(u" \r\n "_s);
    form.Timer1Timer();
    EXPECT_FALSE(QFile::exists(TForm1::backupPath()));
    EXPECT_TRUE(form.panelText(2).endsWith(u'*'));
}

TEST_F(CommandsTest, ClosePromptOutcomes) {
    // Modified without a code list (a recovered document is): the question is asked all
    // the same.
    rich().setText(u"x"_s);
    answers = {Answer::No, Answer::No}; // at the close, and at the next Open
    EXPECT_TRUE(form.close());
    EXPECT_EQ(questions, QStringList({u"Save the file?"_s}));
    form.show();

    ready("text");
    questions.clear();
    rich().setText(u"changed"_s);
    answers = {Answer::Closed};
    EXPECT_FALSE(form.close());
    // Yes writes the document back to its file; a write that fails keeps the window open.
    const QString path = folder.path(u"doc.txt"_s);
    QFile::remove(path);
    QDir().mkdir(path); // a folder in the file's place cannot be replaced
    dialogFilters.clear();
    answers = {Answer::Yes};
    EXPECT_FALSE(form.close());
    EXPECT_EQ(messages.size(), 1) << "the failed write says why";
    EXPECT_TRUE(dialogFilters.isEmpty()) << "no save dialog for a document with its own file";
    answers = {Answer::No};
    EXPECT_TRUE(form.close());
    EXPECT_EQ(questions, QStringList(3, u"Save the file?"_s));
}

TEST_F(CommandsTest, SaveFromThePromptThenCloseAsksNothing) {
    ready("text");
    rich().setText(u"changed"_s);
    answers = {Answer::Yes};
    dialogFilters.clear();
    EXPECT_FALSE(form.close());
    EXPECT_EQ(TempFolder::read(folder.path(u"doc.txt"_s)), QByteArray("changed\r\n"))
        << "written back to its own file, as it was read";
    EXPECT_TRUE(dialogFilters.isEmpty());
    EXPECT_TRUE(form.close());
    EXPECT_EQ(questions.size(), 1);
}

TEST_F(CommandsTest, SearchSelectsEachOccurrenceInTurn) {
    ready("\xEF\xBB\xBFGoods are good.\r\n\r\ngood GOOD\r\n我们的中文很好");
    view().setSelStart(8); // a caret without selection searches from the top
    find(u"good"_s, false, true);
    EXPECT_EQ(view().selStart(), 10);
    EXPECT_EQ(view().selLength(), 4);
    find(u"good"_s, false, true);
    EXPECT_EQ(view().selStart(), 19);
    find(u"good"_s, true, true);
    EXPECT_EQ(view().selStart(), 19 + 0) << "match case: GOOD is skipped";
    view().setSelStart(0);
    find(u"good"_s, false, false);
    EXPECT_EQ(view().selStart(), 0);
    find(u"中文"_s, false, true);
    EXPECT_EQ(view().selStart(), 33);
    EXPECT_EQ(view().selLength(), 2);
    find(u"中文"_s, false, true); // after the last one nothing changes
    EXPECT_EQ(view().selStart(), 33);
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(CommandsTest, AutoCodeWrapsMatchesAndHighlights) {
    ready("I think at home.");
    button(u"btnAutoTag"_s)->click();
    EXPECT_EQ(rich().text(), u"I <OP>think</OP> at <PL>home</PL>.\r\n"_s);
    EXPECT_EQ(rich().attributesAt(6).color, 0xFF0000);
    EXPECT_EQ(rich().attributesAt(2).pointSize, 9);
    EXPECT_TRUE(form.isEnabled());
    EXPECT_TRUE(form.panelText(2).endsWith(u'*'));
}

TEST_F(CommandsTest, AutoCodeKeepsLineBreaksAndSaysWhatItSkipped) {
    ready("my sister\r\nand me", "[Space]\nbegin=<S>\nend=</S>\ncolor=0000FF\nregExpr=\\s\n");
    button(u"btnAutoTag"_s)->click();
    EXPECT_EQ(rich().text(), u"my<S> </S>sister\r\nand<S> </S>me\r\n"_s);
    EXPECT_EQ(rich().document()->blockCount(), 3);
    EXPECT_TRUE(find<QLabel>(u"StatusNote"_s)->toolTip().startsWith(u"Auto Code skipped 4 "_s))
        << find<QLabel>(u"StatusNote"_s)->toolTip().toStdString();
    EXPECT_TRUE(form.isEnabled());
}

// Out of memory in what a command asks the user through (a file dialog, a question, the code
// list editor): the error names the command that was started.
TEST_F(CommandsTest, OutOfMemoryNamesTheCommandThatRan) {
    ready("I think so");
    prompts.fileDialog = [](QFileDialog&) -> bool { throw std::bad_alloc(); };
    const auto item = [this](const QString& command, const QString& name) {
        return [this, command, name] {
            button(command)->menu()->findChild<QAction*>(name)->trigger();
        };
    };
    const struct {
        QString expected;
        std::function<void()> run;
    } commands[] = {
        {u"Open File"_s, [this] { button(u"btnOpen"_s)->click(); }},
        {u"Code List"_s, [this] { button(u"btnLoadTag"_s)->click(); }},
        {u"Load Code List\u2026"_s, item(u"btnLoadTag"_s, u"miLoadCodeList"_s)},
        {u"Save"_s, [this] { button(u"btnSaveAs"_s)->click(); }},
        {u"Export Segments (CSV)\u2026"_s, item(u"btnStat"_s, u"miExportSegments"_s)},
        // The Save question asked through the prompts, before the document is replaced.
        {u"Open File"_s,
         [this] {
             rich().replaceRange(0, 0, u"typed "_s);
             prompts.question = [](const QString&, Answer) -> Answer { throw std::bad_alloc(); };
             button(u"btnOpen"_s)->click();
             prompts.question = nullptr;
         }},
        {u"Edit Code List\u2026"_s,
         [this, item] {
             prompts.codeListEditor = [](CodeListEditor&) { throw std::bad_alloc(); };
             item(u"btnLoadTag"_s, u"miEditCodeList"_s)();
         }},
    };
    for (const auto& command : commands) {
        SCOPED_TRACE(command.expected.toStdString());
        messages.clear();
        command.run();
        EXPECT_EQ(messages, QStringList{u"error: Out of memory while running \"%1\""_s.arg(
                                command.expected)});
    }
}

TEST_F(CommandsTest, AClickOnTheStatusNoteShowsItWhole) {
    ready("my sister\r\nand me", "[Space]\nbegin=<S>\nend=</S>\ncolor=0000FF\nregExpr=\\s\n");
    button(u"btnAutoTag"_s)->click();
    auto* note = find<QLabel>(u"StatusNote"_s);
    const QString whole = note->toolTip();
    ASSERT_TRUE(whole.startsWith(u"Auto Code skipped "_s)) << whole.toStdString();
    messages.clear();
    QTest::mouseClick(note, Qt::RightButton);
    EXPECT_TRUE(messages.isEmpty());
    QTest::mouseClick(note, Qt::LeftButton);
    EXPECT_EQ(messages, QStringList{whole});
}

TEST_F(CommandsTest, AutoCodeLeavesAMatchInsideItsOwnSegment) {
    ready("My <FAM>big sister</FAM>, her sister",
          "[Family]\nbegin=<FAM>\nend=</FAM>\ncolor=0000FF\nregExpr=sister\n");
    button(u"btnAutoTag"_s)->click();
    EXPECT_EQ(rich().text(), u"My <FAM>big sister</FAM>, her <FAM>sister</FAM>\r\n"_s);
    EXPECT_TRUE(find<QLabel>(u"StatusNote"_s)->toolTip().isEmpty()); // nothing was skipped
}

TEST_F(CommandsTest, MalformedSecondExpressionStopsTheRun) {
    ready("good bad ugly", "[A]\nbegin=<A>\nend=</A>\nregExpr=good\n"
                           "[B]\nbegin=<B>\nend=</B>\nregExpr=(bad\n"
                           "[C]\nbegin=<C>\nend=</C>\nregExpr=ugly\n");
    button(u"btnAutoTag"_s)->click();
    EXPECT_EQ(rich().text(), u"<A>good</A> bad ugly\r\n"_s);
    EXPECT_EQ(messages, QStringList({u"error: missing \")\" (pos 1)"_s}));
    EXPECT_TRUE(form.isEnabled());
    EXPECT_EQ(rich().attributesAt(0).pointSize, 14); // no highlighting after the failure
}

TEST_F(CommandsTest, StatisticsWritesAndOpensTheReport) {
    ready("<OP>think</OP> <OP>Think</OP> <PL>home</PL>");
    button(u"btnStat"_s)->click();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].endsWith(u" second(s) used."_s)) << messages[0].toStdString();
    const QString report = programDataPath(u"result.htm"_s);
    ASSERT_EQ(urls.opened.size(), 1);
    EXPECT_EQ(urls.opened[0], QUrl::fromLocalFile(report));
    const QByteArray bytes = TempFolder::read(report);
    const QString html = QString::fromUtf16(
        reinterpret_cast<const char16_t*>(bytes.constData() + 2), (bytes.size() - 2) / 2);
    EXPECT_TRUE(html.contains(u"think (2) <br>"_s));
    EXPECT_TRUE(form.isEnabled());
}

TEST_F(CommandsTest, StatisticsWithoutCodesFailsAndErrorsReenableTheWindow) {
    ready("text", "[-]\n[-]\n");
    button(u"btnStat"_s)->setEnabled(true);
    button(u"btnStat"_s)->click();
    EXPECT_EQ(messages, QStringList({u"Failed!"_s}));
    EXPECT_TRUE(urls.opened.isEmpty());
    messages.clear();
    // The statistics search a code with an empty tag through the engine, whose program cannot
    // hold so long a tag.
    loadCodes(folder.write(u"bad.ini"_s, "[A]\nbegin=\nend=<" + QByteArray(70'000, 'x') + ">\n"));
    messages.clear();
    button(u"btnStat"_s)->click();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(u"error: "_s));
    EXPECT_TRUE(form.isEnabled());
    EXPECT_TRUE(urls.opened.isEmpty());
}

TEST_F(CommandsTest, EndToEndFromOpenToStatistics) {
    ready("I think my home is my city.");
    view().setSelStart(2);
    view().setSelLength(16);
    qobject_cast<QToolButton*>(codeBar()->layout()->itemAt(2)->widget())->click();
    button(u"btnAutoTag"_s)->click();
    const QString coded = rich().text();
    // "home" lies inside the segment of Place coded by hand and stays as it is.
    EXPECT_EQ(coded, u"I <PL><OP>think</OP> my home is</PL> my <PL>city</PL>.\r\n"_s);
    save(folder.path(u"coded"_s), 0);
    const QString rtf = folder.path(u"coded.rtf"_s);
    EXPECT_EQ(form.panelText(2), rtf);

    open(rtf);
    EXPECT_EQ(rich().text(), coded);
    EXPECT_EQ(rich().attributesAt(2).pointSize, 9); // formatting came back from the RTF
    button(u"btnStat"_s)->click();
    const QByteArray bytes = TempFolder::read(programDataPath(u"result.htm"_s));
    const QString html = QString::fromUtf16(
        reinterpret_cast<const char16_t*>(bytes.constData() + 2), (bytes.size() - 2) / 2);
    EXPECT_TRUE(html.contains(u"<td class=\"n\">Place</td>"_s));
    // Place: "<OP>think</OP> my home is" and "city".
    EXPECT_TRUE(html.contains(u"<td class=\"f\">2</td>"_s));
    EXPECT_EQ(urls.opened.size(), 1);
}

} // namespace
