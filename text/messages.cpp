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

Answer& askedDefault() {
    static Answer preferred = Answer::Yes;
    return preferred;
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
    return askQuestion(question, Answer::Yes);
}

Answer askQuestion(const QString& question, Answer preferred) {
    if (!questionSink())
        return Answer::Closed;
    // Restored also when the sink throws, and for a question asked inside another's sink.
    struct Restore {
        Answer outer;
        ~Restore() { askedDefault() = outer; }
    } restore{askedDefault()};
    askedDefault() = preferred;
    return questionSink()(question);
}

Answer questionDefault() {
    return askedDefault();
}

void setQuestionSink(QuestionSink installed) {
    questionSink() = std::move(installed);
}
