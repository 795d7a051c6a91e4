#pragma once

#include "project/projectcounts.h"

#include <QStringList>
#include <QWidget>

class QTreeWidget;
class QTreeWidgetItem;
class QLabel;
class QPlainTextEdit;

// The pane beside the editor while a project is open: the project's documents, with their
// segments for the loaded code list and, for the code chosen in the retrieval view, that
// code's count; "*" marks the open document while it holds unsaved changes.
class ProjectPane : public QWidget {
    Q_OBJECT

public:
    explicit ProjectPane(QWidget* parent = nullptr);

    // The documents to list: shown names and absolute paths, in project order. Their counts
    // are unknown ("…") until setSummary gives them.
    void setDocuments(const QStringList& names, const QStringList& paths);
    void setSummary(qsizetype index, const DocumentSummary& summary);
    // The counts are being worked out again: what is shown stays until the new ones come.
    void countsPending();
    // The code whose count the last column shows; -1: none.
    void setCountedCode(qsizetype code, const QString& name);
    // The document open in the editor (absolute path; empty: none of the project's).
    void setOpenDocument(const QString& path, bool modified);

    // The index of the current document, or -1; the selected ones, in list order.
    qsizetype currentIndex() const;
    QList<qsizetype> selectedIndexes() const;

    QTreeWidget* list() const { return m_list; }
    QPlainTextEdit* memo() const { return m_memo; }

    // Shows the memo of the open document, or, when it is not one of the project's (`memo`
    // empty, not `editable`), says so instead.
    void showMemo(const QString& memo, bool editable);
    // Whether every listed document has its counts (or its problem).
    bool summariesComplete() const { return !m_pending.contains(true); }

Q_SIGNALS:
    // Double-click or Enter on a document.
    void openRequested(const QString& path);
    // Files dropped on the pane from a file manager.
    void filesDropped(const QStringList& paths);
    // The last of the listed documents has its counts.
    void summariesArrived();
    // The user changed the open document's memo.
    void memoEdited(const QString& memo);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void showItem(qsizetype index);

    QLabel* m_heading;
    QTreeWidget* m_list;
    QPlainTextEdit* m_memo;
    QStringList m_paths;
    QStringList m_names;
    QList<DocumentSummary> m_summaries;
    QList<bool> m_known;   // has counts (or a problem) to show
    QList<bool> m_pending; // its counts are being worked out
    qsizetype m_countedCode = -1;
    QString m_openPath;
    bool m_openModified = false;
};
