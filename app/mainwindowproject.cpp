// The window's project commands: a project's file, its document list, and opening its
// documents through the Open command's own path.
#include "app/mainwindow.h"

#include "app/agreementpane.h"
#include "app/busyindicator.h"
#include "app/codelist/codelistsession.h"
#include "app/codeviews.h"
#include "app/counttext.h"
#include "app/document/documentsession.h"
#include "app/projectpane.h"
#include "app/retrievalpane.h"
#include "app/richeditor.h"
#include "app/savepaths.h"
#include "app/searchpane.h"
#include "app/windowrunner.h"
#include "exchange/documentsarchive.h"
#include "exchange/projectnames.h"
#include "exchange/tables.h"
#include "files/opendocument.h"
#include "project/projectcounts.h"
#include "project/projectfile.h"
#include "project/projectsearch.h"
#include "segments/codeddocument.h"
#include "segments/retrieval.h"
#include "stats/codereport.h"
#include "stats/report.h"
#include "stats/statistics.h"
#include "text/apperror.h"
#include "text/codepage.h"
#include "text/messages.h"
#include "text/programfiles.h"
#include "text/textfile.h"

#include <QDesktopServices>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QProgressDialog>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>

#include <memory>
#include <mutex>
#include <optional>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

constexpr int kRecentProjects = 8;

// Documents read and counted at once: each is held whole while it is counted, so the
// memory of a large project stays that of a few documents; more threads than these gain
// little, as reading them waits for the disk.
constexpr int kDocumentsAtOnce = 4;

// Runs `apply` on the thread of `context` unless a newer run has begun since `generation`:
// what an older run posted before it ended is left out.
template <typename Apply>
void deliver(QObject* context, const quint64& current, quint64 generation, Apply apply) {
    QMetaObject::invokeMethod(
        context,
        [&current, generation, apply = std::move(apply)]() mutable {
            if (generation == current)
                apply();
        },
        Qt::QueuedConnection);
}

QString projectFilter() {
    return u"Tessmark Project (*.%1)"_s.arg(QString::fromUtf16(Project::kExtension));
}

QString recentProjectsPath() {
    return programDataPath(u"recent-projects"_s);
}

// What a document's file is on disk, to tell whether it changed since it was counted.
QStringList fileStates(const QStringList& paths) {
    QStringList states;
    for (const QString& path : paths) {
        const QFileInfo file(path);
        states.append(file.exists()
                          ? u"%1 %2"_s.arg(file.size()).arg(file.lastModified().toMSecsSinceEpoch())
                          : QString());
    }
    return states;
}

// What the status line adds for documents that could not be read: how many, and which.
QString unreadNote(const QStringList& names) {
    return u" (%1 could not be read: %2)"_s.arg(
        countText(names.size(), u"document"_s, u"documents"_s), names.join(u", "_s));
}

QStringList readRecentProjects() {
    try {
        QStringList paths =
            QString::fromUtf8(readFileBytes(recentProjectsPath())).split(u'\n', Qt::SkipEmptyParts);
        return paths.mid(0, kRecentProjects);
    } catch (const AppError&) {
        return {}; // none yet
    }
}

} // namespace

