/*
 * Applies lists of edits to a text and works out those that strip a segment's tags. The edits are
 * walked backwards, so the untouched stretches between them are copied in text order.
 */
#include "segments/segmentedits.h"

QString editedText(const QString& text, const QList<TagEdit>& edits) {
    QString edited;
    qsizetype length = text.size();
    for (const TagEdit& edit : edits)
        length += edit.text.size() - (edit.to - edit.from);
    edited.reserve(length);
    // The edits come last place first: made from the first, each is copied up to in turn.
    qsizetype copied = 0;
    for (auto edit = edits.crbegin(); edit != edits.crend(); ++edit) {
        // An overlapping or wrongly ordered edit would make this length negative, which sliced()
        // does not allow.
        edited += QStringView(text).sliced(copied, edit->from - copied);
        edited += edit->text;
        copied = edit->to;
    }
    edited += QStringView(text).sliced(copied);
    return edited;
}

// The views point into `text` and `edits` and last no longer than these; some may be empty, as a
// removal's replacement is.
void forEachEditedPiece(const QString& text, const QList<TagEdit>& edits,
                        const std::function<void(QStringView)>& piece) {
    qsizetype copied = 0;
    for (auto edit = edits.crbegin(); edit != edits.crend(); ++edit) {
        piece(QStringView(text).sliced(copied, edit->from - copied));
        piece(edit->text);
        copied = edit->to;
    }
    piece(QStringView(text).sliced(copied));
}

QList<TagEdit> tagRemoval(const SegmentSpan& segment) {
    // The end tag first, so the begin tag's place still holds.
    return {{segment.text.to, segment.tagged.to, QString()},
            {segment.tagged.from, segment.text.from, QString()}};
}

// With "ab<A>cd</A>e", tagged 2 to 11 and text 5 to 7, position 6 becomes 3, 9 inside the end tag
// becomes 4, and 12 becomes 5.
qsizetype afterTagRemoval(const SegmentSpan& segment, qsizetype p) {
    const qsizetype beginLength = segment.text.from - segment.tagged.from;
    const qsizetype endLength = segment.tagged.to - segment.text.to;
    if (p <= segment.tagged.from)
        return p;
    if (p <= segment.text.from)
        return segment.tagged.from;
    if (p <= segment.text.to)
        return p - beginLength;
    if (p <= segment.tagged.to)
        return segment.text.to - beginLength;
    return p - beginLength - endLength;
}
