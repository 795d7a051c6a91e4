#include "app/messagebox.h"

#include "text/messages.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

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
    closed->hide(); // Escape and the box's close button keep the work: neither Yes nor No
    box.setDefaultButton(qobject_cast<QPushButton*>(questionDefault() == Answer::No ? no : yes));
    box.setEscapeButton(closed);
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
