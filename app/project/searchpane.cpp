/*
 * Lays out the search row, a status line and a tree of hits, and turns clicks into signals; it
 * does no searching itself. Each row stores the index of its hit in m_hits, so the list and the
 * tree must be filled and emptied together. A search calls clearHits first, then appendHits and
 * appendCut as documents come in, and finishHits at the end.
 */
#include "app/project/searchpane.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// In the order of the header labels set in the constructor; the two must change together.
enum Column { kDocument, kLine, kBefore, kMatch, kAfter };
constexpr int kHitRole = Qt::UserRole;

} // namespace

SearchPane::SearchPane(QWidget* parent) : QWidget(parent) {
    setObjectName(u"plSearch"_s);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    auto* row = new QHBoxLayout;
    layout->addLayout(row);
    auto* label = new QLabel(u"Find:"_s, this);
    row->addWidget(label);
    m_input = new QLineEdit(this);
    m_input->setObjectName(u"edtFindInProject"_s);
    m_input->setAccessibleName(u"Find in Project"_s);
    label->setBuddy(m_input);
    row->addWidget(m_input, 1);
    m_expression = new QCheckBox(u"Expression"_s, this);
    m_expression->setObjectName(u"chkFindExpression"_s);
    m_expression->setToolTip(u"Search with an expression as code lists write them"_s);
    row->addWidget(m_expression);
    m_matchCase = new QCheckBox(u"Match case"_s, this);
    m_matchCase->setObjectName(u"chkFindMatchCase"_s);
    row->addWidget(m_matchCase);
    m_find = new QPushButton(u"Find"_s, this);
    m_find->setObjectName(u"btnFindInProject"_s);
    m_find->setAccessibleName(u"Find"_s);
    row->addWidget(m_find);
    m_status = new QLabel(this);
    m_status->setObjectName(u"lblSearchStatus"_s);
    layout->addWidget(m_status);
    m_list = new QTreeWidget(this);
    m_list->setObjectName(u"lstSearchHits"_s);
    m_list->setAccessibleName(u"Hits"_s);
    m_list->setRootIsDecorated(false);
    // Lets the tree skip measuring every row, which matters when a search lists thousands.
    m_list->setUniformRowHeights(true);
    m_list->setHeaderLabels({u"Document"_s, u"Line"_s, u"Before"_s, u"Found"_s, u"After"_s});
    m_list->header()->setStretchLastSection(true);
    m_list->setColumnWidth(kBefore, 200);
    layout->addWidget(m_list, 1);

    connect(m_find, &QPushButton::clicked, this, &SearchPane::findRequested);
    connect(m_input, &QLineEdit::returnPressed, this, &SearchPane::findRequested);
    const auto choose = [this](QTreeWidgetItem* item) {
        // No item gives -1, as does the row of appendCut, and the range check below turns both
        // away.
        const qsizetype index = item ? item->data(kDocument, kHitRole).toLongLong() : -1;
        if (index >= 0 && index < m_hits.size())
            Q_EMIT hitChosen(m_hits[index]);
    };
    // A click serves the mouse and activation the keyboard, both through the same lookup.
    connect(m_list, &QTreeWidget::itemClicked, this, choose);
    connect(m_list, &QTreeWidget::itemActivated, this, choose);
}

SearchQuery SearchPane::query() const {
    // Filled by position, so the order must match the fields of SearchQuery: text, expression,
    // match case.
    return {m_input->text(), m_expression->isChecked(), m_matchCase->isChecked()};
}

void SearchPane::clearHits(const QString& status) {
    // Emptied along with the rows, so that the next batch counts its indexes from 0 again.
    m_hits.clear();
    m_list->clear();
    m_status->setText(status);
}

void SearchPane::appendHits(const QList<ProjectHit>& hits) {
    QList<QTreeWidgetItem*> items;
    for (const ProjectHit& hit : hits) {
        auto* item = new QTreeWidgetItem;
        // Taken before the hit is appended below, so it is the hit's own index: with 3 hits held,
        // a batch of two gets 3 and 4.
        item->setData(kDocument, kHitRole, qlonglong(m_hits.size()));
        item->setText(kDocument, hit.documentName);
        // Stored as a number rather than as text, so the cell keeps its numeric value.
        item->setData(kLine, Qt::DisplayRole, qlonglong(hit.hit.line));
        item->setText(kBefore, hit.hit.before);
        // Right-aligned so that the text before ends right against the match in the next column.
        item->setTextAlignment(kBefore, Qt::AlignRight | Qt::AlignVCenter);
        item->setText(kMatch, hit.hit.match);
        QFont bold = item->font(kMatch);
        bold.setBold(true);
        item->setFont(kMatch, bold);
        item->setText(kAfter, hit.hit.after);
        items.append(item);
        m_hits.append(hit);
    }
    // The whole batch goes in with one call, sparing the tree an update per row.
    m_list->addTopLevelItems(items);
}

void SearchPane::appendCut(const QString& documentName, qsizetype listed) {
    // No hit of its own: choosing it goes nowhere.
    auto* item = new QTreeWidgetItem;
    item->setData(kDocument, kHitRole, qlonglong(-1));
    item->setText(kDocument, u"\u2026 only the first %1 places in \u201C%2\u201D are listed"_s.arg(
                                 QString::number(listed), documentName));
    QFont italic = item->font(kDocument);
    italic.setItalic(true);
    item->setFont(kDocument, italic);
    m_list->addTopLevelItem(item);
    // Spanning works only on an item already in a tree, so this has to follow addTopLevelItem.
    item->setFirstColumnSpanned(true);
}

void SearchPane::finishHits(const QString& status) {
    // The rows stay: only the text set by clearHits is replaced.
    m_status->setText(status);
}
