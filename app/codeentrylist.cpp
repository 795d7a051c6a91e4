#include "app/codeentrylist.h"

#include <QDropEvent>
#include <QMimeData>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The row a drag carries, and which list it comes from.
const QString kEntryFormat = u"application/x-tessmark-code-entry"_s;

QByteArray listMark(const CodeEntryList* list) {
    return QByteArray::number(quintptr(list), 16);
}

} // namespace

CodeEntryList::CodeEntryList(QWidget* parent) : QListWidget(parent) {
    setDragDropMode(QAbstractItemView::InternalMove);
    setDefaultDropAction(Qt::MoveAction);
}

QMimeData* CodeEntryList::mimeData(const QList<QListWidgetItem*>& items) const {
    QMimeData* data = QListWidget::mimeData(items);
    if (data && items.size() == 1)
        data->setData(kEntryFormat, listMark(this) + ' ' + QByteArray::number(row(items[0])));
    return data;
}

int CodeEntryList::draggedRow(const QMimeData* data) const {
    if (!data || !data->hasFormat(kEntryFormat))
        return -1;
    const QList<QByteArray> parts = data->data(kEntryFormat).split(' ');
    bool ok = false;
    const int row = parts.size() == 2 && parts[0] == listMark(this) ? parts[1].toInt(&ok) : -1;
    return ok && row >= 0 && row < count() ? row : -1;
}

void CodeEntryList::dragEnterEvent(QDragEnterEvent* event) {
    QListWidget::dragEnterEvent(event);
    if (!event->isAccepted() && draggedRow(event->mimeData()) >= 0)
        event->accept();
}

void CodeEntryList::dragMoveEvent(QDragMoveEvent* event) {
    QListWidget::dragMoveEvent(event);
    if (!event->isAccepted() && draggedRow(event->mimeData()) >= 0)
        event->accept();
}

int CodeEntryList::rowOnto(const QPoint& point) const {
    const QModelIndex index = indexAt(point);
    if (!index.isValid() || !(index.flags() & Qt::ItemIsDropEnabled))
        return -1;
    // The edges are for dropping between rows: the same bands as the view's drop indicator,
    // so that every drop the view would take as onto a row comes here.
    const QRect rect = visualRect(index);
    const int margin = std::clamp(qRound(qreal(rect.height()) / 5.5), 2, 12);
    if (point.y() - rect.top() < margin || rect.bottom() - point.y() < margin ||
        !rect.contains(point, true))
        return -1;
    return index.row();
}

void CodeEntryList::dropEvent(QDropEvent* event) {
    const int onto = rowOnto(event->position().toPoint());
    const int from = draggedRow(event->mimeData());
    if (onto < 0 || from < 0) {
        QListWidget::dropEvent(event);
        return;
    }
    // Taken as a copy, so that the view removes no row once the drag ends; the editor
    // rebuilds the list after that.
    event->setDropAction(Qt::CopyAction);
    event->accept();
    if (from != onto)
        QMetaObject::invokeMethod(
            this, [this, from, onto] { Q_EMIT droppedOnto(from, onto); }, Qt::QueuedConnection);
}
