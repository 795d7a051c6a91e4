#include "app/statusnote.h"

#include "text/messages.h"

#include <QMouseEvent>
#include <QTimer>

using namespace Qt::StringLiterals;

StatusNote::StatusNote(QWidget* parent) : QLabel(parent), m_timer(new QTimer(this)) {
    setObjectName(u"StatusNote"_s);
    setMaximumWidth(320);
    // A click shows the whole note, which may be cut to fit.
    setCursor(Qt::PointingHandCursor);
    m_timer->setSingleShot(true);
    m_timer->setInterval(30000);
    connect(m_timer, &QTimer::timeout, this, [this] { clearNote(); });
}

void StatusNote::showNote(const QString& note, const QString& shown, bool aboutDocument) {
    // Shortened in the middle, so the start ("Report written to") and the file's name show;
    // the whole note is in the tooltip, and a click shows it.
    setText(
        fontMetrics().elidedText(shown.isEmpty() ? note : shown, Qt::ElideMiddle, maximumWidth()));
    setToolTip(note);
    m_note = note;
    m_aboutDocument = aboutDocument;
    m_timer->start();
}

void StatusNote::clearNote() {
    m_timer->stop();
    clear();
    setToolTip(QString());
    m_note.clear();
    m_aboutDocument = false;
}

void StatusNote::clearDocumentNote() {
    if (m_aboutDocument)
        clearNote();
}

void StatusNote::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || m_note.isEmpty()) {
        QLabel::mouseReleaseEvent(event);
        return;
    }
    const QString note = m_note; // showing it may replace it
    showMessage(MessageKind::Plain, note);
}
