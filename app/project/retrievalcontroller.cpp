// The window's retrieval of the open project's coded segments.
#include "app/project/retrievalcontroller.h"

#include "app/busyindicator.h"
#include "app/project/documentwalk.h"
#include "app/project/projectcontroller.h"
#include "app/project/retrievalpane.h"
#include "app/windowhost.h"
#include "app/windowrunner.h"
#include "exchange/tables.h"
#include "project/projectfile.h"
#include "segments/codeddocument.h"
#include "segments/retrieval.h"
#include "stats/codereport.h"
#include "text/apperror.h"
#include "text/textfile.h"

#include <QDesktopServices>
#include <QDir>
#include <QDockWidget>
#include <QListWidget>
#include <QMainWindow>
#include <QStatusBar>
#include <QUrl>

#include <memory>
#include <mutex>
#include <optional>
#include <vector>

using namespace Qt::StringLiterals;

// Builds the pane inside its dock and wires the pane's requests to this class. The dock starts
// hidden, is first shown by retrieveClick and hides again when the project closes. It can be
// closed but not moved or floated, as DockWidgetClosable is its one feature.
RetrievalController::RetrievalController(WindowHost& host, ProjectController& project,
                                         QObject* parent)
    : QObject(parent), m_host(host), m_project(project) {
    m_pane = new RetrievalPane(&host.hostWindow());
    m_dock = new QDockWidget(u"Coded Segments"_s, &host.hostWindow());
    m_dock->setObjectName(u"dckRetrieval"_s);
    m_dock->setFeatures(QDockWidget::DockWidgetClosable);
    m_dock->setWidget(m_pane);
    host.addDock(m_dock, Qt::BottomDockWidgetArea);
    m_dock->hide();
    connect(m_pane, &RetrievalPane::retrieveRequested, this,
            [this] { m_host.guarded({}, [this] { runRetrieval(); }); });
    // The inner lambda holds the row by reference, so it relies on guarded calling it before this
    // slot returns.
    connect(m_pane, &RetrievalPane::rowChosen, this, [this](const RetrievedRow& row) {
        m_host.guarded({}, [this, &row] { goToRow(row); });
    });
    connect(m_pane, &RetrievalPane::exportCsvRequested, this,
            [this] { m_host.guarded({}, [this] { exportRows(false); }); });
    connect(m_pane, &RetrievalPane::exportReportRequested, this,
            [this] { m_host.guarded({}, [this] { exportRows(true); }); });
    // Keeps the count column of the document list on the first code ticked here; -1 goes through
    // when none is.
    connect(m_pane, &RetrievalPane::firstCodeChanged, this,
            [this] { m_project.setCountedCode(m_pane->firstCode()); });
    connect(&project, &ProjectController::projectChanging, this, &RetrievalController::clear);
    connect(&project, &ProjectController::projectClosed, m_dock, &QDockWidget::hide);
}

// Defined here because the header only declares BackgroundWork, and the unique_ptr needs the whole
// type to delete it.
RetrievalController::~RetrievalController() = default;

QDockWidget* RetrievalController::dock() const {
    return m_dock;
}

void RetrievalController::clear() {
    dropRetrieval();
    ++m_generation; // what an older run still posts is left out
    m_pane->clearRows(QString());
}

// Clears m_running by hand and emits no retrievalFinished itself: that signal comes from the
// handler runRetrieval connects. The generation is left alone, so a caller that wants late posts
// ignored must also count it up.
void RetrievalController::dropRetrieval() {
    m_retrieving.reset();
    m_running = false;
}

// Only asks the run to stop; the object stays until dropWork. m_retrieving also stays set after a
// run has ended, which is why isRetrieving looks at m_running instead.
void RetrievalController::cancelWork() {
    if (m_retrieving)
        m_retrieving->cancel();
}

void RetrievalController::dropWork() {
    dropRetrieval();
}

void RetrievalController::retrieveClick() {
    if (!m_project.isOpen())
        return;
    m_pane->setCodes(m_host.codeTable());
    m_dock->show();
    m_pane->codes()->setFocus();
}

