// Every dialog the window opens starts with the options the user expects, and a bare Enter
// in each question the window asks gives that question's default answer, with its effect.
#include "app/codelisteditor.h"
#include "app/messagebox.h"
#include "tests/app/mainwindowfixture.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QProxyStyle>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

const char kCodes[] = "[Opinion]\nabbr=Opin\nbegin=<OP>\nend=</OP>\ncolor=0000FF\n";

// What the window holds before the command runs; a project is kept in a folder of its own.
enum class Start { Empty, Document, DocumentAndCodes, Project };

class DialogsTest : public MainWindowTest {
protected:
    ~DialogsTest() override { prompts.codeListEditor = nullptr; }

    void ready(Start start, const QByteArray& text = "I <OP>think</OP> so") {
        if (start == Start::Empty)
            return;
        open(folder.write(u"doc.txt"_s, text));
        if (start == Start::DocumentAndCodes || start == Start::Project) {
            codesPath = folder.write(u"codes.ini"_s, kCodes);
            loadCodes(codesPath);
        }
        if (start == Start::Project) {
            ASSERT_TRUE(QDir(folder.path(QString())).mkpath(u"study"_s));
            choice = folder.path(u"study/study.tessmark"_s);
            find<QAction>(u"miNewProject"_s)->trigger();
        }
        ASSERT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
    }
    // Types at the end of the document as the user would.
    void type(const QString& text) {
        auto* editor = find<RichEditor>(u"rdtText"_s);
        editor->setFocus();
        editor->moveCursor(QTextCursor::End);
        QTest::keyClicks(editor, text);
    }
    // Runs the toolbar button or menu item of that name as a click would.
    void run(const QString& command) {
        if (auto* b = form.findChild<QToolButton*>(command)) {
            ASSERT_TRUE(b->isEnabled()) << command.toStdString();
            b->click();
        } else {
            auto* action = find<QAction>(command);
            ASSERT_NE(action, nullptr);
            ASSERT_TRUE(action->isEnabled()) << command.toStdString();
            action->trigger();
        }
    }
    // Opens the code list editor through `command`, works it with `work` and closes it by its
    // Close button.
    void edit(const QString& command, const std::function<void(CodeListEditor&)>& work) {
        bool ran = false;
        prompts.codeListEditor = [&](CodeListEditor& editor) {
            ran = true;
            editor.show();
            QApplication::processEvents();
            work(editor);
            editor.findChild<QPushButton*>(u"btnCloseCodeList"_s)->click();
        };
        run(command);
        EXPECT_TRUE(ran);
    }

    QString codesPath;
};

// --- File dialogs ---------------------------------------------------------------------------

enum class Folder { Program, Document, Project };

// The options of a file dialog as the window hands it over to be shown.
struct FileDialogPreset {
    QString dialog;
    QString title;
    QFileDialog::AcceptMode mode = QFileDialog::AcceptOpen;
    QStringList filters;
    QString filter; // the one selected
    QString folder;
    QString file; // the name it offers; empty: none
    QString suffix;
    bool asksBeforeReplacing = false; // Qt's own question, for a save dialog

    bool operator==(const FileDialogPreset&) const = default;
};

void PrintTo(const FileDialogPreset& p, std::ostream* out) {
    *out << p.dialog.toStdString() << " \"" << p.title.toStdString() << "\""
         << (p.mode == QFileDialog::AcceptSave ? " save" : " open") << " filters ["
         << p.filters.join(u" | "_s).toStdString() << "] selected \"" << p.filter.toStdString()
         << "\" in " << p.folder.toStdString() << " offering \"" << p.file.toStdString()
         << "\" suffix \"" << p.suffix.toStdString() << "\""
         << (p.asksBeforeReplacing ? " asking before replacing" : "");
}

FileDialogPreset presetOf(QFileDialog& dialog) {
    FileDialogPreset p;
    p.dialog = dialog.objectName();
    p.title = dialog.windowTitle();
    p.mode = dialog.acceptMode();
    p.filters = dialog.nameFilters();
    p.filter = dialog.selectedNameFilter();
    p.folder = dialog.directory().absolutePath();
    // With no file selected the dialog names its folder.
    const QFileInfo selected(dialog.selectedFiles().value(0));
    if (selected.absoluteFilePath() != p.folder)
        p.file = selected.fileName();
    p.suffix = dialog.defaultSuffix();
    p.asksBeforeReplacing =
        p.mode == QFileDialog::AcceptSave && !dialog.testOption(QFileDialog::DontConfirmOverwrite);
    return p;
}

