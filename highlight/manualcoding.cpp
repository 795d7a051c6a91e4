#include "highlight/manualcoding.h"

#include "editor/richtext.h"

void InsertTaggedText(RichText& editor, const QString& text, ColorValue color) {
    // The inserted length as the editor counts it: it makes a break of two units (CR LF)
    // from a lone CR or LF and from U+2029, so the length of `text` is not enough.
    const RichText::EditStep step(editor); // one step: begin tag, text, end tag and colour
    const qsizetype kept = editor.textLength() - editor.selLength();
    editor.replaceSelection(text);
    const qsizetype n = editor.textLength() - kept;
    editor.setSelStart(editor.selStart() - n);
    editor.setSelLength(n);
    editor.setSelColor(color);
    editor.setSelStart(editor.selStart() + n);
}
