#pragma once

#include "codelist/taginfo.h"
#include "segments/retrieval.h"

#include <QList>
#include <QWidget>

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QTreeWidget;

// One segment the retrieval view lists, with where it lies in its document.
struct RetrievedRow {
    qsizetype document = 0; // index in the project
    QString documentName;
    qint32 code = 0;
    qsizetype line = 1;
    qsizetype textFrom = 0; // UTF-16 positions of its text in the document as the editor has it
    qsizetype textTo = 0;
    SegmentInContext context;
    // The project the row was found in (the window's count of projects opened) and the
    // document's file: a row of another project, or of a document since removed, leads nowhere.
    quint64 project = 0;
    QString documentPath;
};

// The retrieval view: the codes to retrieve ("Codes"), a condition on another code (and,
// not), which documents, and the list of every segment found ("Coded Segments"), sortable by
// each column. The window runs the query; this shows it.
class RetrievalPane : public QWidget {
    Q_OBJECT

public:
    explicit RetrievalPane(QWidget* parent = nullptr);

    // The code table the choosers offer; what was chosen stays where the names still are.
    // Rows found with another table are cleared (then true): their codes are its entries.
    bool setCodes(const TTagArray& tags);

    // The query the choosers make, and whether only the selected documents are asked.
    RetrievalQuery query() const;
    bool selectedDocumentsOnly() const;

    // The first code chosen, for the document list's count; -1: none.
    qint32 firstCode() const;

    // Lists are filled as the documents are searched: clear, then append in turn.
    void clearRows(const QString& status);
    void appendRows(const QList<RetrievedRow>& rows);
    void finishRows(const QString& status);
    const QList<RetrievedRow>& rows() const { return m_rows; }

    QTreeWidget* list() const { return m_list; }
    QListWidget* codes() const { return m_codes; }

Q_SIGNALS:
    void retrieveRequested();
    void rowChosen(const RetrievedRow& row);
    void exportCsvRequested();
    void exportReportRequested();
    void firstCodeChanged();

private:
    TTagArray m_tags;
    QListWidget* m_codes;
    QComboBox* m_condition;
    QComboBox* m_other;
    QComboBox* m_documents;
    QPushButton* m_retrieve;
    QPushButton* m_exportCsv;
    QPushButton* m_exportReport;
    QLabel* m_status;
    QTreeWidget* m_list;
    QList<RetrievedRow> m_rows;
};
