#include "app/messagebox.h"

#include "text/messages.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

// Escape answers No, while the box's close button, tied to a hidden button, answers neither.
class EscapeAnswersNo : public QObject {
public:
    EscapeAnswersNo(QMessageBox& box, QAbstractButton* no) : QObject(&box), m_no(no) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress &&
            static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            m_no->click();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QAbstractButton* m_no;
};

void messageBox(MessageKind kind, const QString& text) {
    QMessageBox box(kind == MessageKind::Error ? QMessageBox::Critical : QMessageBox::NoIcon,
                    QApplication::applicationDisplayName(), text, QMessageBox::Ok,
                    QApplication::activeWindow());
    box.exec();
}

Answer questionBox(const QString& question) {
    QMessageBox box(QMessageBox::Question, u"Confirm"_s, question, QMessageBox::NoButton,
                    QApplication::activeWindow());
    QAbstractButton* yes = box.addButton(QMessageBox::Yes);
    QAbstractButton* no = box.addButton(QMessageBox::No);
    QAbstractButton* closed = box.addButton(QMessageBox::Cancel);
    closed->hide();
    box.setDefaultButton(qobject_cast<QPushButton*>(yes));
    box.setEscapeButton(closed);
    box.installEventFilter(new EscapeAnswersNo(box, no));
    box.exec();
    if (box.clickedButton() == yes)
        return Answer::Yes;
    return box.clickedButton() == no ? Answer::No : Answer::Closed;
}

} // namespace

void installMessageBoxes() {
    setMessageSink(messageBox);
    setQuestionSink(questionBox);
}
