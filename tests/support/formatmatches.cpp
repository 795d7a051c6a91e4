#include "tests/support/formatmatches.h"

#include "document/richtext.h"
#include "document/textview.h"
#include "regex/regexengine.h"
#include "regex/searchbudget.h"
#include "text/apperror.h"
#include "text/lines.h"
#include "text/messages.h"

#include <QTextCharFormat>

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

int FormatMatches(TextView& view, const QString& expression, const TFontInfo& font, bool apply,
                  bool caseSensitive, WorkRunner& runner) {
    RichText& editor = view.rich();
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
        Turns turns(runner);
        RichText::FormatBatch batch(editor);
        while (found) {
            if (turns.due())
                batch.yield([&turns] { turns.take(); });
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
        view.setSelStart(lastPos);
        view.setSelLength(lastLen);
    }
    return count;
}
