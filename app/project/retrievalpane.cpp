/*
 * Offers the choosers for a segment search and lists the rows it yields, without searching itself.
 * A button press goes out as a signal; the owner reads query(), then calls clearRows, appendRows
 * as rows come, and finishRows, in that order. Tree items carry an index into m_rows, so a click
 * finds its row however the list is sorted. Rows and choosers both name codes by their entry in
 * m_tags, so setCodes clears the rows when the table differs.
 */
#include "app/project/retrievalpane.h"

#include "app/codeviews.h"
#include "codelist/codetree.h"
#include "document/charattributes.h"

#include "text/lines.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// In the order of the header labels set in the constructor; the two must change together.
enum Column { kDocument, kCode, kLine, kBefore, kText, kAfter };
// In the order of the texts added to the condition box, whose current index is compared with
// these.
enum Condition { kAny, kAnd, kNot };

// Kept on an item's kDocument column: the row's index in m_rows.
constexpr int kRowRole = Qt::UserRole;

// The text before a segment is cut on its left, so that what touches the segment shows.
class ElideLeft : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        option->textElideMode = Qt::ElideLeft;
    }
};

// How far a code under another stands in from it in the Codes list, in pixels.
constexpr int kIndent = 16;
// Kept on an item of the Codes list beside Qt::UserRole, which holds the code's entry in the
// table.
constexpr int kDepthRole = Qt::UserRole + 1;

// Shows the Codes list as the code tree: a code stands in under its parent, check box and all.
class TreeIndent : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Widens the item by its indent, 32 pixels at depth 2, so that the shifted name still has its
    // full width.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        return QStyledItemDelegate::sizeHint(option, index) +
               QSize(index.data(kDepthRole).toInt() * kIndent, 0);
    }

protected:
    // Moves only the left edge; the right one stays. Done here and not in painting because the
    // base class also uses this option to find the check box under a click, so box and click area
    // move together.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        option->rect.setLeft(option->rect.left() + index.data(kDepthRole).toInt() * kIndent);
    }
};

// A row's item; the line sorts as a number, the rest as text.
class RowItem : public QTreeWidgetItem {
public:
    using QTreeWidgetItem::QTreeWidgetItem;
    bool operator<(const QTreeWidgetItem& other) const override {
        const int column = treeWidget() ? treeWidget()->sortColumn() : 0;
        if (column == kLine)
            return data(kLine, Qt::DisplayRole).toLongLong() <
                   other.data(kLine, Qt::DisplayRole).toLongLong();
        return text(column).localeAwareCompare(other.text(column)) < 0;
    }
};

} // namespace

