#include "platform/messages.h"

#include <QApplication>
#include <QMessageBox>

namespace {

MessageSink& sink() {
    static MessageSink installed;
    return installed;
}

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
