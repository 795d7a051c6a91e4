#include "highlight/highlight.h"

#include "editor/pendingevents.h"
#include "editor/richtext.h"
#include "regex/regexengine.h"
#include "regex/searchbudget.h"
#include "text/apperror.h"
#include "text/lines.h"
#include "text/messages.h"

#include <QFont>
#include <QTextCharFormat>
#include <QTextDocument>

using namespace Qt::StringLiterals;

namespace {

QTextCharFormat formatOf(const TFontInfo& font) {
    QTextCharFormat format = font.FontStyle != 0 ? stylesFormat(font.FontStyle) : QTextCharFormat();
    if (font.FontColor != -1)
        format.setForeground(toQColor(font.FontColor));
    if (font.FontSize != -1)
        format.setFontPointSize(font.FontSize);
    if (!isBlank(font.FontName))
        format.setFontFamilies({font.FontName});
    return format;
}

} // namespace

int FormatMatches(RichText& editor, const QString& expression, const TFontInfo& font, bool apply,
                  bool caseSensitive) {
    const SearchBudget budget; // the pass's own, or the one of the HighlightTags around it
    const QString text = editor.text();
    if (isBlank(expression) || isBlank(text))
        return 0;
    RegexEngine engine;
    engine.setExpression(expression);
    engine.setCaseInsensitive(!caseSensitive);
    bool found = false;
    try {
        found = engine.exec(text);
    } catch (const AppError&) {
        showMessage(MessageKind::Plain, u"Regular Expression Error!"_s);
        return 0;
    }
    const QTextCharFormat format = formatOf(font);
    int count = 0;
    qsizetype lastPos = -1;
    qsizetype lastLen = 0;
    // The changes of each stretch between two event passes reach the layout as one edit:
    // one by one, every change in the widest paragraph makes Qt's plain-text layout measure
    // all paragraphs again.
    {
        PendingEvents events;
        RichText::FormatBatch batch(editor);
        while (found) {
            if (events.due())
                batch.yield([&events] { events.process(); });
            ++count;
            if (apply) {
                lastPos = engine.matchPos() - 1;
                lastLen = engine.matchLen();
                editor.formatRange(lastPos, lastLen, format);
            }
            try {
                found = engine.execNext();
            } catch (const AppError& error) {
                // A search that runs away on this text ends this expression only; the pass
                // goes on with the next one, as for a malformed expression.
                showMessage(MessageKind::Error, error.message());
                found = false;
            }
        }
    }
    if (lastPos >= 0) {
        editor.setSelStart(lastPos);
        editor.setSelLength(lastLen);
    }
    return count;
}

void HighlightTags(const TTagArray& tags, RichText& editor) {
    const SearchBudget budget; // one for every expression of the pass
    // Colouring is a view, not an edit: it builds no undo history.
    struct UndoOff {
        explicit UndoOff(QTextDocument* d) : document(d), was(d->isUndoRedoEnabled()) {
            document->setUndoRedoEnabled(false);
        }
        ~UndoOff() { document->setUndoRedoEnabled(was); }
        QTextDocument* document;
        bool was;
    } undoOff(editor.document());
    // Events run between matches, and a click there may load another code list: the pass
    // keeps the table it started with (a cheap shared copy).
    const TTagArray table = tags;
    for (const TTagInfo& tag : table) {
        if (isBlank(tag.BeginTag))
            continue;
        TFontInfo colour;
        colour.FontColor = tag.Color;
        FormatMatches(editor, tag.BeginTag + u"(.*?)"_s + tag.EndTag, colour, true, false);
    }
    TFontInfo small;
    small.FontSize = 9;
    FormatMatches(editor, u"<.*?>"_s, small, true, false);
    editor.setSelStart(0);
    editor.setSelLength(0);
    editor.focus();
}
