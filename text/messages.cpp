#include "text/messages.h"

#include <QTextStream>

namespace {

MessageSink& sink() {
    static MessageSink installed;
    return installed;
}

QuestionSink& questionSink() {
    static QuestionSink installed;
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
    if (sink())
        sink()(kind, shown);
    else
        QTextStream(stderr) << shown << '\n';
}

void setMessageSink(MessageSink installed) {
    sink() = std::move(installed);
}

Answer askQuestion(const QString& question) {
    return questionSink() ? questionSink()(question) : Answer::Closed;
}

void setQuestionSink(QuestionSink installed) {
    questionSink() = std::move(installed);
}