struct FileDialogRow {
    std::string name;
    Start start;
    QString command;
    QString dialog;
    QString title;
    QFileDialog::AcceptMode mode;
    QStringList filters;
    int filter; // the index of the selected one
    Folder folder;
    std::optional<QString> file; // none: not checked
    QString suffix;
    bool asksBeforeReplacing;
};

class FileDialogPresetTest : public DialogsTest,
                             public testing::WithParamInterface<FileDialogRow> {};

TEST_P(FileDialogPresetTest, OpensWithItsFiltersFolderAndName) {
    const FileDialogRow& row = GetParam();
    ready(row.start);
    QList<FileDialogPreset> shown;
    prompts.fileDialog = [&](QFileDialog& dialog) {
        shown.append(presetOf(dialog));
        return false; // cancelled
    };
    // The code list editor asks for a file when a new list is saved.
    prompts.codeListEditor = [](CodeListEditor& editor) {
        editor.findChild<QPushButton*>(u"btnSaveCodeList"_s)->click();
    };
    run(row.command);

    FileDialogPreset expected;
    expected.dialog = row.dialog;
    expected.title = row.title;
    expected.mode = row.mode;
    expected.filters = row.filters;
    expected.filter = row.filters.value(row.filter);
    expected.folder = QDir(row.folder == Folder::Program   ? programFolder()
                           : row.folder == Folder::Project ? folder.path(u"study"_s)
                                                           : folder.path(QString()))
                          .absolutePath();
    expected.file = row.file.value_or(shown.value(0).file);
    expected.suffix = row.suffix;
    expected.asksBeforeReplacing = row.asksBeforeReplacing;
    EXPECT_EQ(shown, QList<FileDialogPreset>{expected});
}

const QStringList kDocumentFilters{QString::fromUtf16(kDocumentFilter)};
// Each caption shows its pattern once, the one the dialog filters by.
const QStringList kCodeListFilters{u"Tagset File(*.ini)"_s};
const QStringList kSaveFilters{u"Rich Text Format (*.rtf)"_s, u"Unicode Text Format (*.txt)"_s,
                               u"ANSI Text Format (*.txt)"_s};
const QStringList kSegmentFilters{u"Comma-separated values (*.csv)"_s};
const QStringList kProjectFilters{u"REFI-QDA Project (*.qdpx)"_s};
const QStringList kTessmarkProjectFilters{u"Tessmark Project (*.tessmark)"_s};
const QString kNone;
constexpr auto kOpen = QFileDialog::AcceptOpen;
constexpr auto kSave = QFileDialog::AcceptSave;

