// The window's Find in Project.
#include "app/project/searchcontroller.h"

#include "app/project/documentwalk.h"
#include "app/project/projectcontroller.h"
#include "app/project/retrievalcontroller.h"
#include "app/project/searchpane.h"
#include "app/windowhost.h"
#include "app/windowrunner.h"
#include "project/projectfile.h"
#include "project/projectsearch.h"
#include "text/apperror.h"

#include <QDockWidget>
#include <QLineEdit>
#include <QMainWindow>

using namespace Qt::StringLiterals;

// The pane is wrapped in a dock that can be closed but not moved or floated, and it starts hidden
// until findInProjectClick shows it. Both requests of the pane go through the host's guarded(),
// which is where an AppError rethrown by runSearch ends up.
SearchController::SearchController(WindowHost& host, ProjectController& project,
                                   const RetrievalController& retrieval, QObject* parent)
    : QObject(parent), m_host(host), m_project(project) {
    m_pane = new SearchPane(&host.hostWindow());
    m_dock = new QDockWidget(u"Find in Project"_s, &host.hostWindow());
    m_dock->setObjectName(u"dckSearch"_s);
    m_dock->setFeatures(QDockWidget::DockWidgetClosable);
    m_dock->setWidget(m_pane);
    host.addDock(m_dock, Qt::BottomDockWidgetArea, retrieval.dock());
    m_dock->hide();
    connect(m_pane, &SearchPane::findRequested, this,
            [this] { m_host.guarded({}, [this] { runSearch(); }); });
    connect(m_pane, &SearchPane::hitChosen, this,
            [this](const ProjectHit& hit) { m_host.guarded({}, [this, &hit] { goToHit(hit); }); });
    // Hits belong to the project they were found in, so they go as soon as the project starts to
    // change; the dock itself is hidden only once the project has closed.
    connect(&project, &ProjectController::projectChanging, this, &SearchController::clear);
    connect(&project, &ProjectController::projectClosed, m_dock, &QDockWidget::hide);
}

SearchController::~SearchController() = default;

void SearchController::clear() {
    dropSearch();
    // Results are posted with the number of the run that found them. If that run was 5, this makes
    // the current number 6, and its late batches no longer match.
    ++m_generation; // what an older run still posts is left out
    m_pane->clearHits(QString());
}

void SearchController::dropSearch() {
    m_searching.reset();
    // Destroying the work also drops its finished connection, so the flag must be cleared here;
    // nothing else would clear it.
    m_running = false;
}

void SearchController::cancelWork() {
    // Only asks the run to stop: the object stays owned and isSearching() stays true until it
    // finishes or dropWork releases it.
    if (m_searching)
        m_searching->cancel();
}

void SearchController::dropWork() {
    dropSearch();
}

void SearchController::findInProjectClick() {
    if (!m_project.isOpen())
        return;
    m_dock->show();
    m_dock->raise();
    m_pane->input()->setFocus();
}

void SearchController::runSearch() {
    if (!m_project.isOpen())
        return;
    const SearchQuery query = m_pane->query();
    // The previous run is let go before anything is shown for the new one, even when the new text
    // turns out empty.
    dropSearch();
    if (query.text.isEmpty()) {
        m_pane->clearHits(QString());
        return;
    }
    // A malformed expression is said at once, not once per document, and the count of an
    // earlier search goes with its places.
    if (query.expression) {
        try {
            // Tried on a single space just to have the expression compiled; the result is ignored
            // and only the AppError matters.
            searchText(u" "_s, query);
        } catch (const AppError&) {
            m_pane->clearHits(QString());
            throw;
        }
    }
    m_pane->clearHits(u"Searching\u2026"_s);
    const quint64 generation = ++m_generation;
    // The corpus, like the query and the project's generation, is copied into the work, so the run
    // does not read the project or the pane's fields from its own thread.
    const Corpus corpus = m_project.corpus();
    const quint64 project = m_project.generation();
    SearchPane* pane = m_pane;
    m_searching = std::make_unique<BackgroundWork>(
        [this, pane, generation, corpus, project, query](const std::atomic<bool>& cancelled) {
            CorpusWalk walk;
            walk.runner = &m_host.runner();
            walk.cancelled = &cancelled;
            // A document that cannot be read (missing, or a pipe or a device in its place) is
            // passed over; a search that runs away ends the search.
            walk.unreadable = Unreadable::ListedWhenAbsent;
            QString status;
            try {
                const CorpusSummary summary = searchCorpus(
                    corpus, query, walk, [&](qsizetype index, QList<SearchHit>&& found, bool more) {
                        QList<ProjectHit> hits;
                        hits.reserve(found.size());
                        for (SearchHit& hit : found)
                            hits.append({index, corpus.name(index), std::move(hit), project,
                                         corpus.paths[index]});
                        // The pane may only be touched on the window's thread, so each document's
                        // hits are moved into a closure and posted there.
                        deliver(pane, m_generation, generation,
                                [pane, hits = std::move(hits), more, name = corpus.name(index)] {
                                    pane->appendHits(hits);
                                    if (more)
                                        pane->appendCut(name, kSearchLimit);
                                });
                    });
                if (summary.cancelled)
                    return;
                status = searchSummary(summary.found, summary.cut);
            } catch (const AppError& error) {
                // Hits already delivered stay listed; the error's text takes the place of the
                // summary.
                status = error.message();
            }
            deliver(pane, m_generation, generation, [pane, status] { pane->finishHits(status); });
        });
    m_running = true;
    // Connected before startBeside, so that even a very short run cannot finish unheard.
    connect(m_searching.get(), &BackgroundWork::finished, this, [this] {
        m_running = false;
        Q_EMIT searchFinished();
    });
    m_host.startBeside(*m_searching, u"Find in Project"_s,
                       [pane] { pane->finishHits(u"The search stopped at an error."_s); });
}

void SearchController::goToHit(const ProjectHit& hit) {
    // The place is named by project generation and path, not by the document's index in the
    // corpus.
    m_project.showInDocument(hit.project, hit.documentPath, hit.hit.start, hit.hit.length);
}
