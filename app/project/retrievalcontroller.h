#pragma once

#include <QObject>

#include <memory>

class BackgroundWork;
class ProjectController;
class QDockWidget;
class RetrievalPane;
class WindowHost;
struct RetrievedRow;

// Retrieve Coded Segments: the retrieval view of the open project's segments, retrieved
// beside the window a few documents at once, a row leading to its place in its document, and
// what it lists written as CSV or as the code report.
class RetrievalController : public QObject {
    Q_OBJECT

public:
    RetrievalController(WindowHost& host, ProjectController& project, QObject* parent = nullptr);
    ~RetrievalController() override;

    RetrievalPane* pane() const { return m_pane; }
    // The dock of the retrieval view, which Find in Project's shares.
    QDockWidget* dock() const;

    // Shows the retrieval view, its codes those of the loaded code list.
    void retrieveClick();
    // A code list was loaded: rows of another table are cleared, and a retrieval under way
    // with them.
    void codeListLoaded();

    // Whether a retrieval runs (until retrievalFinished, or until it is dropped unfinished:
    // another project, another code list).
    bool isRetrieving() const { return m_running; }
    // Cancels the retrieval under way, then lets it go (see TForm1::endBackgroundWork).
    void cancelWork();
    void dropWork();

Q_SIGNALS:
    // The retrieval has ended, its rows and status shown (also when it stopped at an error).
    void retrievalFinished();

private:
    void runRetrieval();
    void goToRow(const RetrievedRow& row);
    QList<qsizetype> chosenDocuments() const;
    // Writes what the retrieval view lists as CSV, or as the code report (then opened).
    void exportRows(bool report);
    // The project opened or closed: what was found goes.
    void clear();
    void dropRetrieval();

    WindowHost& m_host;
    ProjectController& m_project;
    QDockWidget* m_dock = nullptr;
    RetrievalPane* m_pane = nullptr;
    std::unique_ptr<BackgroundWork> m_retrieving;
    bool m_running = false;
    quint64 m_generation = 0;
};
