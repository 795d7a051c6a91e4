// The window's project: its file, its document list with their counts, the recent projects,
// the documents' memos, the project report, and opening its documents through the Open
// command's own path.
#include "app/project/projectcontroller.h"

#include "app/busyindicator.h"
#include "app/project/projectpane.h"
#include "app/savepaths.h"
#include "app/windowhost.h"
#include "app/windowrunner.h"
#include "exchange/documentsarchive.h"
#include "exchange/projectnames.h"
#include "project/projectcounts.h"
#include "project/projectfile.h"
#include "stats/report.h"
#include "text/apperror.h"
#include "text/codepage.h"
#include "text/messages.h"
#include "text/programfiles.h"
#include "text/textfile.h"

#include <QDesktopServices>
#include <QDir>
#include <QDockWidget>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QGuiApplication>
#include <QMainWindow>
#include <QMenu>
#include <QProgressDialog>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <memory>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

constexpr int kRecentProjects = 8;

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

ProjectController::ProjectController(WindowHost& host, QObject* parent)
    : QObject(parent), m_host(host) {
    m_pane = new ProjectPane(&host.hostWindow());
    m_dock = new QDockWidget(u"Project"_s, &host.hostWindow());
    m_dock->setObjectName(u"dckProject"_s);
    m_dock->setFeatures(QDockWidget::NoDockWidgetFeatures);
    m_dock->setWidget(m_pane);
    host.addDock(m_dock, Qt::LeftDockWidgetArea);
    m_dock->hide(); // only while a project is open

    // The path is copied: saving the open document first may list the documents anew.
    connect(m_pane, &ProjectPane::openRequested, this, [this](const QString& path) {
        m_host.guarded({}, [this, path] { m_host.openThroughSaveQuestion(path); });
    });
    // A memo is written to the project a moment after the typing pauses.
    m_memoTimer = new QTimer(this);
    m_memoTimer->setSingleShot(true);
    m_memoTimer->setInterval(600);
    connect(m_memoTimer, &QTimer::timeout, this,
            [this] { m_host.guarded({}, [this] { saveMemo(); }); });
    connect(m_pane, &ProjectPane::memoEdited, this, [this](const QString& memo) {
        m_pendingMemo = memo;
        m_memoTimer->start();
    });
    connect(m_pane, &ProjectPane::filesDropped, this, [this](const QStringList& paths) {
        m_host.guarded({}, [this, &paths] { addToProject(paths); });
    });
    // Edits are counted once the typing pauses, so that a long document is not counted per
    // key.
    m_openCountTimer = new QTimer(this);
    m_openCountTimer->setSingleShot(true);
    m_openCountTimer->setInterval(400);
    connect(m_openCountTimer, &QTimer::timeout, this,
            [this] { m_host.guarded({}, [this] { countOpenDocument(); }); });
    // A file renamed or changed by another program shows in the list without reopening the
    // project: its folders are watched, and the files looked at when the window is used again.
    m_documentWatcher = new QFileSystemWatcher(this);
    m_fileCheckTimer = new QTimer(this);
    m_fileCheckTimer->setSingleShot(true);
    m_fileCheckTimer->setInterval(200);
    connect(m_fileCheckTimer, &QTimer::timeout, this,
            [this] { m_host.guarded({}, [this] { recheckFiles(); }); });
    connect(m_documentWatcher, &QFileSystemWatcher::directoryChanged, m_fileCheckTimer,
            qOverload<>(&QTimer::start));
    connect(m_documentWatcher, &QFileSystemWatcher::fileChanged, m_fileCheckTimer,
            qOverload<>(&QTimer::start));
    connect(qApp, &QGuiApplication::applicationStateChanged, this,
            [this](Qt::ApplicationState state) {
                if (state == Qt::ApplicationActive)
                    m_host.guarded({}, [this] { recheckFiles(); });
            });
}

void ProjectController::fillRecentProjects(QMenu& menu) {
    menu.clear();
    const QStringList recent = readRecentProjects();
    for (const QString& path : recent) {
        QAction* item = menu.addAction(QDir::toNativeSeparators(path));
        connect(item, &QAction::triggered, this,
                [this, path] { m_host.guarded(path, [this, &path] { openProject(path); }); });
    }
    if (recent.isEmpty())
        menu.addAction(u"(none)"_s)->setEnabled(false);
}

