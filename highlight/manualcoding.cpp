#include "highlight/manualcoding.h"

#include "editor/richtext.h"

void InsertTaggedText(RichText& editor, const QString& text, ColorValue color) {
    // The text's length in positions, where every line break counts two (CR LF) as the
    // editor makes of a lone CR or LF too.
    qsizetype n = text.size();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const bool crlf = text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n';
        if (crlf)
            ++i;
        else if (text[i] == u'\r' || text[i] == u'\n')
            ++n;
    }
    editor.replaceSelection(text);
    editor.setSelStart(editor.selStart() - n);
    editor.setSelLength(n);
    editor.setSelColor(color);
    editor.setSelStart(editor.selStart() + n);
}
