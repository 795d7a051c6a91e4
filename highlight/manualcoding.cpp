#include "highlight/manualcoding.h"

#include "document/richtext.h"
#include "document/textview.h"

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

void RemoveSegmentTags(TextView& view, const TaggedRange& segment,
                       const QList<ColouredRange>& others) {
    RichText& editor = view.rich();
    const qsizetype beginLength = segment.textStart - segment.start;
    const qsizetype endLength = segment.end - segment.textEnd;
    // Where a position before the removal lies after it.
    const auto moved = [&](qsizetype p) {
        if (p <= segment.start)
            return p;
        if (p <= segment.textStart)
            return segment.start;
        if (p <= segment.textEnd)
            return p - beginLength;
        if (p <= segment.end)
            return segment.textEnd - beginLength;
        return p - beginLength - endLength;
    };
    view.setSelStart(segment.start);
    view.setSelLength(segment.end - segment.start);
    const RichText::EditStep step(editor); // one step: both tags and the colours
    // The end tag first, so the begin tag's place still holds.
    view.setSelStart(segment.textEnd);
    view.setSelLength(endLength);
    view.replaceSelection(QString());
    view.setSelStart(segment.start);
    view.setSelLength(beginLength);
    view.replaceSelection(QString());
    const qsizetype from = segment.start;
    const qsizetype to = segment.textEnd - beginLength;
    if (to > from) {
        QTextCharFormat plain;
        plain.setForeground(toQColor(editor.defaults().color));
        editor.formatRange(from, to - from, plain);
        for (const ColouredRange& other : others) {
            const qsizetype start = qMax(from, moved(other.range.start));
            const qsizetype end = qMin(to, moved(other.range.end));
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
