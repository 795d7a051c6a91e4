#pragma once

#include "app/windowhost.h"
#include "codelist/taginfo.h"
#include "files/savedocument.h"
#include "highlight/retag.h"
#include "stats/statistics.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QList>
#include <QMainWindow>
#include <QPoint>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class CodeListEditor;
class CodingController;
class CodeListSession;
class CodeListFile;
class DocumentSession;
class EditorMenu;
class FileChooser;
class FindDialog;
class QAction;
class QFileDialog;
class QMenu;
class QSplitter;
class QStyle;
class QTimer;
class QToolBar;
class QToolButton;
class RichEditor;
class SessionRecord;
class StatusLine;
struct WindowPrompts;

// The main window: toolbar of seven commands, coding panel, document editor, status line. It
// lays them out and routes the commands: the features are controllers it owns and hosts
// (see WindowHost), its file dialogs a chooser. Every handler runs inside one guard that shows
// an escaping error in the error box.
class AgreementController;
class AgreementPane;
class BackgroundWork;
class ProjectController;
class ProjectPane;
class RetrievalController;
class RetrievalPane;
class SearchController;
class SearchPane;
class QDockWidget;
class ReportsController;
class WindowRunner;

class TForm1 : public QMainWindow, public WindowHost {
    Q_OBJECT

public:
    // A window asking the user through `prompts` (kept by the caller, outliving the window);
    // null: the real dialogs and the installed question sink.
    explicit TForm1(const WindowPrompts* prompts = nullptr, QWidget* parent = nullptr);
    ~TForm1() override;

    // The text of status panel 0, 1 or 2.
    QString panelText(int panel) const;

    // The code table of the loaded code list.
    const TTagArray& tags() const;

    // What the window asks the user through (a window it opens asks through them too).
    const WindowPrompts* prompts() const { return m_prompts; }

    // The handlers, as the toolbar, the panel and the editor call them.
    void btnOpenClick();
    void btnLoadTagClick();
    void newCodeListClick();
    void editCodeListClick();
    // Apply Code (kPickCodeKeys): codes the selection with a code found by typing its name.
    void pickCodeClick();
    void btnAutoTagClick();
    void btnSaveAsClick();
    // Quick Save (Ctrl+S): the document's own file in the format it was opened or last saved
    // in; the Save command's dialog where there is none.
    void quickSaveClick();
    // The statistics report on the open document (see ReportsController).
    void btnStatClick();
    void saveProjectStatisticsClick();
    void btnSearchClick();
    void btnAboutClick();
    void rdtTextChange();
    void FindDialog1Find();
    void Timer1Timer();

    // The project commands (the Open File button's menu).
    void newProjectClick();
    void openProjectClick();
    void addDocumentsClick();
    void removeFromProjectClick();
    void closeProjectClick();
    // Shows the retrieval view of the project's coded segments.
    void retrieveClick();
    // Shows Find in Project.
    void findInProjectClick();
    // The statistics report over every document of the project, counted beside the window
    // with its progress shown and a Cancel button.
    void projectStatisticsClick();
    // Compare Coding: the open document as the first coder against other coders' copies of it,
    // the figures and the differences shown beside the editor. Merge Coding From: another
    // coder's segments added to the open document as one undo step.
    void compareCodingClick();
    void mergeCodingClick();
    AgreementPane* agreementPane() const;
    // Opens the project file at `path` and loads its code list as Code List does; throws
    // AppError, changing nothing, when it is no project.
    void openProject(const QString& path);
    // Adds the documents at `paths` to the open project and writes it.
    void addToProject(const QStringList& paths);
    // Opens a document of the project as the Open command opens a chosen file, after its
    // "Save the file?" question.
    void openFromProject(const QString& path);
    // Opens the file given on the command line: a project as Open Project does, any other as
    // a document (see openDocument); an error goes to the error box.
    void openFileArgument(const QString& path);
    // Keeps the window's size when the first project opens, for a window shown where the user
    // left it: the project's list then takes its share of that size instead of widening it.
    void keepSizeForFirstProject();
    // The open project's file; empty when none is open.
    QString projectPath() const;
    // The document list beside the editor (shown while a project is open).
    ProjectPane* projectPane() const;
    RetrievalPane* retrievalPane() const;
    SearchPane* searchPane() const;
    // The window's features: the project, its retrieval and search, Compare Coding.
    ProjectController& projects() const { return *m_projects; }
    RetrievalController& retrieval() const { return *m_retrieval; }
    SearchController& search() const { return *m_search; }
    AgreementController& agreement() const { return *m_agreement; }

