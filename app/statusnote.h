#pragma once

#include <QLabel>
#include <QString>

class QTimer;

// The note at the right of the status line, beside its three panels: where a command wrote
// its file, what a document's file left out. It goes after a while; cut to fit, its tooltip
// and a click show it whole.
class StatusNote : public QLabel {
    Q_OBJECT

public:
    explicit StatusNote(QWidget* parent = nullptr);

    // Shows `note`, as `shown` where that is given (shorter), for 30 seconds; `aboutDocument`:
    // it says what the open document's file left out (see clearDocumentNote).
    void showNote(const QString& note, const QString& shown = {}, bool aboutDocument = false);
    // Takes the note away.
    void clearNote();
    // Takes the note away when it is about the document that was open (another opens now).
    void clearDocumentNote();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QTimer* m_timer;
    QString m_note;               // the note shown, whole
    bool m_aboutDocument = false; // it says what the open document's file left out
};