void TForm1::buildProjectPane() {
    m_projectPane = new ProjectPane(this);
    m_projectDock = new QDockWidget(u"Project"_s, this);
    m_projectDock->setObjectName(u"dckProject"_s);
    m_projectDock->setFeatures(QDockWidget::NoDockWidgetFeatures);
    m_projectDock->setWidget(m_projectPane);
    addDockWidget(Qt::LeftDockWidgetArea, m_projectDock);
    m_projectDock->hide(); // only while a project is open

    m_retrievalPane = new RetrievalPane(this);
    m_retrievalDock = new QDockWidget(u"Coded Segments"_s, this);
    m_retrievalDock->setObjectName(u"dckRetrieval"_s);
    m_retrievalDock->setFeatures(QDockWidget::DockWidgetClosable);
    m_retrievalDock->setWidget(m_retrievalPane);
    addDockWidget(Qt::BottomDockWidgetArea, m_retrievalDock);
    m_retrievalDock->hide();
    connect(m_retrievalPane, &RetrievalPane::retrieveRequested, this,
            [this] { guarded([this] { runRetrieval(); }); });
    connect(m_retrievalPane, &RetrievalPane::rowChosen, this,
            [this](const RetrievedRow& row) { guarded([this, &row] { goToRetrievedRow(row); }); });
    m_searchPane = new SearchPane(this);
    m_searchDock = new QDockWidget(u"Find in Project"_s, this);
    m_searchDock->setObjectName(u"dckSearch"_s);
    m_searchDock->setFeatures(QDockWidget::DockWidgetClosable);
    m_searchDock->setWidget(m_searchPane);
    addDockWidget(Qt::BottomDockWidgetArea, m_searchDock);
    tabifyDockWidget(m_retrievalDock, m_searchDock);
    m_searchDock->hide();
    connect(m_searchPane, &SearchPane::findRequested, this,
            [this] { guarded([this] { runProjectSearch(); }); });
    connect(m_searchPane, &SearchPane::hitChosen, this,
            [this](const ProjectHit& hit) { guarded([this, &hit] { goToProjectHit(hit); }); });
    connect(m_retrievalPane, &RetrievalPane::exportCsvRequested, this,
            [this] { guarded([this] { exportRetrieval(false); }); });
    connect(m_retrievalPane, &RetrievalPane::exportReportRequested, this,
            [this] { guarded([this] { exportRetrieval(true); }); });
    connect(m_retrievalPane, &RetrievalPane::firstCodeChanged, this, [this] {
        const qint32 code = m_retrievalPane->firstCode();
        m_projectPane->setCountedCode(code, code >= 0 ? m_codes->tags()[code].Name : QString());
    });
    // The path is copied: saving the open document first may list the documents anew.
    connect(m_projectPane, &ProjectPane::openRequested, this,
            [this](const QString& path) { guarded([this, path] { openFromProject(path); }); });
    // A memo is written to the project a moment after the typing pauses.
    m_memoTimer = new QTimer(this);
    m_memoTimer->setSingleShot(true);
    m_memoTimer->setInterval(600);
    connect(m_memoTimer, &QTimer::timeout, this, [this] { guarded([this] { saveMemo(); }); });
    connect(m_projectPane, &ProjectPane::memoEdited, this, [this](const QString& memo) {
        m_pendingMemo = memo;
        m_memoTimer->start();
    });
    connect(m_projectPane, &ProjectPane::filesDropped, this,
            [this](const QStringList& paths) { guarded([this, &paths] { addToProject(paths); }); });
    // Edits are counted once the typing pauses, so that a long document is not counted per
    // key.
    m_openCountTimer = new QTimer(this);
    m_openCountTimer->setSingleShot(true);
    m_openCountTimer->setInterval(400);
    connect(m_openCountTimer, &QTimer::timeout, this,
            [this] { guarded([this] { countOpenProjectDocument(); }); });
    // A file renamed or changed by another program shows in the list without reopening the
    // project: its folders are watched, and the files looked at when the window is used again.
    m_documentWatcher = new QFileSystemWatcher(this);
    m_fileCheckTimer = new QTimer(this);
    m_fileCheckTimer->setSingleShot(true);
    m_fileCheckTimer->setInterval(200);
    connect(m_fileCheckTimer, &QTimer::timeout, this,
            [this] { guarded([this] { recheckProjectFiles(); }); });
    connect(m_documentWatcher, &QFileSystemWatcher::directoryChanged, m_fileCheckTimer,
            qOverload<>(&QTimer::start));
    connect(m_documentWatcher, &QFileSystemWatcher::fileChanged, m_fileCheckTimer,
            qOverload<>(&QTimer::start));
    connect(qApp, &QGuiApplication::applicationStateChanged, this,
            [this](Qt::ApplicationState state) {
                if (state == Qt::ApplicationActive)
                    guarded([this] { recheckProjectFiles(); });
            });
}

void TForm1::addProjectMenu() {
    // The click stays Open File; the arrow holds the project's commands.
    QMenu* menu = attachMenu(btnOpen, u"mnuOpen"_s);
    addMenuItem(menu, u"miOpenFile"_s, u"Open File\u2026"_s, &TForm1::btnOpenClick);
    menu->addSeparator();
    addMenuItem(menu, u"miNewProject"_s, u"New Project\u2026"_s, &TForm1::newProjectClick);
    addMenuItem(menu, u"miOpenProject"_s, u"Open Project\u2026"_s, &TForm1::openProjectClick);
    m_recentProjectsMenu = menu->addMenu(u"Recent Projects"_s);
    m_recentProjectsMenu->setObjectName(u"mnuRecentProjects"_s);
    connect(m_recentProjectsMenu, &QMenu::aboutToShow, this, [this] { fillRecentProjects(); });
    menu->addSeparator();
    m_projectItems.append(addMenuItem(menu, u"miAddDocuments"_s, u"Add Documents\u2026"_s,
                                      &TForm1::addDocumentsClick));
    m_projectItems.append(addMenuItem(menu, u"miRemoveFromProject"_s, u"Remove from Project"_s,
                                      &TForm1::removeFromProjectClick));
    m_projectItems.append(
        addMenuItem(menu, u"miCloseProject"_s, u"Close Project"_s, &TForm1::closeProjectClick));
    menu->addSeparator();
    m_projectItems.append(addMenuItem(menu, u"miRetrieve"_s, u"Retrieve Coded Segments\u2026"_s,
                                      &TForm1::retrieveClick));
    m_projectItems.append(addMenuItem(menu, u"miFindInProject"_s, u"Find in Project\u2026"_s,
                                      &TForm1::findInProjectClick));
    for (QAction* item : std::as_const(m_projectItems))
        item->setEnabled(false);
}

void TForm1::fillRecentProjects() {
    m_recentProjectsMenu->clear();
    const QStringList recent = readRecentProjects();
    for (const QString& path : recent) {
        QAction* item = m_recentProjectsMenu->addAction(QDir::toNativeSeparators(path));
        connect(item, &QAction::triggered, this, [this, path] {
            guarded(QDir::toNativeSeparators(path), [this, &path] { openProject(path); });
        });
    }
    if (recent.isEmpty())
        m_recentProjectsMenu->addAction(u"(none)"_s)->setEnabled(false);
}