void ProjectController::rememberProject(const QString& path) {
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

void ProjectController::newProjectClick() {
    const QString chosen = m_host.chooseNewFile(
        u"New Project"_s, projectFilter(), QString::fromUtf16(Project::kExtension),
        u"Project.%1"_s.arg(QString::fromUtf16(Project::kExtension)));
    if (chosen.isEmpty())
        return;
    const QString path =
        QFileInfo(EnsureExtension(chosen, u"."_s + QString::fromUtf16(Project::kExtension)))
            .absoluteFilePath();
    Project project(path);
    // The open document and the loaded code list start it.
    if (!m_host.codeListPath().isEmpty())
        project.setCodeListPath(QFileInfo(m_host.codeListPath()).absoluteFilePath());
    if (!m_host.documentPath().isEmpty())
        project.addDocuments({QFileInfo(m_host.documentPath()).absoluteFilePath()});
    project.write();
    showProject(std::move(project));
    m_host.showStatusNote(u"Project written to %1"_s.arg(QDir::toNativeSeparators(path)));
}

void ProjectController::openProjectClick() {
    const QStringList chosen =
        m_host.chooseFilesToOpen(u"Open Project"_s, projectFilter(), QFileDialog::AnyFile, true);
    if (chosen.isEmpty())
        return;
    const QString path = chosen.value(0);
    openProject(path);
}

void ProjectController::openProject(const QString& path) {
    // Read whole first: a file that is no project changes nothing, and a pipe in its place
    // is refused rather than waited for.
    openRegularFile(path, u"project"_s);
    Project project = Project::read(path);
    const QString codeList = project.codeListPath();
    showProject(std::move(project));
    m_host.tellOfOtherWindow(m_project->path(), u"project"_s);
    // As Code List loads it; a list that fails leaves the project open, its documents listed.
    if (!codeList.isEmpty() && codeList != m_host.codeListPath())
        m_host.loadCodeListAt(codeList);
}

void ProjectController::showProject(Project project) {
    ++m_generation;
    Q_EMIT projectChanging();
    m_project = std::make_unique<Project>(std::move(project));
    rememberProject(m_project->path());
    m_dock->setWindowTitle(u"Project: %1"_s.arg(QFileInfo(m_project->path()).completeBaseName()));
    const bool wasShown = m_dock->isVisible();
    m_dock->show();
    // A window narrower than its screen grows to make room for the list rather than
    // squeezing the editor; one that fills the screen gives the list its share. A maximised
    // one may not fill it yet (the window manager has not answered): resized, it would drop
    // out of being maximised.
    QMainWindow& window = m_host.hostWindow();
    const QScreen* shown = window.screen();
    const int widest = shown ? shown->availableGeometry().width() : 0;
    const bool keepSize = std::exchange(m_keepSizeForFirstProject, false);
    if (!wasShown && !keepSize && !window.isFullScreen() && !window.isMaximized() &&
        window.frameGeometry().width() < widest) {
        const int wanted = window.width() + m_dock->sizeHint().width();
        window.resize(std::min(wanted, widest - (window.frameGeometry().width() - window.width())),
                      window.height());
        // Grown past the screen's right edge, it moves left so that all of it shows.
        const QRect free = shown->availableGeometry();
        if (!window.isMaximized() && window.frameGeometry().right() > free.right())
            window.move(
                std::max(free.left(), window.x() - (window.frameGeometry().right() - free.right())),
                window.y());
    }
    listDocuments();
    m_host.projectChanged(m_project->path());
}

void ProjectController::listDocuments() {
    m_pane->setDocuments(m_project->shownNames(), m_project->documentPaths());
    m_pane->setOpenDocument(m_host.documentPath(), m_host.documentModified());
    showMemo();
    countDocuments();
}

void ProjectController::countDocuments() {
    if (!m_project)
        return;
    dropCount(); // a count under way is of an older list
    m_openCounting.reset();
    m_openCountTimer->stop(); // this count takes the editor's text as it is now
    m_pane->countsPending();
    const quint64 generation = ++m_countGeneration;
    const quint64 openGeneration = ++m_openCountGeneration;
    const Corpus corpus = this->corpus();
    const TTagArray tags = m_host.codeTable();
    ProjectPane* pane = m_pane; // outlives the count: the window ends it first
    m_documentFileStates = fileStates(corpus.paths);
    QStringList folders;
    for (const QString& path : corpus.paths) {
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
        [this, corpus, tags, pane, generation, openGeneration](const std::atomic<bool>& cancelled) {
            CorpusWalk walk;
            walk.runner = &m_host.runner();
            walk.atOnce = kDocumentsAtOnce;
            walk.cancelled = &cancelled;
            summarizeCorpus(corpus, tags, walk, [&](qsizetype i, DocumentSummary&& summary) {
                // The open document's count from an edit made since is newer than this one.
                deliver(pane, m_countGeneration, generation,
                        [this, pane, i, open = corpus.isOpen(i), openGeneration,
                         summary = std::move(summary)] {
                            if (!open || openGeneration == m_openCountGeneration)
                                pane->setSummary(i, summary);
                        });
            });
        });
    m_countRunning = true;
    connect(m_counting.get(), &BackgroundWork::finished, this, [this] {
        m_countRunning = false;
        Q_EMIT countsFinished();
    });
    m_host.startBeside(*m_counting, u"Count Project Documents"_s);
}

void ProjectController::countOpenDocument() {
    if (!m_project)
        return;
    const Corpus corpus = this->corpus();
    qsizetype index = -1;
    for (qsizetype i = 0; i < corpus.size() && index < 0; ++i) {
        if (corpus.isOpen(i))
            index = i;
    }
    if (index < 0)
        return;
    m_openCounting.reset();
    const quint64 generation = ++m_openCountGeneration;
    const TTagArray tags = m_host.codeTable();
    const QString name = QFileInfo(corpus.paths[index]).fileName();
    ProjectPane* pane = m_pane;
    m_openCounting = std::make_unique<BackgroundWork>([this, pane, generation, index, name, tags,
                                                       text = corpus.openText](
                                                          const std::atomic<bool>& cancelled) {
        DocumentSummary summary = summarizeText(text, name, tags);
        if (cancelled)
            return;
        deliver(pane, m_openCountGeneration, generation,
                [pane, index, summary = std::move(summary)] { pane->setSummary(index, summary); });
    });
    m_host.startBeside(*m_openCounting, u"Count Project Documents"_s);
}

void ProjectController::recheckFiles() {
    if (m_project && fileStates(m_project->documentPaths()) != m_documentFileStates)
        countDocuments();
}

void ProjectController::addDocumentsClick() {
    if (!m_project)
        return;
    QStringList paths;
    for (const QString& path :
         m_host.chooseFilesToOpen(u"Add Documents"_s, QString::fromUtf16(kDocumentFilter),
                                  QFileDialog::ExistingFiles, true))
        paths.append(QFileInfo(path).absoluteFilePath());
    if (paths.isEmpty())
        return;
    addToProject(paths);
}

void ProjectController::addToProject(const QStringList& paths) {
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
    listDocuments();
    if (added == 0)
        return;
    m_host.showStatusNote(added == 1 ? u"1 document added to the project"_s
                                     : u"%1 documents added to the project"_s.arg(added));
}

void ProjectController::removeFromProjectClick() {
    if (!m_project)
        return;
    const QList<qsizetype> chosen = m_pane->selectedIndexes();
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
    listDocuments();
}

void ProjectController::saveMemo() {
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
        listDocuments();
    if (!inProject)
        throw AppError(u"\u201C%1\u201D was taken out of the project file, so its memo was "
                       u"not saved"_s.arg(QDir::toNativeSeparators(document)));
}

QString ProjectController::openDocumentMemo() {
    if (!m_project || m_host.documentPath().isEmpty())
        return {};
    // What was typed last counts, also where the project could not take it yet.
    if (m_pendingMemo && m_memoDocument == m_host.documentPath())
        return *m_pendingMemo;
    const qsizetype index = m_project->indexOf(m_host.documentPath());
    return index >= 0 ? m_project->memo(index) : QString();
}

void ProjectController::showMemo() {
    if (!m_project)
        return;
    // What was typed for the document before goes to the project first.
    if (m_pendingMemo && m_memoDocument != m_host.documentPath()) {
        m_host.guarded({}, [this] { saveMemo(); });
        // One that could not be saved was said so; it must not become the next document's.
        m_pendingMemo.reset();
    }
    m_memoDocument = m_host.documentPath();
    const qsizetype index =
        m_host.documentPath().isEmpty() ? -1 : m_project->indexOf(m_host.documentPath());
    m_pane->showMemo(index >= 0 ? m_project->memo(index) : QString(), index >= 0);
}

void ProjectController::closeProjectClick() {
    m_host.guarded({}, [this] { saveMemo(); });
    dropCount();
    m_openCounting.reset();
    m_openCountTimer->stop();
    if (!m_documentWatcher->directories().isEmpty())
        m_documentWatcher->removePaths(m_documentWatcher->directories());
    if (m_reportCounting)
        m_reportCounting->cancel(); // its report is not written
    Q_EMIT projectClosed();
    ++m_generation;
    Q_EMIT projectChanging();
    m_project.reset();
    m_dock->hide();
    m_host.projectChanged(QString());
}

void ProjectController::codeListLoaded(const QString& path) {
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
    countDocuments();
}

void ProjectController::showInDocument(quint64 project, const QString& path, qsizetype start,
                                       qsizetype length) {
    if (!m_project || project != m_generation || m_project->indexOf(path) < 0) {
        m_host.showStatusNote(u"That document is not in the open project: search again."_s);
        return;
    }
    m_host.openThroughSaveQuestion(path);
    if (QDir::cleanPath(m_host.documentPath()) != QDir::cleanPath(path))
        return; // the user kept the document that was open
    m_host.selectRange(start, length);
}

Corpus ProjectController::corpus() const {
    return windowCorpus(m_project->documentPaths(), m_project->shownNames(), m_host.documentPath(),
                        m_host.documentText());
}

void ProjectController::exportDocuments(const QString& path) {
    m_host.guarded({}, [this] { saveMemo(); });
    const Corpus corpus = this->corpus();
    QStringList memos;
    for (qsizetype i = 0; i < m_project->documentCount(); ++i)
        memos.append(corpus.isOpen(i) ? openDocumentMemo() : m_project->memo(i));
    const TTagArray tags = m_host.codeTable(); // the window takes its turns meanwhile
    DocumentsArchive archive;
    {
        const BusyIndicator busy(m_host.hostWindow().statusBar());
        archive = documentsArchive(tags, corpus.paths, memos, projectNameFor(path), m_host.runner(),
                                   [&corpus](qsizetype i) { return corpus.text(i); });
    }
    writeFileAtomically(path, archive.bytes);
    m_host.showStatusNote(u"Project written to %1: %2 documents, %3 codings"_s.arg(
        QDir::toNativeSeparators(path), QString::number(archive.documents),
        QString::number(archive.codings)));
}

void ProjectController::projectStatisticsClick() {
    projectStatistics(programDataPath(reportFileName()));
}

void ProjectController::saveProjectStatisticsClick() {
    if (!m_project || m_reportCounting)
        return;
    if (const QString path = m_host.chooseReportPath(m_project->path(), u"statistics"_s);
        !path.isEmpty())
        projectStatistics(path);
}

void ProjectController::projectStatistics(const QString& report) {
    if (!m_project || m_reportCounting)
        return;
    const Corpus corpus = this->corpus();
    const TTagArray tags = m_host.codeTable();
    auto* progress = new QProgressDialog(u"Counting the project's documents\u2026"_s, u"Cancel"_s,
                                         0, int(corpus.size()), &m_host.hostWindow());
    progress->setObjectName(u"dlgProjectStatistics"_s);
    progress->setWindowTitle(u"Project Statistics Report"_s);
    progress->setMinimumDuration(300);
    progress->setAutoClose(false);
    progress->setAutoReset(false);
    progress->setValue(0);
    // Each document is counted and let go on a core of its own, its counts added in document
    // order.
    auto total = std::make_shared<SegmentCounts>();
    auto unread = std::make_shared<QList<UnreadDocument>>();
    m_reportCounting = std::make_unique<BackgroundWork>(
        [this, corpus, tags, total, unread, progress](const std::atomic<bool>& cancelled) {
            CorpusWalk walk;
            // Every core: what each holds once counted is its distinct texts, not the document.
            walk.runner = &m_host.runner();
            walk.atOnce = m_host.runner().threads();
            walk.cancelled = &cancelled;
            walk.progress = [progress](qsizetype done) {
                QMetaObject::invokeMethod(
                    progress, [progress, done] { progress->setValue(int(done)); },
                    Qt::QueuedConnection);
            };
            // The document list says why a document could not be read.
            *unread = countCorpus(corpus, tags, walk, *total).unread;
        });
    connect(progress, &QProgressDialog::canceled, m_reportCounting.get(), &BackgroundWork::cancel);
    connect(m_reportCounting.get(), &BackgroundWork::finished, this,
            [this, progress, total, unread, report] {
                const bool cancelled = progress->wasCanceled();
                progress->deleteLater();
                // What failed is shown once this returns (see startBeside), and no report
                // is written of the documents counted before it.
                const bool failed = m_reportCounting->hasFailed();
                m_reportCounting.release()->deleteLater();
                if (!cancelled && !failed && m_project) {
                    m_host.guarded({}, [this, &total, &unread, &report] {
                        writeProjectReport(*total, *unread, report);
                    });
                }
                Q_EMIT reportFinished();
            });
    m_host.startBeside(*m_reportCounting, u"Project Statistics Report"_s);
}

void ProjectController::writeProjectReport(const SegmentCounts& total,
                                           const QList<UnreadDocument>& unreadDocuments,
                                           const QString& report) {
    TStatArray stats;
    StatisticsFromCounts(m_host.codeTable(), total, stats);
    // The page names the project and each document it counted, and those it could not read.
    const QStringList names = m_project->shownNames();
    QStringList items;
    QStringList unread;
    for (qsizetype i = 0; i < names.size(); ++i) {
        const bool missed =
            std::any_of(unreadDocuments.cbegin(), unreadDocuments.cend(),
                        [i](const UnreadDocument& document) { return document.index == i; });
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
        const BusyIndicator busy(m_host.hostWindow().statusBar());
        const QString templatePath = reportTemplatePath();
        m_host.runner().beside([&] {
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
    m_host.showStatusNote(note);
    QDesktopServices::openUrl(QUrl::fromLocalFile(report));
}

void ProjectController::replaceDocument(const QString& original, const QString& copy) {
    const QString from = QFileInfo(original).absoluteFilePath();
    const QString to = QFileInfo(copy).absoluteFilePath();
    const QString copyName = QFileInfo(copy).fileName();
    const QString originalName = QFileInfo(original).fileName();
    if (!m_project || m_project->indexOf(from) < 0 || m_project->indexOf(to) >= 0) {
        m_host.showStatusNote(
            u"Saved as \u201C%1\u201D beside \u201C%2\u201D, which Tessmark does not "
            u"write"_s.arg(copyName, originalName));
        return;
    }
    m_host.guarded({},
                   [this] { saveMemo(); }); // what was typed for the document, under its old name
    try {
        *m_project = Project::update(m_project->path(), [&from, &to](Project& project) {
            const qsizetype index = project.indexOf(from);
            if (index < 0 || project.indexOf(to) >= 0)
                return false;
            project.replaceDocument(index, to);
            return true;
        });
    } catch (const AppError& error) {
        // The coding is saved; only the project does not list the copy.
        showMessage(MessageKind::Error, error.message());
        return;
    }
    listDocuments();
    m_host.showStatusNote(
        u"Saved as \u201C%1\u201D, which the project now lists in place of \u201C%2\u201D"_s.arg(
            copyName, originalName));
}

ProjectController::~ProjectController() = default;

QString ProjectController::path() const {
    return m_project ? m_project->path() : QString();
}

QList<qsizetype> ProjectController::selectedDocuments() const {
    return m_pane->selectedIndexes();
}

void ProjectController::setCountedCode(qint32 code) {
    m_pane->setCountedCode(code, code >= 0 ? m_host.codeTable()[code].Name : QString());
}

void ProjectController::dropCount() {
    m_counting.reset();
    m_countRunning = false;
}

void ProjectController::writeMemo() {
    m_host.guarded({}, [this] { saveMemo(); });
}

QStringList ProjectController::writtenMemos() {
    writeMemo();
    QStringList memos;
    for (qsizetype i = 0; i < m_project->documentCount(); ++i)
        memos.append(m_project->memo(i));
    return memos;
}

void ProjectController::documentShown() {
    if (!m_project)
        return;
    m_pane->setOpenDocument(m_host.documentPath(), m_host.documentModified());
    showMemo();
}

void ProjectController::documentEdited() {
    if (m_project)
        m_openCountTimer->start(); // the list counts its unsaved codings too
}

void ProjectController::cancelWork() {
    for (BackgroundWork* work : {m_counting.get(), m_openCounting.get(), m_reportCounting.get()}) {
        if (work)
            work->cancel();
    }
}

void ProjectController::dropWork() {
    dropCount();
    m_openCounting.reset();
    m_reportCounting.reset();
}
