/*
 * Lets the user narrow a list of codes by typing and hands back the chosen one as an index into
 * the code table. The rows are made once, in the constructor; typing only hides or shows them and
 * moves the highlight to the first match. Each row carries its entry index, which both the
 * matching and the final choice read back.
 */
#include "app/codepicker.h"

#include "app/codeviews.h"
#include "codelist/codetree.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The item's entry in the code table.
constexpr int kEntryRole = Qt::UserRole;

} // namespace

CodePicker::CodePicker(const TTagArray& tags, const QList<QIcon>& images, QWidget* parent)
    : QDialog(parent), m_tags(tags) {
    setObjectName(u"dlgPickCode"_s);
    setWindowTitle(u"Apply Code"_s);
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(u"&Code name or abbreviation:"_s, this);
    layout->addWidget(label);
    m_filter = new QLineEdit(this);
    m_filter->setObjectName(u"edtPickCode"_s);
    m_filter->setClearButtonEnabled(true);
    label->setBuddy(m_filter);
    layout->addWidget(m_filter);
    m_list = new QListWidget(this);
    m_list->setObjectName(u"lstPickCode"_s);
    m_list->setAccessibleName(u"Codes"_s);
    m_list->setUniformItemSizes(true);
    layout->addWidget(m_list, 1);
    for (const CodeTreeEntry& place : codeTreeOrder(tags)) {
        const TTagInfo& tag = tags[place.entry];
        if (tag.isSeparator())
            continue;
        // Sub-codes stand in under their parents, as in the code list editor.
        const QString indent(place.depth * 4, u' ');
        auto* item = new QListWidgetItem(images.value(place.entry),
                                         indent + tag.Name + u"  ("_s + tag.Abbr + u')', m_list);
        // The row number can't stand in for the entry: rows follow tree order and separators get
        // none, so with a separator at entry 0, row 0 may be entry 1.
        item->setData(kEntryRole, qlonglong(place.entry));
        item->setToolTip(tagHint(tag));
    }
    m_filter->installEventFilter(this);
    connect(m_filter, &QLineEdit::textChanged, this, &CodePicker::showMatches);
    connect(m_filter, &QLineEdit::returnPressed, this, &CodePicker::choose);
    connect(m_list, &QListWidget::itemActivated, this, &CodePicker::choose);
    // No textChanged has come yet, so this call sets the first highlight, ready for an immediate
    // Enter.
    showMatches(QString());
    resize(360, 420);
}

void CodePicker::showMatches(const QString& typed) {
    const QString wanted = typed.trimmed();
    QListWidgetItem* first = nullptr;
    for (int row = 0; row < m_list->count(); ++row) {
        QListWidgetItem* item = m_list->item(row);
        const TTagInfo& tag = m_tags[item->data(kEntryRole).toLongLong()];
        const bool matches = tag.Name.contains(wanted, Qt::CaseInsensitive) ||
                             tag.Abbr.contains(wanted, Qt::CaseInsensitive);
        item->setHidden(!matches);
        if (matches && !first)
            first = item;
    }
    // With no match this is null, which leaves no current item, and choose() then does nothing.
    m_list->setCurrentItem(first);
}

bool CodePicker::eventFilter(QObject* watched, QEvent* event) {
    // Up and Down move through the list while the typing goes on in the field.
    if (watched == m_filter && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp ||
            key == Qt::Key_PageDown) {
            // The list moves its own highlight; returning true keeps the field from acting on the
            // key too.
            QApplication::sendEvent(m_list, event);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void CodePicker::choose() {
    const QListWidgetItem* item = m_list->currentItem();
    if (!item || item->isHidden())
        return;
    // Set before accept() and codeChosen, so that a slot run by either signal can already read the
    // entry from this dialog.
    setCodeEntry(this, item->data(kEntryRole).toLongLong());
    accept();
    Q_EMIT codeChosen();
}