void TForm1::rememberProject(const QString& path) {
    QStringList recent = readRecentProjects();
    recent.removeAll(path);
    recent.prepend(path);
    try {
        writeFileAtomically(recentProjectsPath(),
                            recent.mid(0, kRecentProjects).join(u'\n').toUtf8());
    } catch (const AppError&) {
        // The list is a convenience: the project itself is open.
    }
}

void TForm1::newProjectClick() {
    ExportDialog1->setWindowTitle(u"New Project"_s);
    ExportDialog1->setNameFilter(projectFilter());
    ExportDialog1->setDefaultSuffix(QString::fromUtf16(Project::kExtension));
    ExportDialog1->setDirectory(startFolder(m_lastOpenFolder));
    ExportDialog1->selectFile(u"Project.%1"_s.arg(QString::fromUtf16(Project::kExtension)));
    if (!runDialog(*ExportDialog1))
        return;
    const QString path =
        QFileInfo(EnsureExtension(ExportDialog1->selectedFiles().value(0),
                                  u"."_s + QString::fromUtf16(Project::kExtension)))
            .absoluteFilePath();
    Project project(path);
    // The open document and the loaded code list start it.
    if (m_codes->isLoaded())
        project.setCodeListPath(QFileInfo(m_codes->path()).absoluteFilePath());
    if (!m_document->path().isEmpty())
        project.addDocuments({QFileInfo(m_document->path()).absoluteFilePath()});
    project.write();
    showProject(std::move(project));
    showNote(u"Project written to %1"_s.arg(QDir::toNativeSeparators(path)));
}

void TForm1::openProjectClick() {
    OpenDialog1->setWindowTitle(u"Open Project"_s);
    OpenDialog1->setDirectory(startFolder(m_lastOpenFolder));
    OpenDialog1->setNameFilter(projectFilter());
    if (!runDialog(*OpenDialog1))
        return;
    const QString path = OpenDialog1->selectedFiles().value(0);
    m_lastOpenFolder = QFileInfo(path).absolutePath();
    openProject(path);
}

void TForm1::openProject(const QString& path) {
    // Read whole first: a file that is no project changes nothing, and a pipe in its place
    // is refused rather than waited for.
    openRegularFile(path, u"project"_s);
    Project project = Project::read(path);
    const QString codeList = project.codeListPath();
    showProject(std::move(project));
    tellOfOtherWindow(m_project->path(), u"project"_s);
    // As Code List loads it; a list that fails leaves the project open, its documents listed.
    if (!codeList.isEmpty() && codeList != m_codes->path())
        loadCodeList(codeList);
}

void TForm1::showProject(Project project) {
    clearProjectPanes();
    m_project = std::make_unique<Project>(std::move(project));
    noteOpenFiles();
    rememberProject(m_project->path());
    for (QAction* item : std::as_const(m_projectItems))
        item->setEnabled(true);
    m_projectDock->setWindowTitle(
        u"Project: %1"_s.arg(QFileInfo(m_project->path()).completeBaseName()));
    const bool wasShown = m_projectDock->isVisible();
    m_projectDock->show();
    // A window narrower than its screen grows to make room for the list rather than
    // squeezing the editor; one that fills the screen gives the list its share. A maximised
    // one may not fill it yet (the window manager has not answered): resized, it would drop
    // out of being maximised.
    const QScreen* shown = screen();
    const int widest = shown ? shown->availableGeometry().width() : 0;
    const bool keepSize = std::exchange(m_keepSizeForFirstProject, false);
    if (!wasShown && !keepSize && !isFullScreen() && !isMaximized() &&
        frameGeometry().width() < widest) {
        const int wanted = width() + m_projectDock->sizeHint().width();
        resize(std::min(wanted, widest - (frameGeometry().width() - width())), height());
        // Grown past the screen's right edge, it moves left so that all of it shows.
        const QRect free = shown->availableGeometry();
        if (!isMaximized() && frameGeometry().right() > free.right())
            move(std::max(free.left(), x() - (frameGeometry().right() - free.right())), y());
    }
    listProjectDocuments();
    showDocumentCommands();
}

void TForm1::listProjectDocuments() {
    m_projectPane->setDocuments(m_project->shownNames(), m_project->documentPaths());
    m_projectPane->setOpenDocument(m_document->path(), m_document->isModified());
    showProjectMemo();
    countProjectDocuments();
}