    // Opens the document at `path` as the Open command does once its dialog is answered (a
    // file given on the command line comes here); an error goes to the error box.
    void openDocument(const QString& path);

    // Where window `slot` writes its backup, and the files naming the document it was made of
    // and the code list that was loaded then. A window without a session of its own writes
    // those of slot 0.
    static QString backupPath(int slot = 0);
    static QString backupSourcePath(int slot = 0);
    static QString backupCodeListPath(int slot = 0);
    int windowSlot() const;

    // Makes `session` this window's: its backups go to the session's slot, and other windows
    // see what it has open. Null gives the slot back (the backups go to slot 0 again).
    void adoptSession(std::unique_ptr<SessionRecord> session);
    bool hasSession() const { return m_session != nullptr; }
    // Ends the window's session at the program's end: cleanly when its work is decided, so
    // that otherwise the next start offers the backup.
    void endSession();

    // True unless the document holds changes the user has not decided about: unsaved and
    // not given up at the close prompt. Only then does a run end cleanly.
    bool workDecided() const;

    // After a run that did not end cleanly: offers the backup of this window's slot when it
    // is newer than the last clean end (`lastCleanEnd` invalid: none is known), and opens it
    // as an unsaved document of its original path when the user says Yes (then true). No
    // removes the backup; a question closed without an answer keeps it for the next start.
    bool offerRecovery(const QDateTime& lastCleanEnd);

    // After a run that did not end cleanly: for each copy a write in place kept and did not
    // remove since the last clean end, asks whether to write it back over its file; Yes does,
    // No leaves the file and the copy as they are.
    void offerKeptCopies(const QDateTime& lastCleanEnd);

