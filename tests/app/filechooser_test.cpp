// The window's file dialogs on their own: which dialog each command's routine shows, what it
// proposes there, and what it gives back for an answer or a cancel.
#include "app/filechooser.h"
#include "app/prompts.h"
#include "tests/testutil.h"

#include <QDir>
#include <QFileInfo>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// What the dialog shown last was set up with.
struct Shown {
    // The fields are filled by position in the fixture's hook, so their order here must match the
    // order there.
    QString dialog; // its object name
    QString title;
    QString filters;
    QString proposedName;
    QString folder;
    QFileDialog::FileMode mode = QFileDialog::AnyFile;
};

class FileChooserTest : public testing::Test {
protected:
    FileChooserTest() {
        // Takes the place of showing the dialog: it notes how the dialog was set up, then answers
        // at once. False stands for a cancel and true for an accepted dialog.
        prompts.fileDialog = [this](QFileDialog& dialog) {
            // Recorded before the answer is selected, since selectFile would overwrite the
            // proposed name and may change the folder.
            shown.append({dialog.objectName(), dialog.windowTitle(),
                          dialog.nameFilters().join(u';'),
                          QFileInfo(dialog.selectedFiles().value(0)).fileName(),
                          dialog.directory().absolutePath(), dialog.fileMode()});
            if (!answer)
                return false;
            // Puts the answer into the dialog itself, where the routine reads it as if a user had
            // typed it.
            dialog.selectFile(*answer);
            return true;
        };
    }

    TempFolder folder;
    QWidget window;
    WindowPrompts prompts;
    // Built from the window and prompts above, so it must come after them. The hook is set later,
    // in the constructor's body, and still has to reach this object.
    FileChooser files{window, prompts};
    std::optional<QString> answer; // nullopt: the dialog is cancelled
    QList<Shown> shown;
};

// One routine of the chooser with what its dialog should show and return. The test body is the
// same for each row, so a new routine needs just a new row.
struct ChooserRow {
    // Becomes part of the test's name, so it must be unique and hold letters and digits without
    // spaces.
    std::string name;
    // Runs the routine with the folder's path for `at`.
    std::function<QString(FileChooser&, const std::function<QString(const QString&)>& at)> choose;
    QString dialog;
    QString title;        // empty: not set by the routine
    QString proposedName; // empty: not checked
    QString typed;        // the answer, a name in the folder
    QString given;        // the path given for it, a name in the folder
};

// The fixture already derives from testing::Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class ChooserRowTest : public FileChooserTest, public testing::WithParamInterface<ChooserRow> {};

TEST_P(ChooserRowTest, ShowsItsDialogAndGivesTheAnswerOrNothing) {
    const ChooserRow& row = GetParam();
    const auto at = [this](const QString& name) { return folder.path(name); };
    // Set before the call, because the hook reads it while the routine is still running.
    answer = folder.path(row.typed);
    EXPECT_EQ(row.choose(files, at), folder.path(row.given));
    // Stops the test if no dialog was shown, as shown[0] would then be out of range.
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].dialog, row.dialog);
    if (!row.title.isEmpty()) {
        EXPECT_EQ(shown[0].title, row.title);
    }
    if (!row.proposedName.isEmpty()) {
        EXPECT_EQ(shown[0].proposedName, row.proposedName);
    }
    // The dialogs are the window's, found by their names.
    EXPECT_NE(window.findChild<QFileDialog*>(row.dialog), nullptr);

    // The second call goes through the same window, so it also covers a dialog that has been used
    // before and still holds an earlier answer.
    answer.reset();
    EXPECT_TRUE(row.choose(files, at).isEmpty()) << "a cancelled dialog gives nothing";
}