void TForm1::countProjectDocuments() {
    if (!m_project)
        return;
    m_counting.reset(); // a count under way is of an older list
    m_openCounting.reset();
    m_openCountTimer->stop(); // this count takes the editor's text as it is now
    m_projectPane->countsPending();
    const quint64 generation = ++m_countGeneration;
    const quint64 openGeneration = ++m_openCountGeneration;
    const DocumentTexts texts = documentTexts();
    const TTagArray tags = m_codes->tags();
    ProjectPane* pane = m_projectPane; // outlives the count: the window ends it first
    m_documentFileStates = fileStates(texts.paths);
    QStringList folders;
    for (const QString& path : texts.paths) {
        const QString folder = QFileInfo(path).absolutePath();
        if (!folders.contains(folder))
            folders.append(folder);
    }
    if (!m_documentWatcher->directories().isEmpty())
        m_documentWatcher->removePaths(m_documentWatcher->directories());
    if (!folders.isEmpty())
        m_documentWatcher->addPaths(folders);
    // Counted beside the window, each document read, counted and let go in turn, a few at
    // once.
    m_counting = std::make_unique<BackgroundWork>(
        [this, texts, tags, pane, generation, openGeneration](const std::atomic<bool>& cancelled) {
            forEachOnShares(*m_runner, texts.paths.size(), kDocumentsAtOnce, [&](qsizetype i) {
                if (cancelled)
                    return;
                const QString& path = texts.paths[i];
                DocumentSummary summary =
                    texts.isOpen(i)
                        ? summarizeText(texts.openText, QFileInfo(path).fileName(), tags)
                        : summarizeDocument(path, tags, NarrowCodePage::system());
                // The open document's count from an edit made since is newer than this one.
                deliver(pane, m_countGeneration, generation,
                        [this, pane, i, open = texts.isOpen(i), openGeneration,
                         summary = std::move(summary)] {
                            if (!open || openGeneration == m_openCountGeneration)
                                pane->setSummary(i, summary);
                        });
            });
        });
    startBeside(*m_counting, u"Count Project Documents"_s);
}

void TForm1::startBeside(BackgroundWork& work, const QString& command,
                         std::function<void()> stopped) {
    connect(&work, &BackgroundWork::failed, this,
            [this, command, stopped = std::move(stopped)](const std::exception_ptr& failure) {
                if (stopped)
                    stopped();
                guarded(command, [&failure] { std::rethrow_exception(failure); });
            });
    work.start();
}

bool TForm1::endBackgroundWork(QDeadlineTimer deadline) {
    for (BackgroundWork* work : {m_counting.get(), m_openCounting.get(), m_retrieving.get(),
                                 m_searching.get(), m_reportCounting.get()}) {
        if (work)
            work->cancel(); // all at once, so that they end side by side
    }
    m_counting.reset();
    m_openCounting.reset();
    m_retrieving.reset();
    m_searching.reset();
    m_reportCounting.reset();
    return BackgroundWork::leftoversEnded(deadline);
}

void TForm1::countOpenProjectDocument() {
    if (!m_project)
        return;
    const DocumentTexts texts = documentTexts();
    qsizetype index = -1;
    for (qsizetype i = 0; i < texts.paths.size() && index < 0; ++i) {
        if (texts.isOpen(i))
            index = i;
    }
    if (index < 0)
        return;
    m_openCounting.reset();
    const quint64 generation = ++m_openCountGeneration;
    const TTagArray tags = m_codes->tags();
    const QString name = QFileInfo(texts.paths[index]).fileName();
    ProjectPane* pane = m_projectPane;
    m_openCounting = std::make_unique<BackgroundWork>([this, pane, generation, index, name, tags,
                                                       text = texts.openText](
                                                          const std::atomic<bool>& cancelled) {
        DocumentSummary summary = summarizeText(text, name, tags);
        if (cancelled)
            return;
        deliver(pane, m_openCountGeneration, generation,
                [pane, index, summary = std::move(summary)] { pane->setSummary(index, summary); });
    });
    startBeside(*m_openCounting, u"Count Project Documents"_s);
}

void TForm1::recheckProjectFiles() {
    if (m_project && fileStates(m_project->documentPaths()) != m_documentFileStates)
        countProjectDocuments();
}

void TForm1::addDocumentsClick() {
    if (!m_project)
        return;
    OpenDialog1->setWindowTitle(u"Add Documents"_s);
    OpenDialog1->setDirectory(startFolder(m_lastOpenFolder));
    OpenDialog1->setNameFilter(QString::fromUtf16(kDocumentFilter));
    OpenDialog1->setFileMode(QFileDialog::ExistingFiles);
    const bool chosen = runDialog(*OpenDialog1);
    OpenDialog1->setFileMode(QFileDialog::AnyFile);
    if (!chosen)
        return;
    QStringList paths;
    for (const QString& path : OpenDialog1->selectedFiles())
        paths.append(QFileInfo(path).absoluteFilePath());
    if (!paths.isEmpty())
        m_lastOpenFolder = QFileInfo(paths.first()).absolutePath();
    addToProject(paths);
}

void TForm1::addToProject(const QStringList& paths) {
    if (!m_project)
        return;
    qsizetype added = 0;
    // Made on the file as it is now: what changed there since it was read stays. A project
    // that cannot be written keeps its old list.
    const Project changed = Project::update(m_project->path(), [&paths, &added](Project& project) {
        added = project.addDocuments(paths);
        return added > 0;
    });
    *m_project = changed;
    listProjectDocuments();
    if (added == 0)
        return;
    showNote(added == 1 ? u"1 document added to the project"_s
                        : u"%1 documents added to the project"_s.arg(added));
}

void TForm1::removeFromProjectClick() {
    if (!m_project)
        return;
    const QList<qsizetype> chosen = m_projectPane->selectedIndexes();
    if (chosen.isEmpty())
        return;
    // By path: the file may list them elsewhere by now.
    QStringList removed;
    for (const qsizetype index : chosen)
        removed.append(m_project->documentPaths().value(index));
    *m_project = Project::update(m_project->path(), [&removed](Project& project) {
        const qsizetype before = project.documentCount();
        for (const QString& path : std::as_const(removed))
            project.removeDocument(project.indexOf(path));
        return project.documentCount() != before;
    });
    listProjectDocuments();
}

