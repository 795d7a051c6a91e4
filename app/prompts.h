#pragma once

#include "text/messages.h"

#include <QString>

#include <functional>

class CodeListEditor;
class QFileDialog;

// What a window asks the user through: its file dialogs, its questions and the code list
// editor. A hook left empty shows the real thing; tests fill the hooks to answer themselves.
// The window is handed the prompts and uses them as long as it lives.
struct WindowPrompts {
    std::function<bool(QFileDialog&)> fileDialog;
    std::function<Answer(const QString& question, Answer preferred)> question;
    std::function<void(CodeListEditor&)> codeListEditor;

    // Shows `dialog` (modal where no hook is set); true when the user chose a file.
    bool runFileDialog(QFileDialog& dialog) const;
    // Asks `question` with `preferred` the default answer (askQuestion where no hook is set).
    Answer ask(const QString& question, Answer preferred = Answer::Yes) const;
    // Runs the code list editor (as a modal dialog where no hook is set) until it closes.
    void runCodeListEditor(CodeListEditor& editor) const;
};