INSTANTIATE_TEST_SUITE_P(
    Commands, FileDialogPresetTest,
    testing::Values(
        FileDialogRow{"OpenFile", Start::Empty, u"btnOpen"_s, u"OpenDialog1"_s, u"Open File"_s,
                      kOpen, kDocumentFilters, 0, Folder::Program, kNone, kNone, false},
        // The dialog is Open File's, and still names the file chosen there.
        FileDialogRow{"LoadCodeList", Start::Document, u"btnLoadTag"_s, u"OpenDialog1"_s,
                      u"Load Code List"_s, kOpen, kCodeListFilters, 0, Folder::Program,
                      std::nullopt, kNone, false},
        FileDialogRow{"OpenProject", Start::Document, u"miOpenProject"_s, u"OpenDialog1"_s,
                      u"Open Project"_s, kOpen, kTessmarkProjectFilters, 0, Folder::Program,
                      std::nullopt, kNone, false},
        FileDialogRow{"CompareCoding", Start::DocumentAndCodes, u"miCompareCoding"_s,
                      u"OpenDialog1"_s, u"Compare Coding With"_s, kOpen, kDocumentFilters, 0,
                      Folder::Program, std::nullopt, kNone, false},
        FileDialogRow{"MergeCoding", Start::DocumentAndCodes, u"miMergeCoding"_s, u"OpenDialog1"_s,
                      u"Merge Coding From"_s, kOpen, kDocumentFilters, 0, Folder::Program,
                      std::nullopt, kNone, false},
        // The window asks itself before replacing: the name may still gain its extension.
        FileDialogRow{"SaveAs", Start::DocumentAndCodes, u"btnSaveAs"_s, u"SaveDialog1"_s,
                      u"Save As"_s, kSave, kSaveFilters, 0, Folder::Document, kNone, kNone, false},
        // A new list starts beside the work, never in the program's folder.
        FileDialogRow{"NewCodeListSaved", Start::Document, u"miNewCodeList"_s,
                      u"CodeListSaveDialog1"_s, u"Save Code List"_s, kSave, kCodeListFilters, 0,
                      Folder::Document, u"codes.ini"_s, u"ini"_s, true},
        FileDialogRow{"NewCodeListInAProject", Start::Project, u"miNewCodeList"_s,
                      u"CodeListSaveDialog1"_s, u"Save Code List"_s, kSave, kCodeListFilters, 0,
                      Folder::Project, u"codes.ini"_s, u"ini"_s, true},
        FileDialogRow{"NewCodeListWithNothingOpen", Start::Empty, u"miNewCodeList"_s,
                      u"CodeListSaveDialog1"_s, u"Save Code List"_s, kSave, kCodeListFilters, 0,
                      Folder::Program, u"codes.ini"_s, u"ini"_s, true},
        FileDialogRow{"ExportSegments", Start::DocumentAndCodes, u"miExportSegments"_s,
                      u"ExportDialog1"_s, u"Export"_s, kSave, kSegmentFilters, 0, Folder::Document,
                      u"doc.csv"_s, u"csv"_s, true},
        // With a project open, exports are named after it.
        FileDialogRow{"ExportSegmentsInAProject", Start::Project, u"miExportSegments"_s,
                      u"ExportDialog1"_s, u"Export"_s, kSave, kSegmentFilters, 0, Folder::Project,
                      u"study.csv"_s, u"csv"_s, true},
        FileDialogRow{"ExportProject", Start::DocumentAndCodes, u"miExportProject"_s,
                      u"ExportDialog1"_s, u"Export"_s, kSave, kProjectFilters, 0, Folder::Document,
                      u"doc.qdpx"_s, u"qdpx"_s, true}),
    CaseName());

// --- The window's own dialogs ---------------------------------------------------------------

struct WidgetPresetRow {
    std::string name;
    Start start;
    QString command;
    QString dialog;  // its object name
    QString control; // object name or caption of a control in it; empty: the dialog itself
    const char* property;
    QVariant expected;
};

class WidgetPresetTest : public DialogsTest, public testing::WithParamInterface<WidgetPresetRow> {
protected:
    static QObject* control(QWidget& dialog, const QString& name) {
        if (name.isEmpty())
            return &dialog;
        for (QWidget* w : dialog.findChildren<QWidget*>()) {
            if (w->objectName() == name || w->property("text").toString() == name ||
                w->property("title").toString() == name)
                return w;
        }
        return nullptr;
    }
};