    // Starts `work` beside the window, as `command` (the caption its error names): what it
    // throws (an AppError, running out of memory, any other exception) reaches the user once
    // it has ended, as a command's error does, after `stopped` has shown that the work did not
    // finish; the window goes on.
    void startBeside(BackgroundWork& work, const QString& command,
                     std::function<void()> stopped = {}) override;
    // Stops the work beside the window and waits for it until `deadline`; false when some is
    // still running then (stuck in a read that does not return), which the window must not
    // be taken down under: the program then ends without taking it down.
    bool endBackgroundWork(QDeadlineTimer deadline);

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Runs `handler` as the command `command` (its caption): an escaping error (an AppError,
    // running out of memory, any other exception) goes to the error box, which names the
    // command when memory ran out. Each handler is guarded once, where it is connected.
    void guarded(const QString& command, const std::function<void()>& handler) override;
    // A step of the command under way, guarded as it is.
    void guarded(const std::function<void()>& handler) { guarded(m_command, handler); }
    // In a catch block of `command`: shows the error being handled as its guard would, for a
    // step whose failure the command goes on after.
    void showFailure(const QString& command);
    // Opens the document at `path` as openDocument does; throws AppError, as it reads.
    void openDocumentFile(const QString& path);
    void setSaveEnabled(bool enabled);
    bool writeDocument(const QString& path, SaveFormat format);
    // Whether `path` may be written: asks first when it is the document's own file and
    // changed on disk since this window opened or saved it.
    bool mayReplaceOnDisk(const QString& path);
    // What other windows see this window has open, and telling the user when one of them has
    // `path` open too.
    void noteOpenFiles();
    void tellOfOtherWindow(const QString& path, const QString& what) override;
    void showDocumentState();
    void showOpenCommandDone();
    // True while a project is open and no document is (none opened, nothing typed).
    bool awaitingDocument() const;
    // Code List is open to a project's window at once; the commands on the open document
    // (Auto Code, Save, Quick Save, its reports and exports) wait for one.
    void showDocumentCommands();
    // Colours the document with the code list and puts the caret at its start, in focus.
    void colourDocument();
    bool saveDocumentAs();
    // Saves the document where Quick Save does: its own file in its format, a Word or
    // OpenDocument document as the RTF copy beside it; the Save dialog where neither is known.
    // `copyBeside` false: a Word or OpenDocument document gets the dialog, proposing the copy.
    bool saveToOwnFile(bool copyBeside);
    bool mayDiscardChanges();
    enum class SaveAnswer { NothingToSave, Saved, NotSaved, Discarded, Kept };
    SaveAnswer askToSave();
    QToolButton* addCommand(const QString& name, const QString& caption, const QString& image,
                            void (TForm1::*handler)());
    void buildWindow();
    void addExportMenu();
    void addCodeListMenu();
    void addSaveMenu();
    void addProjectMenu();
    // The file a report is saved to, proposed beside `counted` (the project's file or the
    // document's) and named after it and `kind`; empty: cancelled.
    QString chooseReportPath(const QString& counted, const QString& kind) override;
    // A menu arrow on a toolbar command, and the items in it.
    QMenu* attachMenu(QToolButton* button, const QString& name);
    QAction* addMenuItem(QMenu* menu, const QString& name, const QString& text,
                         void (TForm1::*handler)());
    // An item whose command a feature's controller runs.
    QAction* addMenuItem(QMenu* menu, const QString& name, const QString& text,
                         const std::function<void()>& handler);
    // Loads the code list at `path` as the Code List command does; a file that holds no code
    // is refused (AppError), unless it is the list the code list editor has just saved
    // (`saved`), whose codes the user may all have deleted.
    void loadCodeList(const QString& path, bool saved = false);
    void openCodeListEditor(CodeListFile file, const QString& path, qsizetype entry);
    void codeListSaved(CodeListEditor& editor, const QString& path,
                       const QList<TagRename>& renames);
    QString chooseExportFile(const QString& filter, const QString& extension) override;
    void FormClose();
    bool FormCloseQuery();

    // What the window's features ask of it (see WindowHost).
    QMainWindow& hostWindow() override { return *this; }
    void addDock(QDockWidget* dock, Qt::DockWidgetArea area,
                 QDockWidget* tabbedWith = nullptr) override;
    QString documentPath() const override;
    bool documentModified() const override;
    QString documentText() const override;
    quint64 documentRevision() const override;
    RichText& documentRich() override;
    void selectRange(qsizetype start, qsizetype length) override;
    void openThroughSaveQuestion(const QString& path) override { openFromProject(path); }
    void recolourDocument() override { colourDocument(); }
    const TTagArray& codeTable() const override;
    bool codeListLoaded() const override;
    QString codeListPath() const override;
    void loadCodeListAt(const QString& path) override { loadCodeList(path); }
    void showStatusNote(const QString& note) override;
    WindowRunner& runner() override { return *m_runner; }
    QStringList chooseFilesToOpen(const QString& title, const QString& filter,
                                  QFileDialog::FileMode mode, bool rememberFolder) override;
    QString chooseNewFile(const QString& title, const QString& filter, const QString& suffix,
                          const QString& proposed) override;
    void projectChanged(const QString& opened) override;

    QToolBar* tbrMenu;
    QStyle* m_captionStyle; // the commands' buttons draw their captions with it
    QToolButton* btnOpen;
    QToolButton* btnLoadTag;
    QToolButton* btnAutoTag;
    QToolButton* btnSaveAs;
    QToolButton* btnStat;
    QToolButton* btnSearch;
    QToolButton* btnAbout;
    QWidget* plTag;
    QWidget* tbrTag;
    QSplitter* Splitter1;
    RichEditor* rdtText;
    StatusLine* m_status; // the status word, the code list's and the document's files, the note
    EditorMenu* PopMenu;
    QAction* m_editCodeListItem;
    QAction* m_pickCodeItem;
    QAction* m_quickSaveItem;
    // The window's file dialogs, which the host's file prompts forward to.
    std::unique_ptr<FileChooser> m_files;
    FindDialog* FindDialog1;
    QPoint findDialogPosition;
    QTimer* Timer1;
    const WindowPrompts* m_prompts;
    QString m_command; // the command under way, which its errors name
    // Handles the window's events during long commands and runs their work beside them.
    std::unique_ptr<WindowRunner> m_runner;
    // The window's features, which own their panes, docks and work beside the window.
    ProjectController* m_projects = nullptr;
    RetrievalController* m_retrieval = nullptr;
    SearchController* m_search = nullptr;
    AgreementController* m_agreement = nullptr;
    // Manual coding (the codes' buttons and items, Apply Code, Remove Coding), and the open
    // document's reports and exports.
    CodingController* m_coding = nullptr;
    ReportsController* m_reports = nullptr;
    QList<QAction*> m_projectItems;  // enabled while a project is open
    QList<QAction*> m_documentItems; // the Statistics menu's items on the open document

    // The open document and the loaded code list; the status line shows their state and
    // nothing reads it back from there.
    DocumentSession* m_document = nullptr;
    CodeListSession* m_codes;
    std::unique_ptr<SessionRecord> m_session; // null: no session (slot 0's files)
    QStringList m_notedFiles;                 // what the session's note last said
};
