#include "platform/messages.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

MessageSink& sink() {
    static MessageSink installed;
    return installed;
}

QuestionSink& questionSink() {
    static QuestionSink installed;
    return installed;
}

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

} // namespace

QString withFullStop(const QString& message) {
    if (!message.isEmpty() && message.back().unicode() > u'.')
        return message + u'.';
    return message;
}

void showMessage(MessageKind kind, const QString& text) {
    const QString shown = kind == MessageKind::Error ? withFullStop(text) : text;
    if (sink()) {
        sink()(kind, shown);
        return;
    }
    QMessageBox box(kind == MessageKind::Error ? QMessageBox::Critical : QMessageBox::NoIcon,
                    QApplication::applicationDisplayName(), shown, QMessageBox::Ok,
                    QApplication::activeWindow());
    box.exec();
}

void setMessageSink(MessageSink installed) {
    sink() = std::move(installed);
}

Answer askQuestion(const QString& question) {
    if (questionSink())
        return questionSink()(question);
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

void setQuestionSink(QuestionSink installed) {
    questionSink() = std::move(installed);
}
