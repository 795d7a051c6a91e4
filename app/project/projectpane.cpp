/*
 * Builds a panel with a document list above a memo editor, and turns activation, typing and file
 * drops into signals without opening or writing a file itself. A document is known by its
 * position: the row number in the tree also indexes the names, paths, summaries and the known and
 * pending flags. So setDocuments comes first, and setSummary then fills rows by index. The setters
 * change the stored state before showItem redraws rows from it.
 */
#include "app/project/projectpane.h"

#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// These are the tree's column numbers, so their order must match the header labels set in the
// constructor.
enum Column { kName, kSegments, kCode };

// The local files among dropped URLs.
QStringList localFiles(const QMimeData* data) {
    // Null data, or data without local files, gives an empty list, which both drag handlers take
    // as nothing to accept.
    QStringList paths;
    if (!data || !data->hasUrls())
        return paths;
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile())
            paths.append(QFileInfo(url.toLocalFile()).absoluteFilePath());
    }
    return paths;
}

} // namespace

ProjectPane::ProjectPane(QWidget* parent) : QWidget(parent) {
    setObjectName(u"plProject"_s);
    setAcceptDrops(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    m_heading = new QLabel(u"Documents"_s, this);
    layout->addWidget(m_heading);
    m_list = new QTreeWidget(this);
    m_list->setObjectName(u"lstDocuments"_s);
    m_list->setAccessibleName(u"Documents"_s);
    m_heading->setBuddy(m_list);
    m_list->setRootIsDecorated(false);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setHeaderLabels({u"Document"_s, u"Segments"_s, QString()});
    m_list->setColumnHidden(kCode, true);
    // Otherwise the last section would take the spare width that is meant for the name column.
    m_list->header()->setStretchLastSection(false);
    m_list->header()->setSectionResizeMode(kName, QHeaderView::Stretch);
    m_list->header()->setSectionResizeMode(kSegments, QHeaderView::ResizeToContents);
    m_list->header()->setSectionResizeMode(kCode, QHeaderView::ResizeToContents);
    layout->addWidget(m_list, 3);
    auto* memoLabel = new QLabel(u"Memo of the open document"_s, this);
    layout->addWidget(memoLabel);
    m_memo = new QPlainTextEdit(this);
    m_memo->setObjectName(u"edtDocumentMemo"_s);
    m_memo->setAccessibleName(u"Document Memo"_s);
    memoLabel->setBuddy(m_memo);
    m_memo->setTabChangesFocus(true);
    layout->addWidget(m_memo, 1);
    connect(m_memo, &QPlainTextEdit::textChanged, this,
            [this] { Q_EMIT memoEdited(m_memo->toPlainText()); });
    showMemo(QString(), false);
    connect(m_list, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item) {
        const qsizetype index = m_list->indexOfTopLevelItem(item);
        if (index >= 0 && index < m_paths.size())
            Q_EMIT openRequested(m_paths[index]);
    });
}

void ProjectPane::showMemo(const QString& memo, bool editable) {
    // Without this, showing another document's memo would emit memoEdited as if the user had typed
    // it.
    const QSignalBlocker quiet(m_memo);
    // Setting the same text again would move the cursor to the start and clear the undo history.
    if (m_memo->toPlainText() != memo)
        m_memo->setPlainText(memo);
    m_memo->setReadOnly(!editable);
    m_memo->setEnabled(editable);
    m_memo->setPlaceholderText(editable
                                   ? u"Who was interviewed, how it went\u2026"_s
                                   : u"Open one of the project's documents to write its memo."_s);
}

void ProjectPane::setDocuments(const QStringList& names, const QStringList& paths) {
    m_names = names;
    m_paths = paths;
    m_summaries = QList<DocumentSummary>(paths.size());
    m_known = QList<bool>(paths.size(), false);
    m_pending = QList<bool>(paths.size(), true);
    m_list->clear();
    for (qsizetype i = 0; i < paths.size(); ++i) {
        // Constructing the item with the tree as parent appends it, so showItem finds row i at
        // once.
        auto* item = new QTreeWidgetItem(m_list);
        item->setTextAlignment(kSegments, Qt::AlignRight | Qt::AlignVCenter);
        item->setTextAlignment(kCode, Qt::AlignRight | Qt::AlignVCenter);
        showItem(i);
    }
}

