#pragma once

#include <QString>

#include <functional>

enum class MessageKind {
    Plain, // the program's own message: the text, OK, no icon
    Error, // the standard error box: the message with the full-stop rule, an error icon
};

// `message` as the error box shows it: a full stop is added when the code of its last
// character is above that of ".".
QString withFullStop(const QString& message);

// Shows a message box captioned with the application title and waits for OK.
void showMessage(MessageKind kind, const QString& text);

// Replaces what showMessage does (tests record the messages instead); an empty function
// restores the message boxes.
using MessageSink = std::function<void(MessageKind, const QString&)>;
void setMessageSink(MessageSink sink);

// The answer to the close prompt; Closed: the box was closed by its own close button.
enum class Answer { Yes, No, Closed };

// Asks `question` with the question icon, the caption "Confirm", Yes (the default) and No;
// Escape answers No.
Answer askQuestion(const QString& question);

// Replaces what askQuestion does, as setMessageSink does for messages.
using QuestionSink = std::function<Answer(const QString&)>;
void setQuestionSink(QuestionSink sink);
