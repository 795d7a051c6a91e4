#pragma once

#include <QListWidget>

class QMimeData;

// The code list editor's list of entries. A row dragged between two rows moves there; one
// dropped onto a code (away from the code's top and bottom edge) is reported by
// droppedOnto instead, for the editor to nest it there.
class CodeEntryList : public QListWidget {
    Q_OBJECT

public:
    explicit CodeEntryList(QWidget* parent = nullptr);

Q_SIGNALS:
    // Row `from` was dropped onto row `onto`; the list itself changed nothing. Sent once the
    // drag has ended.
    void droppedOnto(int from, int onto);

protected:
    QMimeData* mimeData(const QList<QListWidgetItem*>& items) const override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // The row of this list that `data` carries, or -1 (another list's or program's drop, or
    // several rows).
    int draggedRow(const QMimeData* data) const;
    // The row the point lies on, away from its edges, that takes a nested entry, or -1.
    int rowOnto(const QPoint& point) const;
};