void TForm1::saveMemo() {
    m_memoTimer->stop();
    if (!m_project || !m_pendingMemo)
        return;
    const QString memo = *m_pendingMemo;
    const qsizetype index = m_project->indexOf(m_memoDocument);
    if (index < 0 || m_project->memo(index) == memo) {
        m_pendingMemo.reset();
        return;
    }
    const QString document = m_memoDocument;
    bool inProject = true;
    // A project that cannot be written keeps its old memo, and the typed one stays to be
    // saved by the next try.
    const Project changed =
        Project::update(m_project->path(), [&document, &memo, &inProject](Project& project) {
            const qsizetype now = project.indexOf(document);
            inProject = now >= 0;
            if (!inProject || project.memo(now) == memo)
                return false;
            project.setMemo(now, memo);
            return true;
        });
    m_pendingMemo.reset();
    const bool sameList = changed.documentPaths() == m_project->documentPaths();
    *m_project = changed;
    if (!sameList)
        listProjectDocuments();
    if (!inProject)
        throw AppError(u"\u201C%1\u201D was taken out of the project file, so its memo was "
                       u"not saved"_s.arg(QDir::toNativeSeparators(document)));
}

QString TForm1::openDocumentMemo() {
    if (!m_project || m_document->path().isEmpty())
        return {};
    // What was typed last counts, also where the project could not take it yet.
    if (m_pendingMemo && m_memoDocument == m_document->path())
        return *m_pendingMemo;
    const qsizetype index = m_project->indexOf(m_document->path());
    return index >= 0 ? m_project->memo(index) : QString();
}

void TForm1::showProjectMemo() {
    if (!m_project)
        return;
    // What was typed for the document before goes to the project first.
    if (m_pendingMemo && m_memoDocument != m_document->path()) {
        guarded([this] { saveMemo(); });
        // One that could not be saved was said so; it must not become the next document's.
        m_pendingMemo.reset();
    }
    m_memoDocument = m_document->path();
    const qsizetype index =
        m_document->path().isEmpty() ? -1 : m_project->indexOf(m_document->path());
    m_projectPane->showMemo(index >= 0 ? m_project->memo(index) : QString(), index >= 0);
}

void TForm1::closeProjectClick() {
    guarded([this] { saveMemo(); });
    m_counting.reset();
    m_openCounting.reset();
    m_openCountTimer->stop();
    if (!m_documentWatcher->directories().isEmpty())
        m_documentWatcher->removePaths(m_documentWatcher->directories());
    if (m_reportCounting)
        m_reportCounting->cancel(); // its report is not written
    m_searchDock->hide();
    m_retrievalDock->hide();
    clearProjectPanes();
    m_project.reset();
    m_projectDock->hide();
    for (QAction* item : std::as_const(m_projectItems))
        item->setEnabled(false);
    btnLoadTag->setEnabled(!rdtText->rich().isBlank());
    showDocumentCommands();
    noteOpenFiles();
}

void TForm1::clearProjectPanes() {
    ++m_projectGeneration;
    m_retrieving.reset();
    m_searching.reset();
    ++m_retrievalGeneration; // what an older run still posts is left out
    ++m_searchGeneration;
    m_retrievalPane->clearRows(QString());
    m_searchPane->clearHits(QString());
    m_agreementPane->clear(QString());
}

void TForm1::panesFollowCodeList() {
    if (m_retrievalPane->setCodes(m_codes->tags()) && m_retrieving) {
        m_retrieving.reset(); // its rows would name the old table's entries
        ++m_retrievalGeneration;
        m_retrievalPane->clearRows(u"The code list changed: Retrieve again."_s);
    }
    if (!m_agreementPane->shownCodes().isEmpty() &&
        !sameCodes(m_agreementPane->shownCodes(), m_codes->tags()))
        m_agreementPane->clear(u"The code list changed: compare again."_s);
}

void TForm1::openFromProject(const QString& path) {
    // The open document stays as the editor has it, edits and all: retrieval and search read
    // it from there. Any other opens through the Open command's own path, its question first,
    // so that no edit is lost by switching.
    if (QDir::cleanPath(path) == QDir::cleanPath(m_document->path()))
        return;
    if (!mayDiscardChanges())
        return;
    m_lastOpenFolder = QFileInfo(path).absolutePath();
    openDocument(path);
}

void TForm1::projectCodeListLoaded(const QString& path) {
    panesFollowCodeList();
    if (!m_project)
        return;
    const QString absolute = QFileInfo(path).absoluteFilePath();
    if (m_project->codeListPath() != absolute) {
        try {
            *m_project = Project::update(m_project->path(), [&absolute](Project& project) {
                project.setCodeListPath(absolute);
                return true;
            });
        } catch (const AppError& error) {
            // The list is loaded; only the project does not remember it.
            showMessage(MessageKind::Error, error.message());
        }
    }
    countProjectDocuments();
}

void TForm1::openFileArgument(const QString& path) {
    if (QFileInfo(path).suffix().compare(QString::fromUtf16(Project::kExtension),
                                         Qt::CaseInsensitive) == 0)
        guarded([this, &path] { openProject(path); });
    else
        openDocument(path);
}