INSTANTIATE_TEST_SUITE_P(
    Routines, ChooserRowTest,
    testing::Values(
        ChooserRow{"OpenFile",
                   [](FileChooser& f, auto) { return f.chooseDocument(); },
                   u"OpenDialog1"_s,
                   u"Open File"_s,
                   {},
                   u"a.txt"_s,
                   u"a.txt"_s},
        ChooserRow{"LoadCodeList",
                   [](FileChooser& f, auto) { return f.chooseCodeList(); },
                   u"OpenDialog1"_s,
                   u"Load Code List"_s,
                   {},
                   u"codes.ini"_s,
                   u"codes.ini"_s},
        // The export and the report get their extension when it was not typed.
        ChooserRow{"ExportNamedAfterTheDocument",
                   [](FileChooser& f, auto at) {
                       // The document's name is kept and its extension exchanged: interview.rtf
                       // proposes interview.csv. The typed "rows" has no extension and comes back
                       // as rows.csv.
                       return f.chooseExportFile(u"CSV (*.csv)"_s, u".csv"_s,
                                                 at(u"interview.rtf"_s));
                   },
                   u"ExportDialog1"_s, u"Export"_s, u"interview.csv"_s, u"rows"_s, u"rows.csv"_s},
        ChooserRow{"ReportNamedAfterWhatItCounts",
                   [](FileChooser& f, auto at) {
                       // The proposal joins the counted file's base name and the report's kind:
                       // study.tessmark and "statistics" give study-statistics.htm.
                       return f.chooseReportPath(at(u"study.tessmark"_s), u"statistics"_s);
                   },
                   u"ExportDialog1"_s,
                   {},
                   u"study-statistics.htm"_s,
                   u"kept"_s,
                   u"kept.htm"_s},
        ChooserRow{"CodeListBesideTheWork",
                   [](FileChooser& f, auto at) {
                       // With no code list path the name falls back to codes.ini, and the
                       // project's path serves for the folder.
                       return f.chooseCodeListPath(QString(), at(u"study.tessmark"_s));
                   },
                   u"CodeListSaveDialog1"_s, u"Save Code List"_s, u"codes.ini"_s, u"mine"_s,
                   u"mine.ini"_s},
        ChooserRow{"CodeListUnderItsOwnName",
                   [](FileChooser& f, auto at) {
                       // A list that has a path is proposed under its own name, and the second
                       // argument can be empty.
                       return f.chooseCodeListPath(at(u"family.ini"_s), QString());
                   },
                   u"CodeListSaveDialog1"_s, u"Save Code List"_s, u"family.ini"_s, u"family.ini"_s,
                   u"family.ini"_s},
        ChooserRow{"NewFile",
                   [](FileChooser& f, auto) {
                       return f.chooseNewFile(u"New Project"_s, u"Project (*.tessmark)"_s,
                                              u"tessmark"_s, u"study.tessmark"_s);
                   },
                   u"ExportDialog1"_s, u"New Project"_s, u"study.tessmark"_s, u"study.tessmark"_s,
                   u"study.tessmark"_s},
        ChooserRow{"SaveAs",
                   [](FileChooser& f, auto at) {
                       // This routine returns a chosen file together with more than its path; the
                       // row compares the path alone.
                       return f
                           .chooseSaveAs(at(QString()), {u"Rich Text Format (*.rtf)"_s},
                                         u"Rich Text Format (*.rtf)"_s, u"doc.rtf"_s)
                           .path;
                   },
                   u"SaveDialog1"_s,
                   {},
                   u"doc.rtf"_s,
                   u"doc.rtf"_s,
                   u"doc.rtf"_s}),
    [](const testing::TestParamInfo<ChooserRow>& info) { return info.param.name; });

TEST_F(FileChooserTest, ExportsAndCodeListsStartBesideWhatTheyAreNamedAfter) {
    const QString project = folder.path(u"study/study.tessmark"_s);
    // The folder has to exist before a dialog can start in it. The project file itself is not
    // created, as its path is enough.
    ASSERT_TRUE(QDir(folder.path(QString())).mkpath(u"study"_s));
    // The same answer serves the three calls; what they return is ignored here and just the
    // dialogs' setup is checked.
    answer = folder.path(u"out.csv"_s);
    files.chooseExportFile(u"CSV (*.csv)"_s, u".csv"_s, project);
    files.chooseReportPath(project, u"codetree"_s);
    files.chooseCodeListPath(QString(), project);
    // Brought to the same absolute form that the hook records, so the strings can be compared
    // directly.
    const QString beside = QDir(folder.path(u"study"_s)).absolutePath();
    ASSERT_EQ(shown.size(), 3);
    EXPECT_EQ(shown[0].folder, beside);
    EXPECT_EQ(shown[1].folder, beside);
    EXPECT_EQ(shown[1].proposedName, u"study-codetree.htm"_s);
    EXPECT_EQ(shown[2].folder, beside);

    // Nothing to be named after: "Untitled" in the home folder.
    files.chooseExportFile(u"CSV (*.csv)"_s, u".csv"_s, QString());
    EXPECT_EQ(shown.last().proposedName, u"Untitled.csv"_s);
    EXPECT_EQ(shown.last().folder, QDir::homePath());
}

TEST_F(FileChooserTest, TheOpenDialogTakesATypedNameAgainAfterChoosingSeveralFiles) {
    // Cancelled or answered, the dialog goes back to any name, which Open File needs: a name
    // typed there need not exist.
    for (const std::optional<QString>& given :
         {std::optional<QString>(), std::optional<QString>(folder.write(u"a.txt"_s, "a"))}) {
        answer = given;
        files.chooseFilesToOpen(u"Add Documents"_s, u"Text (*.txt)"_s, QFileDialog::ExistingFiles,
                                true);
        // The mode has to change for this call first; otherwise the check for AnyFile below would
        // prove nothing.
        EXPECT_EQ(shown.last().mode, QFileDialog::ExistingFiles);
        // This name is not created on disk. A dialog left in the mode for existing files would not
        // be fit for it.
        answer = folder.path(u"new.txt"_s);
        EXPECT_EQ(files.chooseDocument(), folder.path(u"new.txt"_s));
        EXPECT_EQ(shown.last().mode, QFileDialog::AnyFile);
        EXPECT_EQ(shown.last().title, u"Open File"_s);
    }
}

} // namespace