void ProjectPane::setSummary(qsizetype index, const DocumentSummary& summary) {
    // A summary for a row the list doesn't have is dropped.
    if (index < 0 || index >= m_paths.size())
        return;
    m_summaries[index] = summary;
    m_known[index] = true;
    m_pending[index] = false;
    showItem(index);
    if (summariesComplete())
        Q_EMIT summariesArrived();
}

void ProjectPane::countsPending() {
    // The known flags stay set, so rows keep showing their old counts until new ones arrive.
    m_pending.fill(true);
}

void ProjectPane::setCountedCode(qsizetype code, const QString& name) {
    m_countedCode = code;
    // A negative code means none is counted, and hides the column.
    m_list->setColumnHidden(kCode, code < 0);
    m_list->headerItem()->setText(kCode, name);
    for (qsizetype i = 0; i < m_paths.size(); ++i)
        showItem(i);
}

void ProjectPane::setOpenDocument(const QString& path, bool modified) {
    // Cleaned as showItem cleans each row's path, so "/p/./a.txt" matches "/p/a.txt".
    m_openPath = path.isEmpty() ? QString() : QDir::cleanPath(path);
    m_openModified = modified;
    for (qsizetype i = 0; i < m_paths.size(); ++i)
        showItem(i);
}

// Redraws one row in one of three states: not yet counted (an ellipsis), a problem in place of the
// count, or the counts.
void ProjectPane::showItem(qsizetype index) {
    QTreeWidgetItem* item = m_list->topLevelItem(int(index));
    if (!item)
        return;
    const bool open = !m_openPath.isEmpty() && QDir::cleanPath(m_paths[index]) == m_openPath;
    item->setText(kName, open && m_openModified ? m_names[index] + u'*' : m_names[index]);
    QFont font = item->font(kName);
    font.setBold(open);
    item->setFont(kName, font);
    item->setToolTip(kName, QDir::toNativeSeparators(m_paths[index]));
    const DocumentSummary& summary = m_summaries[index];
    if (!m_known[index]) {
        item->setText(kSegments, u"\u2026"_s);
        item->setText(kCode, QString());
        return;
    }
    if (!summary.problem.isEmpty()) {
        item->setText(kSegments, summary.problem);
        item->setToolTip(kSegments, summary.problem);
        item->setText(kCode, QString());
        item->setForeground(kName, palette().brush(QPalette::Disabled, QPalette::Text));
        return;
    }
    // Undoes the greyed name left by an earlier problem.
    item->setForeground(kName, palette().brush(QPalette::Active, QPalette::Text));
    item->setText(kSegments, QString::number(summary.segments));
    item->setToolTip(kSegments, QString());
    // With perCode holding 4 and 7, code 1 shows "7", while code 2 is out of range and leaves the
    // cell blank.
    item->setText(kCode, m_countedCode >= 0 && m_countedCode < summary.perCode.size()
                             ? QString::number(summary.perCode[m_countedCode])
                             : QString());
}

qsizetype ProjectPane::currentIndex() const {
    // Gives -1 when no row is current.
    return m_list->indexOfTopLevelItem(m_list->currentItem());
}

QList<qsizetype> ProjectPane::selectedIndexes() const {
    QList<qsizetype> indexes;
    // Walking the rows gives ascending indexes whatever the order of selection: picking row 3,
    // then 1, returns 1, 3.
    for (qsizetype i = 0; i < m_list->topLevelItemCount(); ++i) {
        if (m_list->topLevelItem(int(i))->isSelected())
            indexes.append(i);
    }
    return indexes;
}

void ProjectPane::dragEnterEvent(QDragEnterEvent* event) {
    // Unless the enter event is accepted, Qt delivers no drop here.
    if (!localFiles(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void ProjectPane::dropEvent(QDropEvent* event) {
    const QStringList paths = localFiles(event->mimeData());
    if (paths.isEmpty())
        return;
    event->acceptProposedAction();
    Q_EMIT filesDropped(paths);
}