QString TForm1::projectPath() const {
    return m_project ? m_project->path() : QString();
}

void TForm1::retrieveClick() {
    if (!m_project)
        return;
    m_retrievalPane->setCodes(m_codes->tags());
    m_retrievalDock->show();
    m_retrievalPane->codes()->setFocus();
}

void TForm1::runRetrieval() {
    if (!m_project)
        return;
    const RetrievalQuery query = m_retrievalPane->query();
    if (query.codes.isEmpty()) {
        m_retrievalPane->clearRows(u"Choose one or more codes first."_s);
        return;
    }
    const QList<qsizetype> chosen = retrievalDocuments();
    m_retrieving.reset();
    m_retrievalPane->clearRows(u"Retrieving\u2026"_s);
    const quint64 generation = ++m_retrievalGeneration;
    const DocumentTexts texts = documentTexts();
    const QStringList names = m_project->shownNames();
    const TTagArray tags = m_codes->tags();
    const quint64 project = m_projectGeneration;
    RetrievalPane* pane = m_retrievalPane;
    // Beside the window, a few documents at once, each let go once its rows are made; the
    // rows reach the list in document order.
    m_retrieving = std::make_unique<BackgroundWork>([this, pane, generation, chosen, texts, names,
                                                     tags, project,
                                                     query](const std::atomic<bool>& cancelled) {
        std::mutex lock;
        std::vector<std::optional<QList<RetrievedRow>>> ready(size_t(chosen.size()));
        size_t delivered = 0;
        qsizetype found = 0;
        std::vector<char> unread(size_t(chosen.size()), 0); // each share writes its own
        forEachOnShares(*m_runner, chosen.size(), kDocumentsAtOnce, [&](qsizetype k) {
            if (cancelled)
                return;
            const qsizetype index = chosen[k];
            QList<RetrievedRow> rows;
            try {
                const CodedDocument document = codeDocument(tags, names[index], texts.text(index));
                for (const qsizetype kept : retrieveSegments(document, query)) {
                    const CodedSegment& segment = document.segments[kept];
                    rows.append({index, names[index], segment.code, segment.line, segment.textFrom,
                                 segment.textTo, segmentInContext(document, segment), project,
                                 texts.paths[index]});
                }
            } catch (const AppError&) {
                unread[size_t(k)] = 1; // the document list says why
            }
            const std::lock_guard hold(lock);
            ready[size_t(k)] = std::move(rows);
            for (; delivered < ready.size() && ready[delivered]; ++delivered) {
                found += ready[delivered]->size();
                deliver(pane, m_retrievalGeneration, generation,
                        [pane, rows = std::move(*ready[delivered])] { pane->appendRows(rows); });
                ready[delivered].emplace(); // delivered: nothing held
            }
        });
        if (cancelled)
            return;
        QString status = found == 1 ? u"1 segment"_s : u"%1 segments"_s.arg(found);
        status +=
            chosen.size() == 1 ? u" in 1 document"_s : u" in %1 documents"_s.arg(chosen.size());
        QStringList unreadNames;
        for (qsizetype k = 0; k < chosen.size(); ++k) {
            if (unread[size_t(k)])
                unreadNames.append(names[chosen[k]]);
        }
        if (!unreadNames.isEmpty())
            status += unreadNote(unreadNames);
        deliver(pane, m_retrievalGeneration, generation,
                [pane, status] { pane->finishRows(status); });
    });
    startBeside(*m_retrieving, u"Retrieve"_s,
                [pane] { pane->finishRows(u"The retrieval stopped at an error."_s); });
}

void TForm1::goToRetrievedRow(const RetrievedRow& row) {
    showInProjectDocument(row.project, row.documentPath, row.textFrom, row.textTo - row.textFrom);
}

void TForm1::showInProjectDocument(quint64 project, const QString& path, qsizetype start,
                                   qsizetype length) {
    if (!m_project || project != m_projectGeneration || m_project->indexOf(path) < 0) {
        showNote(u"That document is not in the open project: search again."_s);
        return;
    }
    openFromProject(path);
    if (QDir::cleanPath(m_document->path()) != QDir::cleanPath(path))
        return; // the user kept the document that was open
    rdtText->view().setSelStart(start);
    rdtText->view().setSelLength(length);
    rdtText->ensureCursorVisible();
}

TForm1::DocumentTexts TForm1::documentTexts() const {
    return {m_project->documentPaths(), QDir::cleanPath(m_document->path()),
            rdtText->rich().text()};
}

bool TForm1::DocumentTexts::isOpen(qsizetype index) const {
    return QDir::cleanPath(paths[index]) == openPath;
}

QString TForm1::DocumentTexts::text(qsizetype index) const {
    return isOpen(index) ? openText : readDocumentText(paths[index], NarrowCodePage::system());
}

RetrievalPane* TForm1::retrievalPane() const {
    return m_retrievalPane;
}

void TForm1::findInProjectClick() {
    if (!m_project)
        return;
    m_searchDock->show();
    m_searchDock->raise();
    m_searchPane->input()->setFocus();
}

