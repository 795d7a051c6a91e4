/*
 * Takes the document's text and the code table from the host and turns them into HTML reports, a
 * CSV file or a REFI-QDA project. The click methods only settle the path, either a fixed one in
 * the program's data folder or one the user picks, and pass it on. Both report writers then work
 * alike: they disable the window, copy their input, count and write beside the window through the
 * runner, and finally note the path and open the file.
 */
#include "app/reports/reportscontroller.h"

#include "app/busyindicator.h"
#include "app/exportcommands.h"
#include "app/project/projectcontroller.h"
#include "app/windowhost.h"
#include "app/windowrunner.h"
#include "stats/codetreereport.h"
#include "stats/elapsed.h"
#include "stats/report.h"
#include "stats/statistics.h"
#include "text/codepage.h"
#include "text/messages.h"
#include "text/programfiles.h"
#include "text/textfile.h"

#include <QDesktopServices>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMainWindow>
#include <QUrl>

using namespace Qt::StringLiterals;

ReportsController::ReportsController(WindowHost& host, ProjectController& project, QObject* parent)
    : QObject(parent), m_host(host), m_project(project) {}

void ReportsController::statisticsReportClick() {
    writeStatisticsReport(programDataPath(reportFileName()));
}

void ReportsController::codeTreeReportClick() {
    writeCodeTreeReportTo(programDataPath(u"codetree.htm"_s));
}

void ReportsController::saveStatisticsReportClick() {
    // An empty path means that no file was chosen, and then nothing is written; the other commands
    // that ask follow the same rule.
    if (const QString path = m_host.chooseReportPath(m_host.documentPath(), u"statistics"_s);
        !path.isEmpty())
        writeStatisticsReport(path);
}

void ReportsController::saveCodeTreeReportClick() {
    if (const QString path = m_host.chooseReportPath(m_host.documentPath(), u"codetree"_s);
        !path.isEmpty())
        writeCodeTreeReportTo(path);
}

void ReportsController::exportSegmentsClick() {
    const QString path = m_host.chooseExportFile(u"Comma-separated values (*.csv)"_s, u".csv"_s);
    if (path.isEmpty())
        return;
    exportSegmentsCsv(m_host.codeTable(), m_host.documentPath(), m_host.documentText(), path,
                      m_host.runner());
    m_host.showStatusNote(u"Segments written to %1"_s.arg(QDir::toNativeSeparators(path)));
}

void ReportsController::exportProjectClick() {
    const QString path = m_host.chooseExportFile(u"REFI-QDA Project (*.qdpx)"_s, u".qdpx"_s);
    if (path.isEmpty())
        return;
    // An open project takes over the export completely, so neither the editor's text nor the
    // status note below comes into play.
    if (m_project.isOpen()) {
        m_project.exportDocuments(path);
        return;
    }
    exportRefiQdaProject(m_host.codeTable(), m_host.documentPath(), m_host.documentText(), path,
                         m_host.runner(), m_project.openDocumentMemo());
    m_host.showStatusNote(u"Project written to %1"_s.arg(QDir::toNativeSeparators(path)));
}

void ReportsController::writeStatisticsReport(const QString& report) {
    QElapsedTimer ticks;
    ticks.start();
    // Lasts until the method returns, so the user cannot edit or start another command while the
    // report is made; the busy indicator has a scope of its own and is gone before any message
    // appears.
    const WindowDisabled disabled(&m_host.hostWindow());
    bool written = false;
    {
        const BusyIndicator busy(m_host.hostWindow().statusBar());
        // Counted on a thread of its own from copies, so the window repaints meanwhile.
        const QStringList texts{m_host.documentText()};
        const TTagArray table = m_host.codeTable();
        const QString templatePath = reportTemplatePath();
        // Everything is captured by reference, which holds only because the locals outlive the
        // call and `written` is read after it has returned.
        m_host.runner().beside([&] {
            TStatArray stats;
            ComputeStatistics(table, texts, stats);
            written = WriteReport(stats, templatePath, report, NarrowCodePage::system());
        });
    }
    if (!written) {
        showMessage(MessageKind::Plain, u"Failed!"_s);
        return;
    }
    m_host.showStatusNote(u"Report written to %1"_s.arg(QDir::toNativeSeparators(report)));
    // The time is read before the box opens, so it covers counting and writing but not the wait
    // for the user.
    showMessage(MessageKind::Plain, elapsedMessage(ticks.elapsed()));
    QDesktopServices::openUrl(QUrl::fromLocalFile(report));
}

void ReportsController::writeCodeTreeReportTo(const QString& report) {
    const WindowDisabled disabled(&m_host.hostWindow());
    // The counts are the open document's, as the editor holds it: the page says which.
    const QString document = m_host.documentPath();
    // For a changed notes.txt the line becomes "Counted in notes.txt, with its unsaved changes"; a
    // document without a path gets the first wording.
    QString counted = document.isEmpty() ? u"Counted in the open document, which has no file yet"_s
                                         : u"Counted in %1"_s.arg(QFileInfo(document).fileName());
    if (m_host.documentModified())
        counted += u", with its unsaved changes"_s;
    {
        const BusyIndicator busy(m_host.hostWindow().statusBar());
        // A list with one entry, since ComputeStatistics takes a list of texts and only the open
        // document is counted.
        const QStringList texts{m_host.documentText()};
        const TTagArray table = m_host.codeTable();
        // The code list is named only when one is loaded; otherwise the title stays plain.
        const QString title =
            !m_host.codeListLoaded()
                ? u"Code tree"_s
                : u"Code tree of %1"_s.arg(QFileInfo(m_host.codeListPath()).fileName());
        m_host.runner().beside([&] {
            TStatArray stats;
            ComputeStatistics(table, texts, stats);
            AtomicFileWriter file(report);
            writeCodeTreeReport(file.device(), table, stats, title, counted);
            // Comes last, so an exception while the page is being written skips it and the
            // unfinished page is not put in place as the report.
            file.commit();
        });
    }
    // No flag is checked as for the statistics report: a failed write leaves by an exception, so
    // neither the note nor the browser follows it.
    m_host.showStatusNote(u"Code tree written to %1"_s.arg(QDir::toNativeSeparators(report)));
    QDesktopServices::openUrl(QUrl::fromLocalFile(report));
}
