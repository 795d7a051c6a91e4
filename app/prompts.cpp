/*
 * Each method hands its request to the hook when one is set and otherwise shows the real dialog.
 */
#include "app/prompts.h"

#include "app/codelisteditor.h"

#include <QFileDialog>

bool WindowPrompts::runFileDialog(QFileDialog& dialog) const {
    if (fileDialog)
        return fileDialog(dialog);
    // Accepting is not enough: with no file selected the answer is still false.
    return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty();
}

Answer WindowPrompts::ask(const QString& text, Answer preferred) const {
    if (question)
        return question(text, preferred);
    return askQuestion(text, preferred);
}

void WindowPrompts::runCodeListEditor(CodeListEditor& editor) const {
    if (codeListEditor)
        codeListEditor(editor);
    else
        editor.exec();
}
