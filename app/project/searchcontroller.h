#pragma once

#include <QObject>

#include <memory>

class BackgroundWork;
class ProjectController;
class QDockWidget;
class RetrievalController;
class SearchPane;
class WindowHost;
struct ProjectHit;

// Find in Project: the text or expression searched for in every document of the open
// project beside the window, a hit leading to its place in its document.
class SearchController : public QObject {
    Q_OBJECT

public:
    // Its dock is tabbed with the retrieval view's.
    SearchController(WindowHost& host, ProjectController& project,
                     const RetrievalController& retrieval, QObject* parent = nullptr);
    ~SearchController() override;

    SearchPane* pane() const { return m_pane; }

    // Shows Find in Project, its input in focus.
    void findInProjectClick();

    // Whether a search runs (until searchFinished, or until it is dropped unfinished: another
    // project).
    bool isSearching() const { return m_running; }
    // Cancels the search under way, then lets it go (see TForm1::endBackgroundWork).
    void cancelWork();
    void dropWork();

Q_SIGNALS:
    // The search has ended, its hits and status shown (also when it stopped at an error).
    void searchFinished();

private:
    void runSearch();
    void goToHit(const ProjectHit& hit);
    // The project opened or closed: what was found goes.
    void clear();
    void dropSearch();

    WindowHost& m_host;
    ProjectController& m_project;
    QDockWidget* m_dock = nullptr;
    SearchPane* m_pane = nullptr;
    std::unique_ptr<BackgroundWork> m_searching;
    bool m_running = false;
    quint64 m_generation = 0;
};