TEST_P(WidgetPresetTest, OpensWithItsOptions) {
    const WidgetPresetRow& row = GetParam();
    ready(row.start);
    std::optional<QVariant> seen;
    const auto read = [&](QWidget& dialog) {
        ASSERT_EQ(dialog.objectName(), row.dialog);
        QObject* c = control(dialog, row.control);
        ASSERT_NE(c, nullptr) << row.control.toStdString();
        seen = c->property(row.property);
    };
    // The code list editor lives only while it runs; the others stay open.
    prompts.codeListEditor = [&](CodeListEditor& editor) {
        editor.show();
        QApplication::processEvents();
        read(editor);
    };
    run(row.command);
    if (!seen) {
        auto* dialog = find<QDialog>(row.dialog);
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(dialog->isVisible());
        read(*dialog);
    }
    ASSERT_TRUE(seen.has_value());
    EXPECT_EQ(*seen, row.expected) << row.property << " is " << seen->toString().toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Commands, WidgetPresetTest,
    testing::Values(
        // Find: whole words at first, either case, downwards; the editor stays usable.
        WidgetPresetRow{"FindWholeWordTicked", Start::DocumentAndCodes, u"btnSearch"_s,
                        u"FindDialog1"_s, u"wholeWord"_s, "checked", true},
        WidgetPresetRow{"FindMatchCaseClear", Start::DocumentAndCodes, u"btnSearch"_s,
                        u"FindDialog1"_s, u"matchCase"_s, "checked", false},
        WidgetPresetRow{"FindDownwards", Start::DocumentAndCodes, u"btnSearch"_s, u"FindDialog1"_s,
                        u"&Down"_s, "checked", true},
        WidgetPresetRow{"FindDirectionFixed", Start::DocumentAndCodes, u"btnSearch"_s,
                        u"FindDialog1"_s, u"Direction"_s, "enabled", false},
        WidgetPresetRow{"FindEnterFindsNext", Start::DocumentAndCodes, u"btnSearch"_s,
                        u"FindDialog1"_s, u"findNext"_s, "default", true},
        WidgetPresetRow{"FindModeless",
                        Start::DocumentAndCodes,
                        u"btnSearch"_s,
                        u"FindDialog1"_s,
                        {},
                        "modal",
                        false},
        // The code list editor: the loaded list at its first entry, or a new list.
        WidgetPresetRow{"EditCodeListTitle",
                        Start::DocumentAndCodes,
                        u"miEditCodeList"_s,
                        u"CodeListEditor1"_s,
                        {},
                        "windowTitle",
                        u"Code List \u2014 codes.ini"_s},
        WidgetPresetRow{"EditCodeListFirstEntry", Start::DocumentAndCodes, u"miEditCodeList"_s,
                        u"CodeListEditor1"_s, u"lstEntries"_s, "currentRow", 0},
        WidgetPresetRow{"EditCodeListShowsTheEntry", Start::DocumentAndCodes, u"miEditCodeList"_s,
                        u"CodeListEditor1"_s, u"edtBegin"_s, "text", u"<OP>"_s},
        WidgetPresetRow{"NewCodeListTitle",
                        Start::Document,
                        u"miNewCodeList"_s,
                        u"CodeListEditor1"_s,
                        {},
                        "windowTitle",
                        u"New Code List"_s},
        WidgetPresetRow{"NewCodeListEmpty", Start::Document, u"miNewCodeList"_s,
                        u"CodeListEditor1"_s, u"lstEntries"_s, "count", 0},
        // About: Enter closes it, its text is not for editing.
        WidgetPresetRow{"AboutEnterCloses", Start::Empty, u"btnAbout"_s, u"frmAbout"_s,
                        u"btnClose"_s, "default", true},
        WidgetPresetRow{"AboutTextReadOnly", Start::Empty, u"btnAbout"_s, u"frmAbout"_s, u"Memo1"_s,
                        "readOnly", true}),
    CaseName());

// --- Questions ------------------------------------------------------------------------------

// Answers each message box the program shows with a bare Enter, noting its text and the
// button Enter chose; a box that Enter does not close is closed by Escape instead.
// With another key, it presses that one instead, where a key press lands: on the widget of
// the box that has the focus.
class EnterAnswerer : public QObject {
public:
    struct Seen {
        QString text;
        QMessageBox::StandardButton enterChose;
    };

    explicit EnterAnswerer(Qt::Key key = Qt::Key_Return) : m_key(key) {
        qApp->installEventFilter(this);
    }
    ~EnterAnswerer() override { qApp->removeEventFilter(this); }

    QList<Seen> seen;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* box = qobject_cast<QMessageBox*>(watched);
        if (box && event->type() == QEvent::Show) {
            QTimer::singleShot(0, box, [this, box] {
                QTest::keyClick(box->focusWidget() ? box->focusWidget() : box, m_key);
                seen.append({box->text(), box->isVisible()
                                              ? QMessageBox::NoButton
                                              : box->standardButton(box->clickedButton())});
                if (box->isVisible())
                    box->reject();
            });
        }
        return false;
    }

private:
    Qt::Key m_key;
};

