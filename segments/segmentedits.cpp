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
        edited += QStringView(text).sliced(copied, edit->from - copied);
        edited += edit->text;
        copied = edit->to;
    }
    edited += QStringView(text).sliced(copied);
    return edited;
}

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
    return {{segment.textEnd, segment.end, QString()},
            {segment.start, segment.textStart, QString()}};
}

qsizetype afterTagRemoval(const SegmentSpan& segment, qsizetype p) {
    const qsizetype beginLength = segment.textStart - segment.start;
    const qsizetype endLength = segment.end - segment.textEnd;
    if (p <= segment.start)
        return p;
    if (p <= segment.textStart)
        return segment.start;
    if (p <= segment.textEnd)
        return p - beginLength;
    if (p <= segment.end)
        return segment.textEnd - beginLength;
    return p - beginLength - endLength;
}
