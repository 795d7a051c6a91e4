#include "highlight/autocodetext.h"

#include "coding/autocode.h"
#include "document/richtext.h"
#include "text/workrunner.h"

qsizetype AutoCodeText(const TTagArray& tags, RichText& editor, WorkRunner& runner) {
    // The codes work on the text in turn; the editor takes what they made, also when a
    // malformed expression stops them part way (setText leaves an unchanged text alone).
    // The whole run is one step; what it leaves is plain text that highlighting colours.
    // Copying the document for undo and putting the new text in go in parts, with the
    // window's painting between them; the window is disabled, and its input waits.
    Turns turns(runner);
    const auto between = [&turns] {
        if (turns.due())
            turns.take(true);
    };
    const RichText::EditStep step(editor, -1, false, true, between);
    QString text = editor.text();
    qsizetype skipped = 0;
    try {
        // The search and replace works on its own copy of the text, so the window can
        // repaint meanwhile; only the editor's update is left to this thread.
        runner.beside([&tags, &text, &skipped] {
            for (const qsizetype count : autoCodeString(tags, text))
                skipped += count;
        });
    } catch (...) {
        editor.setText(text, between);
        throw;
    }
    editor.setText(text, between);
    turns.take(true); // what comes next (highlighting) starts with a full allowance
    return skipped;
}
