#include "highlight/manualcoding.h"

#include "document/richtext.h"
#include "document/textview.h"
#include "segments/segmentedits.h"
#include "segments/tagwriter.h"

#include <QTextCharFormat>

void InsertTaggedText(TextView& view, const QString& text, ColorValue color) {
    RichText& editor = view.rich();
    // The inserted length as the editor counts it: it makes a break of two units (CR LF)
    // from a lone CR or LF and from U+2029, so the length of `text` is not enough.
    const RichText::EditStep step(editor); // one step: begin tag, text, end tag and colour
    const qsizetype kept = editor.textLength() - view.selLength();
    view.replaceSelection(text);
    const qsizetype n = editor.textLength() - kept;
    view.setSelStart(view.selStart() - n);
    view.setSelLength(n);
    view.setSelColor(color);
    view.setSelStart(view.selStart() + n);
}

void CodeSelection(TextView& view, const TTagInfo& code) {
    InsertTaggedText(view, withTags(code, view.selText()), code.Color);
}

void RemoveSegmentTags(TextView& view, const SegmentSpan& segment,
                       const QList<ColouredRange>& others) {
    RichText& editor = view.rich();
    view.setSelStart(segment.tagged.from);
    view.setSelLength(segment.tagged.to - segment.tagged.from);
    const RichText::EditStep step(editor); // one step: both tags and the colours
    for (const TagEdit& edit : tagRemoval(segment)) {
        view.setSelStart(edit.from);
        view.setSelLength(edit.to - edit.from);
        view.replaceSelection(edit.text);
    }
    const qsizetype from = segment.tagged.from;
    const qsizetype to = afterTagRemoval(segment, segment.text.to);
    if (to > from) {
        QTextCharFormat plain;
        plain.setForeground(toQColor(editor.defaults().color));
        editor.formatRange(from, to - from, plain);
        for (const ColouredRange& other : others) {
            const qsizetype start = qMax(from, afterTagRemoval(segment, other.range.tagged.from));
            const qsizetype end = qMin(to, afterTagRemoval(segment, other.range.tagged.to));
            if (end <= start)
                continue;
            QTextCharFormat colour;
            colour.setForeground(toQColor(other.color));
            editor.formatRange(start, end - start, colour);
        }
    }
    view.setSelStart(from);
    view.setSelLength(to - from);
}
