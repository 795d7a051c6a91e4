#pragma once

#include <QObject>
#include <QString>

class ProjectController;
class WindowHost;

// The Statistics command's reports and exports on the open document, as the editor holds it,
// and the loaded code list: the statistics report and the code tree report (written where the
// program keeps its files, or where the user chooses, then opened in the browser), the
// segments as CSV and a REFI-QDA project of the document. While a project is open, Export
// REFI-QDA Project exports the project's documents instead (see ProjectController).
class ReportsController : public QObject {
    Q_OBJECT

public:
    // The reports of the document of `host`, beside the project of `project` (both outlive
    // the controller).
    ReportsController(WindowHost& host, ProjectController& project, QObject* parent = nullptr);

    // The statistics report, written over the last one where the program keeps its files.
    void statisticsReportClick();
    // The codes in tree order with the document's counts, written so too.
    void codeTreeReportClick();
    // The reports written to a file the user chooses, proposed beside the document.
    void saveStatisticsReportClick();
    void saveCodeTreeReportClick();
    // The document's segments as CSV, to a file the user chooses.
    void exportSegmentsClick();
    // A REFI-QDA project of the document and its memo, or of the open project's documents.
    void exportProjectClick();

    // Counts the document and writes the statistics report to `report`, then says where and
    // how long it took and opens it; "Failed!" when the template could not be written out.
    void writeStatisticsReport(const QString& report);
    // Counts the document and writes the code tree report to `report` (AppError when it
    // cannot be written), then says where and opens it.
    void writeCodeTreeReportTo(const QString& report);

private:
    WindowHost& m_host;
    ProjectController& m_project;
};