// Builds the choosers on the left and the results on the right, which take the spare width, then
// connects them. The buttons only pass on their clicks as the pane's own signals.
RetrievalPane::RetrievalPane(QWidget* parent) : QWidget(parent) {
    setObjectName(u"plRetrieval"_s);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);

    auto* choosers = new QGridLayout;
    layout->addLayout(choosers);
    auto* codesLabel = new QLabel(u"Codes"_s, this);
    choosers->addWidget(codesLabel, 0, 0, 1, 2);
    m_codes = new QListWidget(this);
    m_codes->setObjectName(u"lstRetrievalCodes"_s);
    m_codes->setAccessibleName(u"Codes"_s);
    codesLabel->setBuddy(m_codes);
    m_codes->setMaximumWidth(200);
    m_codes->setItemDelegate(new TreeIndent(m_codes));
    choosers->addWidget(m_codes, 1, 0, 1, 2);
    m_condition = new QComboBox(this);
    m_condition->setObjectName(u"cbRetrievalCondition"_s);
    m_condition->setAccessibleName(u"Condition"_s);
    m_condition->addItems({u"any of them"_s, u"and, overlapping"_s, u"not overlapping"_s});
    choosers->addWidget(m_condition, 2, 0, 1, 2);
    m_other = new QComboBox(this);
    m_other->setObjectName(u"cbRetrievalOther"_s);
    m_other->setAccessibleName(u"Other code"_s);
    // Matches the condition box, which starts at "any of them"; the connection below enables it
    // for the other two conditions.
    m_other->setEnabled(false);
    choosers->addWidget(m_other, 3, 0, 1, 2);
    m_documents = new QComboBox(this);
    m_documents->setObjectName(u"cbRetrievalDocuments"_s);
    m_documents->setAccessibleName(u"Documents to search"_s);
    // selectedDocumentsOnly tests for index 1, so the order of these two matters.
    m_documents->addItems({u"in all documents"_s, u"in the selected documents"_s});
    choosers->addWidget(m_documents, 4, 0, 1, 2);
    m_retrieve = new QPushButton(u"Retrieve"_s, this);
    m_retrieve->setObjectName(u"btnRetrieve"_s);
    m_retrieve->setAccessibleName(u"Retrieve"_s);
    m_retrieve->setDefault(true);
    choosers->addWidget(m_retrieve, 5, 0, 1, 2);
    m_exportCsv = new QPushButton(u"CSV\u2026"_s, this);
    m_exportCsv->setObjectName(u"btnRetrievalCsv"_s);
    m_exportCsv->setAccessibleName(u"Export CSV"_s);
    m_exportCsv->setToolTip(u"Export the listed segments as comma-separated values"_s);
    choosers->addWidget(m_exportCsv, 6, 0);
    m_exportReport = new QPushButton(u"Code Report\u2026"_s, this);
    m_exportReport->setObjectName(u"btnCodeReport"_s);
    m_exportReport->setAccessibleName(u"Code Report"_s);
    m_exportReport->setToolTip(u"The listed segments as quotations, by code, in the browser"_s);
    choosers->addWidget(m_exportReport, 6, 1);

    auto* results = new QVBoxLayout;
    layout->addLayout(results, 1);
    m_status = new QLabel(u"Choose codes, then Retrieve."_s, this);
    m_status->setObjectName(u"lblRetrievalStatus"_s);
    results->addWidget(m_status);
    m_list = new QTreeWidget(this);
    m_list->setObjectName(u"lstCodedSegments"_s);
    m_list->setAccessibleName(u"Coded Segments"_s);
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->setHeaderLabels(
        {u"Document"_s, u"Code"_s, u"Line"_s, u"Before"_s, u"Segment"_s, u"After"_s});
    m_list->header()->setSectionResizeMode(QHeaderView::Interactive);
    // The segment itself takes what the other columns leave: it is what the user reads.
    m_list->header()->setStretchLastSection(false);
    m_list->header()->setSectionResizeMode(kText, QHeaderView::Stretch);
    m_list->setColumnWidth(kBefore, 130);
    m_list->setColumnWidth(kAfter, 130);
    m_list->setItemDelegateForColumn(kBefore, new ElideLeft(m_list));
    results->addWidget(m_list);

    connect(m_condition, &QComboBox::currentIndexChanged, this,
            [this](int condition) { m_other->setEnabled(condition != kAny); });
    connect(m_retrieve, &QPushButton::clicked, this, &RetrievalPane::retrieveRequested);
    connect(m_exportCsv, &QPushButton::clicked, this, &RetrievalPane::exportCsvRequested);
    connect(m_exportReport, &QPushButton::clicked, this, &RetrievalPane::exportReportRequested);
    // Ticking a code changes its item, so this fires on each tick, even when the first code stays
    // the same.
    connect(m_codes, &QListWidget::itemChanged, this, &RetrievalPane::firstCodeChanged);
    // A click (or Enter) on a row goes to its segment.
    const auto choose = [this](QTreeWidgetItem* item) {
        // A null item gives -1, which the range check drops, as it does an index past the end of
        // m_rows.
        const qsizetype index = item ? item->data(kDocument, kRowRole).toLongLong() : -1;
        if (index >= 0 && index < m_rows.size())
            Q_EMIT rowChosen(m_rows[index]);
    };
    connect(m_list, &QTreeWidget::itemClicked, this, choose);
    connect(m_list, &QTreeWidget::itemActivated, this, choose);
}

// Rebuilds both choosers from the table, even when it is unchanged; rows are cleared only when it
// differs.
bool RetrievalPane::setCodes(const TTagArray& tags) {
    const bool changed = !sameCodes(tags, m_tags);
    if (changed && !m_rows.isEmpty())
        clearRows(u"The code list changed: Retrieve again."_s);
    // Ticks are remembered by name because entries may shift: a ticked code that moves from entry
    // 4 to entry 6 stays ticked and now stands for 6. Codes that share a name all become ticked if
    // one was.
    QStringList chosen;
    for (int i = 0; i < m_codes->count(); ++i) {
        if (m_codes->item(i)->checkState() == Qt::Checked)
            chosen.append(m_codes->item(i)->text());
    }
    const QString other = m_other->currentText();
    m_tags = tags;
    // Filling the list would otherwise send firstCodeChanged for item after item, while the list
    // is half built.
    const QSignalBlocker quiet(m_codes);
    m_codes->clear();
    m_other->clear();
    for (const CodeTreeEntry& place : codeTreeOrder(tags)) {
        // The loop runs in tree order, but what is stored is the entry in the table, since queries
        // and rows use that number.
        const qsizetype i = place.entry;
        // Nameless entries and separators are no codes to search for, so list positions and table
        // entries can differ.
        if (tags[i].Name.isEmpty() || tags[i].isSeparator())
            continue;
        auto* item = new QListWidgetItem(tags[i].Name, m_codes);
        item->setData(Qt::UserRole, qint32(i));
        item->setData(kDepthRole, place.depth);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(chosen.contains(tags[i].Name) ? Qt::Checked : Qt::Unchecked);
        item->setForeground(toQColor(tags[i].Color));
        m_other->addItem(tags[i].Name, qint32(i));
    }
    // findText gives -1 when the earlier name is gone, and the first code is taken instead. With
    // no codes at all the box stays at index -1, which query() checks for.
    m_other->setCurrentIndex(std::max(0, m_other->findText(other)));
    // Sent once by hand, as the list was kept quiet; the blocker covers m_codes and not the pane's
    // own signals.
    Q_EMIT firstCodeChanged();
    return changed;
}

