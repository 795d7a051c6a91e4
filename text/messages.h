#pragma once

#include <QString>

#include <functional>

// Messages and questions for the user. Code below the window reports through these; the
// window installs sinks that show message boxes, the command-line tool one that prints.

enum class MessageKind {
    Plain, // the program's own message: the text, OK, no icon
    Error, // the standard error box: the message with the full-stop rule, an error icon
};

// `message` as the error box shows it: a full stop is added when the code of its last
// character is above that of ".".
QString withFullStop(const QString& message);

// Hands `text` to the installed sink (errors with the full-stop rule applied); without a
// sink it goes to standard error.
void showMessage(MessageKind kind, const QString& text);

// Installs what showMessage does; an empty function restores standard error.
using MessageSink = std::function<void(MessageKind, const QString&)>;
void setMessageSink(MessageSink sink);

// The answer to a question; Closed: the box was closed without Yes or No.
enum class Answer { Yes, No, Closed };

// Asks `question` through the installed sink (Yes and No, Yes the default); without a sink
// nobody can answer, and the answer is Closed.
Answer askQuestion(const QString& question);

// Asks `question` as above with `preferred` (Yes or No) the default answer, the one Enter
// gives: No for a question whose Yes would replace work.
Answer askQuestion(const QString& question, Answer preferred);

// The default answer of the question being asked; Yes outside a question. For the sink.
Answer questionDefault();

// Installs what askQuestion does, as setMessageSink does for messages.
using QuestionSink = std::function<Answer(const QString&)>;
void setQuestionSink(QuestionSink sink);