enum class Question {
    OpenOverEdits,
    CloseOverEdits,
    ReplaceFile,
    RenameTags,
    SaveCodeList,
    Recover
};

struct QuestionRow {
    std::string name;
    Question question;
    QString asks; // what the question says
    QMessageBox::StandardButton enterGives;
};

// Makes the window ask each of its questions, answered by whatever answers its boxes.
class QuestionFlows : public DialogsTest {
protected:
    QuestionFlows() {
        installMessageBoxes();
        setMessageSink([this](MessageKind kind, const QString& text) {
            messages.append((kind == MessageKind::Error ? u"error: "_s : u""_s) + text);
        });
    }

    // Makes the window ask `question`, and whether what Yes does then happened.
    bool askAndSeeYes(Question question) {
        ready(Start::DocumentAndCodes);
        const QString saved = folder.path(u"kept.rtf"_s);
        const QString documentPath = folder.path(u"doc.txt"_s);
        choice = saved; // every file dialog from here on is answered with it, as RTF
        filterChoice = 0;
        switch (question) {
        case Question::OpenOverEdits:
            type(u" edited"_s);
            choice = documentPath; // opened again once saved
            run(u"btnOpen"_s);
            return TempFolder::read(documentPath).contains(" edited");
        case Question::CloseOverEdits: {
            type(u" edited"_s);
            const bool closed = form.close();
            // Saved to its own file, and the window stays.
            return !closed && TempFolder::read(documentPath).contains(" edited");
        }
        case Question::ReplaceFile:
            type(u"!"_s);
            folder.write(u"kept.rtf"_s, "earlier");
            run(u"btnSaveAs"_s);
            return TempFolder::read(saved).startsWith("{\\rtf");
        case Question::RenameTags:
            edit(u"miEditCodeList"_s, [](CodeListEditor& editor) {
                editor.findChild<QLineEdit*>(u"edtBegin"_s)->setText(u"<OPINION>"_s);
                editor.findChild<QLineEdit*>(u"edtEnd"_s)->setText(u"</OPINION>"_s);
                editor.findChild<QPushButton*>(u"btnSaveCodeList"_s)->click();
            });
            return rich().text().contains(u"<OPINION>think</OPINION>"_s);
        case Question::SaveCodeList:
            edit(u"miEditCodeList"_s, [](CodeListEditor& editor) {
                editor.findChild<QLineEdit*>(u"edtName"_s)->setText(u"Belief"_s);
            });
            return TempFolder::read(codesPath).contains("[Belief]");
        case Question::Recover: {
            type(u" unsaved"_s);
            form.Timer1Timer();    // the backup tick
            TForm1 next{&prompts}; // the run after a crash
            return next.offerRecovery(QDateTime()) &&
                   next.findChild<RichEditor*>(u"rdtText"_s)->rich().text() == rich().text();
        }
        }
        return false;
    }
};

class QuestionEnterTest : public QuestionFlows, public testing::WithParamInterface<QuestionRow> {
protected:
    EnterAnswerer answerer;
};

TEST_P(QuestionEnterTest, BareEnterGivesTheDefault) {
    const QuestionRow& row = GetParam();
    const bool yesDone = askAndSeeYes(row.question);
    ASSERT_EQ(answerer.seen.size(), 1);
    EXPECT_TRUE(answerer.seen[0].text.contains(row.asks)) << answerer.seen[0].text.toStdString();
    EXPECT_EQ(answerer.seen[0].enterChose, row.enterGives);
    EXPECT_EQ(yesDone, row.enterGives == QMessageBox::Yes);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
}

std::vector<QuestionRow> questionRows() {
    return {QuestionRow{"SaveBeforeOpening", Question::OpenOverEdits, u"Save the file?"_s,
                        QMessageBox::Yes},
            QuestionRow{"SaveBeforeClosing", Question::CloseOverEdits, u"Save the file?"_s,
                        QMessageBox::Yes},
            QuestionRow{"ReplaceExistingFile", Question::ReplaceFile,
                        u"kept.rtf\u201D already exists. Replace it?"_s, QMessageBox::Yes},
            QuestionRow{"RenameTagsInTheDocument", Question::RenameTags,
                        u"The document holds 2 of the tags you changed."_s, QMessageBox::Yes},
            QuestionRow{"SaveTheCodeList", Question::SaveCodeList,
                        u"Save the changes to the code list?"_s, QMessageBox::Yes},
            QuestionRow{"RecoverAfterACrash", Question::Recover,
                        u"Recover the unsaved document \u201Cdoc.txt\u201D"_s, QMessageBox::Yes}};
}