// Takes the query and the document list from the choosers, then hands the search to a
// BackgroundWork. That work posts rows to the pane through deliver and ends with finishRows.
void RetrievalController::runRetrieval() {
    if (!m_project.isOpen())
        return;
    const RetrievalQuery query = m_pane->query();
    if (query.codes.isEmpty()) {
        m_pane->clearRows(u"Choose one or more codes first."_s);
        return;
    }
    const QList<qsizetype> chosen = chosenDocuments();
    dropRetrieval();
    m_pane->clearRows(u"Retrieving\u2026"_s);
    // Each run gets its own number. Deliveries carry it, so rows of an earlier run cannot mix with
    // those of this one.
    const quint64 generation = ++m_generation;
    // These are taken before the work starts and captured by value, so the run keeps to the names,
    // codes and paths as they were at the click.
    const DocumentTexts texts = m_project.documentTexts();
    const QStringList names = m_project.project()->shownNames();
    const TTagArray tags = m_host.codeTable();
    const quint64 project = m_project.generation();
    RetrievalPane* pane = m_pane;
    // Beside the window, a few documents at once, each let go once its rows are made; the
    // rows reach the list in document order.
    m_retrieving = std::make_unique<BackgroundWork>([this, pane, generation, chosen, texts, names,
                                                     tags, project,
                                                     query](const std::atomic<bool>& cancelled) {
        std::mutex lock;
        // One slot for each chosen document. An empty optional means not searched yet, while an
        // empty list means searched with nothing found; the delivery loop below depends on the
        // difference.
        std::vector<std::optional<QList<RetrievedRow>>> ready(size_t(chosen.size()));
        size_t delivered = 0;
        qsizetype found = 0;
        // Char and not bool: vector<bool> packs its elements into shared bits, so shares writing
        // neighbouring elements without the lock would race.
        std::vector<char> unread(size_t(chosen.size()), 0); // each share writes its own
        forEachOnShares(m_host.runner(), chosen.size(), kDocumentsAtOnce, [&](qsizetype k) {
            if (cancelled)
                return;
            // k is the place in chosen, used for ready and unread; index is the document's place
            // in the project, used for names, texts and paths.
            const qsizetype index = chosen[k];
            QList<RetrievedRow> rows;
            try {
                const CodedDocument document = codeDocument(tags, names[index], texts.text(index));
                for (const qsizetype kept : retrieveSegments(document, query)) {
                    const CodedSegment& segment = document.segments[kept];
                    rows.append({index, names[index], segment.code, segment.line, segment.text.from,
                                 segment.text.to, segmentInContext(document, segment), project,
                                 texts.paths[index]});
                }
            } catch (const AppError&) {
                unread[size_t(k)] = 1; // the document list says why
            }
            const std::lock_guard hold(lock);
            // Filled even for an unreadable document, with no rows: a slot left empty would hold
            // back every document after it.
            ready[size_t(k)] = std::move(rows);
            // Delivers the unbroken run of finished documents. If the third of three is done
            // first, nothing goes out; when the first is done it goes alone, and when the second
            // is done the second and third go together. Posting under the lock keeps two shares
            // from swapping their order.
            for (; delivered < ready.size() && ready[delivered]; ++delivered) {
                // Counted before the rows are moved into the delivery below, which leaves the list
                // without them.
                found += ready[delivered]->size();
                deliver(pane, m_generation, generation,
                        [pane, rows = std::move(*ready[delivered])] { pane->appendRows(rows); });
                ready[delivered].emplace(); // delivered: nothing held
            }
        });
        // A cancelled run posts no status, since skipped documents would make its totals wrong.
        if (cancelled)
            return;
        // Both counts choose their own plural, as in "1 segment in 3 documents". Unreadable
        // documents are part of the document count and are named after it.
        QString status = found == 1 ? u"1 segment"_s : u"%1 segments"_s.arg(found);
        status +=
            chosen.size() == 1 ? u" in 1 document"_s : u" in %1 documents"_s.arg(chosen.size());
        QStringList unreadNames;
        // Walks the documents in chosen order, so the names come out the same whichever share
        // finished first.
        for (qsizetype k = 0; k < chosen.size(); ++k) {
            if (unread[size_t(k)])
                unreadNames.append(names[chosen[k]]);
        }
        if (!unreadNames.isEmpty())
            status += unreadNote(unreadNames);
        deliver(pane, m_generation, generation, [pane, status] { pane->finishRows(status); });
    });
    m_running = true;
    // Connected before the work is started, so that its end cannot be missed. m_running falls
    // before the signal, so a slot that asks isRetrieving gets false.
    connect(m_retrieving.get(), &BackgroundWork::finished, this, [this] {
        m_running = false;
        Q_EMIT retrievalFinished();
    });
    m_host.startBeside(*m_retrieving, u"Retrieve"_s,
                       [pane] { pane->finishRows(u"The retrieval stopped at an error."_s); });
}

