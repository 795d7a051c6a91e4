#pragma once

#include "app/project/documentwalk.h"
#include "stats/statistics.h"

#include <QObject>
#include <QStringList>

#include <memory>
#include <optional>

class BackgroundWork;
class Project;
class ProjectPane;
class QDockWidget;
class QFileSystemWatcher;
class QMenu;
class QTimer;
class WindowHost;

// The open project: its file, the document list beside the editor with each document's
// counts (worked out beside the window, again after edits and when a file changes on disk),
// the recent projects, the documents' memos, the project statistics report and the REFI-QDA
// export of its documents.
class ProjectController : public QObject {
    Q_OBJECT

public:
    explicit ProjectController(WindowHost& host, QObject* parent = nullptr);
    ~ProjectController() override;

    bool isOpen() const { return m_project != nullptr; }
    // The open project's file; empty when none is open.
    QString path() const;
    // The open project; null when none is.
    const Project* project() const { return m_project.get(); }
    // Projects opened or closed so far: what the rows of retrieval and search name.
    quint64 generation() const { return m_generation; }
    ProjectPane* pane() const { return m_pane; }

    // The project's documents as a walk over them reads them now (see windowCorpus).
    Corpus corpus() const;
    // The documents selected in the list, in list order.
    QList<qsizetype> selectedDocuments() const;
    // The code whose count the list shows; -1: none.
    void setCountedCode(qint32 code);
    // Opens the document at `path` of the project counted `project` (through the Save
    // question) and selects the text from `start`, unless the user kept the open one; a row
    // of another project, or of a document no longer in it, opens nothing and says so.
    void showInDocument(quint64 project, const QString& path, qsizetype start, qsizetype length);

    // The commands: a new project written with the open document and code list, one chosen
    // to open, documents chosen to add, the selected ones removed, the project closed.
    void newProjectClick();
    void openProjectClick();
    void addDocumentsClick();
    void removeFromProjectClick();
    void closeProjectClick();
    // Opens the project file at `path` and loads its code list as Code List does; throws
    // AppError, changing nothing, when it is no project.
    void openProject(const QString& path);
    // Adds the documents at `paths` to the open project and writes it.
    void addToProject(const QStringList& paths);
    // The recent projects in `menu`, each opening its project.
    void fillRecentProjects(QMenu& menu);
    // Keeps the window's size when the first project opens (see TForm1).
    void keepSizeForFirstProject() { m_keepSizeForFirstProject = true; }

    // The open document was opened, saved or changed its modified state: the list marks it
    // and the memo shows its own.
    void documentShown();
    // The open document was edited: its counts follow a moment later.
    void documentEdited();
    // A code list was loaded from `path`: the project remembers it, and counts again.
    void codeListLoaded(const QString& path);
    // Counts every document again (one of them was saved).
    void countDocuments();
    // After `copy` was written of the Word or OpenDocument document at `original`: the copy
    // takes the document's place in the project, its memo with it.
    void replaceDocument(const QString& original, const QString& copy);
    // Writes the memo being typed to the project; an error is said.
    void writeMemo();
    // Writes the memo being typed, then gives every document's memo as the project file
    // holds it.
    QStringList writtenMemos();
    // The memo of the open document in the project, as last typed; empty when it has none.
    QString openDocumentMemo();
    // Writes the project's documents (the open one as the editor holds it) and their memos
    // to the REFI-QDA project at `path`, as `tessmark-cli qdpx` does.
    void exportDocuments(const QString& path);
    // The statistics report over every document of the project, counted beside the window
    // with its progress shown and a Cancel button: where the program keeps its reports, or
    // to a file the user chooses.
    void projectStatisticsClick();
    void saveProjectStatisticsClick();

    // Whether the document list's counts are being worked out (until countsFinished), and
    // whether the project report's are (until reportFinished).
    bool isCounting() const { return m_countRunning; }
    bool isCountingReport() const { return m_reportCounting != nullptr; }
    // Cancels the work beside the window, then lets it go (see TForm1::endBackgroundWork).
    void cancelWork();
    void dropWork();

Q_SIGNALS:
    // A project opens, or the open one closes: what was found in the one before goes.
    void projectChanging();
    // The open project closed.
    void projectClosed();
    // The count of every document has ended, its counts shown (also when cancelled).
    void countsFinished();
    // The project report's count has ended: its report written, cancelled or failed.
    void reportFinished();

private:
    void showProject(Project project);
    void dropCount();
    void rememberProject(const QString& path);
    void listDocuments();
    void countOpenDocument();
    // Counts the documents again when one of their files changed on disk since the last count
    // (renamed, removed, written by another program).
    void recheckFiles();
    void showMemo();
    void saveMemo();
    void projectStatistics(const QString& report);
    // The project report of `total` to `report`; `unread` lists the documents not counted.
    void writeProjectReport(const SegmentCounts& total, const QList<UnreadDocument>& unread,
                            const QString& report);

    WindowHost& m_host;
    std::unique_ptr<Project> m_project;
    quint64 m_generation = 0;
    QDockWidget* m_dock = nullptr;
    ProjectPane* m_pane = nullptr;
    std::unique_ptr<BackgroundWork> m_counting;
    bool m_countRunning = false;
    quint64 m_countGeneration = 0;
    std::unique_ptr<BackgroundWork> m_openCounting; // the open document's count after an edit
    quint64 m_openCountGeneration = 0;
    QTimer* m_openCountTimer = nullptr;
    QTimer* m_memoTimer = nullptr;
    std::optional<QString> m_pendingMemo; // typed, not yet in the project file
    QString m_memoDocument;               // the document the memo pane shows
    // The documents' files as they were at the last count, and what watches their folders.
    QStringList m_documentFileStates;
    QFileSystemWatcher* m_documentWatcher = nullptr;
    QTimer* m_fileCheckTimer = nullptr;
    std::unique_ptr<BackgroundWork> m_reportCounting; // the project report's count
    // Set by keepSizeForFirstProject until the first project is shown.
    bool m_keepSizeForFirstProject = false;
};