INSTANTIATE_TEST_SUITE_P(Questions, QuestionEnterTest, testing::ValuesIn(questionRows()),
                         CaseName());

// The order of a box's buttons follows the desktop (Windows, macOS, KDE, GNOME, Android
// each have theirs), and with it which button a key press reaches first: under each, Enter
// still answers Yes, and Escape keeps the work (neither Yes nor No).
class LayoutStyle : public QProxyStyle {
public:
    explicit LayoutStyle(QDialogButtonBox::ButtonLayout layout) : m_layout(layout) {}
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returned) const override {
        if (hint == SH_DialogButtonLayout)
            return m_layout;
        return QProxyStyle::styleHint(hint, option, widget, returned);
    }

private:
    QDialogButtonBox::ButtonLayout m_layout;
};

struct LayoutRow {
    std::string name;
    QuestionRow question;
    QDialogButtonBox::ButtonLayout layout;
    Qt::Key key;
};

void PrintTo(const LayoutRow& row, std::ostream* out) {
    *out << row.name;
}

// Installs a style with `layout` for its lifetime, then the style there was.
class ButtonLayoutScope {
public:
    explicit ButtonLayoutScope(QDialogButtonBox::ButtonLayout layout)
        : m_styleName(QApplication::style()->name()) {
        QApplication::setStyle(new LayoutStyle(layout));
    }
    ~ButtonLayoutScope() { QApplication::setStyle(m_styleName); }
    ButtonLayoutScope(const ButtonLayoutScope&) = delete;
    ButtonLayoutScope& operator=(const ButtonLayoutScope&) = delete;

private:
    QString m_styleName;
};

class QuestionLayoutTest : public QuestionFlows, public testing::WithParamInterface<LayoutRow> {
protected:
    ButtonLayoutScope layout{GetParam().layout};
    EnterAnswerer answerer{GetParam().key};
};

TEST_P(QuestionLayoutTest, EnterAndEscapeGiveTheSameAnswerUnderEveryButtonOrder) {
    const LayoutRow& row = GetParam();
    ASSERT_EQ(QApplication::style()->styleHint(QStyle::SH_DialogButtonLayout), int(row.layout));
    const bool yesDone = askAndSeeYes(row.question.question);
    ASSERT_EQ(answerer.seen.size(), 1);
    EXPECT_TRUE(answerer.seen[0].text.contains(row.question.asks))
        << answerer.seen[0].text.toStdString();
    const QMessageBox::StandardButton expected =
        row.key == Qt::Key_Escape ? QMessageBox::Cancel : row.question.enterGives;
    EXPECT_EQ(answerer.seen[0].enterChose, expected);
    EXPECT_EQ(yesDone, expected == QMessageBox::Yes);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
}

std::vector<LayoutRow> layoutRows() {
    const std::pair<const char*, QDialogButtonBox::ButtonLayout> layouts[] = {
        {"Windows", QDialogButtonBox::WinLayout},
        {"Mac", QDialogButtonBox::MacLayout},
        {"Kde", QDialogButtonBox::KdeLayout},
        {"Gnome", QDialogButtonBox::GnomeLayout},
        {"Android", QDialogButtonBox::AndroidLayout}};
    std::vector<LayoutRow> rows;
    for (const QuestionRow& question : questionRows()) {
        for (const auto& [name, layout] : layouts) {
            for (const auto& [keyName, key] :
                 {std::pair{"Enter", Qt::Key_Return}, std::pair{"Escape", Qt::Key_Escape}})
                rows.push_back({question.name + name + keyName, question, layout, key});
        }
    }
    return rows;
}

INSTANTIATE_TEST_SUITE_P(Questions, QuestionLayoutTest, testing::ValuesIn(layoutRows()),
                         CaseName());

} // namespace
