#pragma once

#include "codelist/taginfo.h"

#include <QFileDialog>
#include <QString>
#include <QStringList>

#include <functional>

class BackgroundWork;
class QDockWidget;
class QMainWindow;
class RichText;
class WindowRunner;

// The open dialog's filter wherever a document is chosen: opening one, adding documents to a
// project, choosing coders' copies.
inline constexpr char16_t kDocumentFilter[] =
    u"Text, Rich Text, Word or OpenDocument (*.txt *.rtf *.docx *.odt)";

// What a feature of the window (a project, its retrieval and search, Compare Coding, manual
// coding, the reports) may ask of the window that hosts it: the open document, the code list,
// the runner, docks, notes and prompts. The window implements it; a feature's controller holds
// nothing else of the window but what it is handed when it is made (manual coding: the editor,
// its menu and the sessions of the document and the code list).
class WindowHost {
public:
    virtual ~WindowHost() = default;

    // The window itself: the parent of a feature's docks and dialogs, the widget a long
    // command disables and whose status line shows it busy.
    virtual QMainWindow& hostWindow() = 0;
    // Adds `dock` at `area`, tabbed with `tabbedWith` where that is given.
    virtual void addDock(QDockWidget* dock, Qt::DockWidgetArea area,
                         QDockWidget* tabbedWith = nullptr) = 0;

    // The open document's file as chosen or saved (empty: none), whether it holds unsaved
    // changes, its text as the editor holds it, and the editor's revision of that text.
    virtual QString documentPath() const = 0;
    virtual bool documentModified() const = 0;
    virtual QString documentText() const = 0;
    virtual quint64 documentRevision() const = 0;
    // The editor's document, for edits a feature makes as one undo step.
    virtual RichText& documentRich() = 0;
    // Selects `length` units from `start` in the editor and scrolls it into view.
    virtual void selectRange(qsizetype start, qsizetype length) = 0;
    // Opens the document at `path` as the Open command opens a chosen file, after its "Save
    // the file?" question; the open document itself stays as the editor has it.
    virtual void openThroughSaveQuestion(const QString& path) = 0;
    // Colours the open document with the code list again.
    virtual void recolourDocument() = 0;

    // The code table of the loaded code list, whether one is loaded, and its file (empty
    // before the first).
    virtual const TTagArray& codeTable() const = 0;
    virtual bool codeListLoaded() const = 0;
    virtual QString codeListPath() const = 0;
    // Loads the code list at `path` as the Code List command does; throws AppError.
    virtual void loadCodeListAt(const QString& path) = 0;

    // Shows `note` at the right of the status line for a while.
    virtual void showStatusNote(const QString& note) = 0;
    // Runs `handler` as the command `command` (empty: unnamed), an escaping error shown in
    // the error box.
    virtual void guarded(const QString& command, const std::function<void()>& handler) = 0;
    // The runner of the window's long routines.
    virtual WindowRunner& runner() = 0;
    // Starts `work` beside the window as `command`; see TForm1::startBeside.
    virtual void startBeside(BackgroundWork& work, const QString& command,
                             std::function<void()> stopped = {}) = 0;

    // The window's file dialogs as its own commands run them. The open dialog starts where
    // it was last answered (`rememberFolder` sets that to the first chosen file's folder) and
    // gives the files chosen as it names them (empty: cancelled), in `mode`.
    virtual QStringList chooseFilesToOpen(const QString& title, const QString& filter,
                                          QFileDialog::FileMode mode, bool rememberFolder) = 0;
    // The save dialog of a new file: `proposed` in the open dialog's folder, `suffix` added
    // where it was not typed; empty: cancelled.
    virtual QString chooseNewFile(const QString& title, const QString& filter,
                                  const QString& suffix, const QString& proposed) = 0;
    // The export dialog, proposing a file named after the project or the document; empty:
    // cancelled.
    virtual QString chooseExportFile(const QString& filter, const QString& extension) = 0;
    // The file a report is saved to, proposed beside `counted` and named after it and
    // `kind`; empty: cancelled.
    virtual QString chooseReportPath(const QString& counted, const QString& kind) = 0;

    // The project was opened or closed: the window's commands, and what other windows see it
    // has open, follow. `opened` is the project's file (empty: closed).
    virtual void projectChanged(const QString& opened) = 0;
    // Tells the user when another window has `path` open too; `what` names it ("project").
    virtual void tellOfOtherWindow(const QString& path, const QString& what) = 0;
};