// The pane keeps start and end, the project wants start and length: a segment from 120 to 135 is
// passed as 120 and 15. The project's number and the path go along to tell which document is
// meant.
void RetrievalController::goToRow(const RetrievedRow& row) {
    m_project.showInDocument(row.project, row.documentPath, row.textFrom,
                             row.textTo - row.textFrom);
}

QList<qsizetype> RetrievalController::chosenDocuments() const {
    if (m_pane->selectedDocumentsOnly())
        return m_project.selectedDocuments();
    QList<qsizetype> all;
    for (qsizetype i = 0; i < m_project.project()->documentCount(); ++i)
        all.append(i);
    return all;
}

// Runs the query of the choosers again over the chosen documents; the rows in the pane are not
// used. Nothing is written without a ticked code or when no path comes back.
void RetrievalController::exportRows(bool report) {
    if (!m_project.isOpen())
        return;
    const RetrievalQuery query = m_pane->query();
    if (query.codes.isEmpty()) {
        m_pane->clearRows(u"Choose one or more codes first."_s);
        return;
    }
    const QString path =
        report ? m_host.chooseExportFile(u"Web page (*.htm)"_s, u".htm"_s)
               : m_host.chooseExportFile(u"Comma-separated values (*.csv)"_s, u".csv"_s);
    if (path.isEmpty())
        return;
    const QList<qsizetype> chosen = chosenDocuments();
    const DocumentTexts texts = m_project.documentTexts();
    const QStringList names = m_project.project()->shownNames();
    const TTagArray tags = m_host.codeTable();
    const QStringList memos = m_project.writtenMemos(); // the report prints them as written
    // Declared outside the block because the note after it needs the names. The work fills it by
    // reference, so beside must not return before the work is done.
    QStringList unread;
    {
        // Lives only for this block, so it is gone from the status bar before the closing note is
        // shown there.
        const BusyIndicator busy(m_host.hostWindow().statusBar());
        // The documents are read again one at a time, as the list was made, and the file is
        // written as they come.
        m_host.runner().beside([&] {
            // Declared before the report and the table, which write to its device, so that it is
            // destroyed after them.
            AtomicFileWriter file(path);
            std::optional<CodeReport> codeReport;
            std::unique_ptr<CorpusTable> table;
            if (report)
                codeReport.emplace(file.device(), tags);
            else
                table = segmentTable(file.device(), tags, TableFormat::Csv, query);
            for (const qsizetype index : chosen) {
                QString text;
                // Only reading the text is inside the try. An error while coding or writing passes
                // through and leaves before commit is reached.
                try {
                    text = texts.text(index);
                } catch (const AppError&) {
                    unread.append(names[index]); // the document list says why
                    continue;
                }
                const CodedDocument document = codeDocument(tags, names[index], text);
                // The report is given the retrieved segments and the memo for each document; the
                // table got the query when it was made and takes the whole document.
                if (codeReport)
                    codeReport->add(document, retrieveSegments(document, query), memos[index]);
                else
                    table->add(document);
            }
            if (codeReport)
                codeReport->finish();
            else
                table->finish();
            // Comes after finish, so that the closing part of the report or table is in the file
            // that is committed.
            file.commit();
        });
    }
    QString note = report ? u"Code report written to %1"_s.arg(QDir::toNativeSeparators(path))
                          : u"Segments written to %1"_s.arg(QDir::toNativeSeparators(path));
    if (!unread.isEmpty())
        note += unreadNote(unread);
    m_host.showStatusNote(note);
    if (report)
        QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void RetrievalController::codeListLoaded() {
    // setCodes must stand first: it refreshes the choosers, and with the operands swapped it would
    // be skipped whenever no retrieval had been made.
    if (m_pane->setCodes(m_host.codeTable()) && m_retrieving) {
        dropRetrieval(); // its rows would name the old table's entries
        ++m_generation;
        m_pane->clearRows(u"The code list changed: Retrieve again."_s);
    }
}