// Gathers the ticked codes in list order, which is tree order, not the order of ticking.
RetrievalQuery RetrievalPane::query() const {
    RetrievalQuery query;
    for (int i = 0; i < m_codes->count(); ++i) {
        if (m_codes->item(i)->checkState() == Qt::Checked)
            query.codes.append(m_codes->item(i)->data(Qt::UserRole).toInt());
    }
    // The other code counts only under a condition. With codes 2 and 5 ticked, "not overlapping"
    // and other code 3, codes is 2, 5 and notOverlapping is 3; under "any of them" the 3 is left
    // out although the box still shows it.
    if (m_other->currentIndex() >= 0) {
        const qint32 other = m_other->currentData().toInt();
        if (m_condition->currentIndex() == kAnd)
            query.overlapping.append(other);
        else if (m_condition->currentIndex() == kNot)
            query.notOverlapping.append(other);
    }
    return query;
}

bool RetrievalPane::selectedDocumentsOnly() const {
    return m_documents->currentIndex() == 1;
}

// First in the list, not first ticked, as it takes the head of query().
qint32 RetrievalPane::firstCode() const {
    const RetrievalQuery chosen = query();
    return chosen.codes.isEmpty() ? -1 : chosen.codes.first();
}

void RetrievalPane::clearRows(const QString& status) {
    m_rows.clear();
    m_list->clear();
    // Sorting stays off while rows arrive; otherwise each batch would be sorted in and the
    // document order lost.
    m_list->setSortingEnabled(false);
    m_status->setText(status);
}

// Makes the items of a batch first and adds them in one call. May be called many times between
// clearRows and finishRows.
void RetrievalPane::appendRows(const QList<RetrievedRow>& rows) {
    QList<QTreeWidgetItem*> items;
    items.reserve(rows.size());
    for (const RetrievedRow& row : rows) {
        auto* item = new RowItem;
        // Taken before the row is appended below, so it is the index the row is about to get.
        item->setData(kDocument, kRowRole, qlonglong(m_rows.size()));
        item->setText(kDocument, row.documentName);
        // A code outside the table leaves its name blank and its colours at their defaults, and
        // the row is still listed.
        const bool known = row.code >= 0 && row.code < m_tags.size();
        item->setText(kCode, known ? m_tags[row.code].Name : QString());
        // Stored as a number, which RowItem reads back when sorting by line.
        item->setData(kLine, Qt::DisplayRole, qlonglong(row.line));
        item->setText(kBefore, breaksAsSpaces(row.context.before));
        item->setTextAlignment(kBefore, Qt::AlignRight | Qt::AlignVCenter);
        item->setText(kText, breaksAsSpaces(row.context.text));
        // The cell shows line breaks as spaces, the tooltip keeps them.
        item->setToolTip(kText, row.context.text);
        if (known) {
            item->setForeground(kText, toQColor(m_tags[row.code].Color));
            item->setForeground(kCode, toQColor(m_tags[row.code].Color));
        }
        item->setText(kAfter, breaksAsSpaces(row.context.after));
        items.append(item);
        m_rows.append(row);
    }
    m_list->addTopLevelItems(items);
}

void RetrievalPane::finishRows(const QString& status) {
    m_status->setText(status);
    // Listed in document order until the user sorts by a column.
    m_list->header()->setSortIndicator(-1, Qt::AscendingOrder);
    // Turning sorting on sorts at once by the header's current section; the -1 set above means no
    // column, so the rows stay as they came.
    m_list->setSortingEnabled(true);
}