void TForm1::runProjectSearch() {
    if (!m_project)
        return;
    const SearchQuery query = m_searchPane->query();
    m_searching.reset();
    if (query.text.isEmpty()) {
        m_searchPane->clearHits(QString());
        return;
    }
    // A malformed expression is said at once, not once per document, and the count of an
    // earlier search goes with its places.
    if (query.expression) {
        try {
            searchText(u" "_s, query);
        } catch (const AppError&) {
            m_searchPane->clearHits(QString());
            throw;
        }
    }
    m_searchPane->clearHits(u"Searching\u2026"_s);
    const quint64 generation = ++m_searchGeneration;
    const DocumentTexts texts = documentTexts();
    const QStringList names = m_project->shownNames();
    const quint64 project = m_projectGeneration;
    SearchPane* pane = m_searchPane;
    m_searching = std::make_unique<BackgroundWork>([this, pane, generation, texts, names, project,
                                                    query](const std::atomic<bool>& cancelled) {
        const QStringList& paths = texts.paths;
        qsizetype found = 0;
        QStringList cut; // the documents that hold more places than are listed
        QString failure;
        for (qsizetype index = 0; index < paths.size() && failure.isEmpty(); ++index) {
            if (cancelled)
                return;
            QList<ProjectHit> hits;
            bool more = false;
            try {
                for (const SearchHit& hit :
                     searchText(texts.text(index), query, kSearchLimit, &more))
                    hits.append({index, names[index], hit, project, paths[index]});
            } catch (const AppError& error) {
                // A document that cannot be read (missing, or a pipe or a device in its
                // place) is listed so; a search that runs away ends the search.
                if (QFileInfo::exists(paths[index]) && notARegularFile(paths[index]).isEmpty())
                    failure = error.message();
            }
            found += hits.size();
            if (more)
                cut.append(names[index]);
            deliver(pane, m_searchGeneration, generation,
                    [pane, hits = std::move(hits), more, name = names[index]] {
                        pane->appendHits(hits);
                        if (more)
                            pane->appendCut(name, kSearchLimit);
                    });
        }
        const QString status = !failure.isEmpty() ? failure : searchSummary(found, cut);
        deliver(pane, m_searchGeneration, generation, [pane, status] { pane->finishHits(status); });
    });
    startBeside(*m_searching, u"Find in Project"_s,
                [pane] { pane->finishHits(u"The search stopped at an error."_s); });
}

void TForm1::goToProjectHit(const ProjectHit& hit) {
    showInProjectDocument(hit.project, hit.documentPath, hit.hit.start, hit.hit.length);
}

SearchPane* TForm1::searchPane() const {
    return m_searchPane;
}

QList<qsizetype> TForm1::retrievalDocuments() const {
    if (m_retrievalPane->selectedDocumentsOnly())
        return m_projectPane->selectedIndexes();
    QList<qsizetype> all;
    for (qsizetype i = 0; i < m_project->documentCount(); ++i)
        all.append(i);
    return all;
}

void TForm1::exportRetrieval(bool report) {
    if (!m_project)
        return;
    const RetrievalQuery query = m_retrievalPane->query();
    if (query.codes.isEmpty()) {
        m_retrievalPane->clearRows(u"Choose one or more codes first."_s);
        return;
    }
    const QString path = report ? chooseExportFile(u"Web page (*.htm)"_s, u".htm"_s)
                                : chooseExportFile(u"Comma-separated values (*.csv)"_s, u".csv"_s);
    if (path.isEmpty())
        return;
    const QList<qsizetype> chosen = retrievalDocuments();
    const DocumentTexts texts = documentTexts();
    const QStringList names = m_project->shownNames();
    const TTagArray tags = m_codes->tags();
    guarded([this] { saveMemo(); }); // the report prints the memos as written
    QStringList memos;
    for (qsizetype i = 0; i < m_project->documentCount(); ++i)
        memos.append(m_project->memo(i));
    QStringList unread;
    {
        const BusyIndicator busy(statusBar());
        // The documents are read again one at a time, as the list was made, and the file is
        // written as they come.
        m_runner->beside([&] {
            AtomicFileWriter file(path);
            std::optional<CodeReport> codeReport;
            std::unique_ptr<CorpusTable> table;
            if (report)
                codeReport.emplace(file.device(), tags);
            else
                table = segmentTable(file.device(), tags, TableFormat::Csv, query);
            for (const qsizetype index : chosen) {
                QString text;
                try {
                    text = texts.text(index);
                } catch (const AppError&) {
                    unread.append(names[index]); // the document list says why
                    continue;
                }
                const CodedDocument document = codeDocument(tags, names[index], text);
                if (codeReport)
                    codeReport->add(document, retrieveSegments(document, query), memos[index]);
                else
                    table->add(document);
            }
            if (codeReport)
                codeReport->finish();
            else
                table->finish();
            file.commit();
        });
    }
    QString note = report ? u"Code report written to %1"_s.arg(QDir::toNativeSeparators(path))
                          : u"Segments written to %1"_s.arg(QDir::toNativeSeparators(path));
    if (!unread.isEmpty())
        note += unreadNote(unread);
    showNote(note);
    if (report)
        QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void TForm1::exportProjectDocuments(const QString& path) {
    guarded([this] { saveMemo(); });
    const DocumentTexts texts = documentTexts();
    QStringList memos;
    for (qsizetype i = 0; i < m_project->documentCount(); ++i)
        memos.append(texts.isOpen(i) ? openDocumentMemo() : m_project->memo(i));
    const TTagArray tags = m_codes->tags(); // the window takes its turns meanwhile
    DocumentsArchive archive;
    {
        const BusyIndicator busy(statusBar());
        archive = documentsArchive(tags, texts.paths, memos, projectNameFor(path), *m_runner,
                                   [&texts](qsizetype i) { return texts.text(i); });
    }
    writeFileAtomically(path, archive.bytes);
    showNote(u"Project written to %1: %2 documents, %3 codings"_s.arg(
        QDir::toNativeSeparators(path), QString::number(archive.documents),
        QString::number(archive.codings)));
}

void TForm1::projectStatisticsClick() {
    projectStatistics(programDataPath(reportFileName()));
}

void TForm1::saveProjectStatisticsClick() {
    if (!m_project || m_reportCounting)
        return;
    if (const QString path = chooseReportPath(m_project->path(), u"statistics"_s); !path.isEmpty())
        projectStatistics(path);
}

void TForm1::projectStatistics(const QString& report) {
    if (!m_project || m_reportCounting)
        return;
    const DocumentTexts texts = documentTexts();
    const TTagArray tags = m_codes->tags();
    auto* progress = new QProgressDialog(u"Counting the project's documents\u2026"_s, u"Cancel"_s,
                                         0, int(texts.paths.size()), this);
    progress->setObjectName(u"dlgProjectStatistics"_s);
    progress->setWindowTitle(u"Project Statistics Report"_s);
    progress->setMinimumDuration(300);
    progress->setAutoClose(false);
    progress->setAutoReset(false);
    progress->setValue(0);
    // Each document is counted and let go on a core of its own; the counts are added in
    // document order once all are in.
    auto counts = std::make_shared<std::vector<SegmentCounts>>(size_t(texts.paths.size()));
    auto unread = std::make_shared<std::vector<char>>(size_t(texts.paths.size()), 0);
    m_reportCounting = std::make_unique<BackgroundWork>(
        [this, texts, tags, counts, unread, progress](const std::atomic<bool>& cancelled) {
            std::atomic<int> done = 0;
            // Every core: what each holds once counted is its distinct texts, not the document.
            forEachOnShares(*m_runner, texts.paths.size(), m_runner->threads(), [&](qsizetype i) {
                if (cancelled)
                    return;
                try {
                    (*counts)[size_t(i)] = CountSegments(tags, texts.text(i));
                } catch (const AppError&) {
                    (*unread)[size_t(i)] = 1; // the document list says why
                }
                const int now = ++done;
                QMetaObject::invokeMethod(
                    progress, [progress, now] { progress->setValue(now); }, Qt::QueuedConnection);
            });
        });
    connect(progress, &QProgressDialog::canceled, m_reportCounting.get(), &BackgroundWork::cancel);
    connect(m_reportCounting.get(), &BackgroundWork::finished, this,
            [this, progress, counts, unread, report] {
                const bool cancelled = progress->wasCanceled();
                progress->deleteLater();
                // What failed is shown once this returns (see startBeside), and no report
                // is written of the documents counted before it.
                const bool failed = m_reportCounting->hasFailed();
                m_reportCounting.release()->deleteLater();
                if (cancelled || failed || !m_project)
                    return;
                guarded([this, &counts, &unread, &report] {
                    writeProjectReport(*counts, *unread, report);
                });
            });
    startBeside(*m_reportCounting, u"Project Statistics Report"_s);
}

void TForm1::writeProjectReport(std::vector<SegmentCounts>& counts,
                                const std::vector<char>& unreadDocuments, const QString& report) {
    SegmentCounts total;
    for (SegmentCounts& one : counts)
        AddSegmentCounts(total, std::move(one));
    TStatArray stats;
    StatisticsFromCounts(m_codes->tags(), total, stats);
    // The page names the project and each document it counted, and those it could not read.
    const QStringList names = m_project->shownNames();
    QStringList items;
    QStringList unread;
    for (qsizetype i = 0; i < names.size(); ++i) {
        const bool missed = size_t(i) < unreadDocuments.size() && unreadDocuments[size_t(i)];
        if (missed)
            unread.append(names[i]);
        items.append(missed ? names[i] + u" (could not be read: not counted)"_s : names[i]);
    }
    const qsizetype counted = names.size() - unread.size();
    const QString scope = reportScopeHtml(
        u"Project \u201C%1\u201D (%2): %3"_s.arg(
            QFileInfo(m_project->path()).completeBaseName(),
            QDir::toNativeSeparators(m_project->path()),
            counted == 1 ? u"1 document counted"_s : u"%1 documents counted"_s.arg(counted)),
        items);
    bool written = false;
    {
        const BusyIndicator busy(statusBar());
        const QString templatePath = reportTemplatePath();
        m_runner->beside([&] {
            written = WriteReport(stats, templatePath, report, NarrowCodePage::system(), scope);
        });
    }
    if (!written) {
        showMessage(MessageKind::Plain, u"Failed!"_s);
        return;
    }
    QString note = u"Project report written to %1"_s.arg(QDir::toNativeSeparators(report));
    if (!unread.isEmpty())
        note += unreadNote(unread);
    showNote(note);
    QDesktopServices::openUrl(QUrl::fromLocalFile(report));
}
