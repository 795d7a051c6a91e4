#include "agreement/mergecoding.h"

#include "segments/leftovertags.h"

#include <algorithm>
#include <limits>

QList<TagSpan> mergedCoding(const SharedCoding& shared) {
    QList<TagSpan> spans;
    for (const qint32 code : shared.codes) {
        QList<CodePointRange> all;
        for (const CoderCoding& coder : shared.coders)
            all += coder.coded[code];
        std::sort(all.begin(), all.end(), [](const CodePointRange& a, const CodePointRange& b) {
            return a.start < b.start;
        });
        for (const CodePointRange& stretch : joinStretches(std::move(all)))
            spans.append({stretch.start, stretch.end, code});
    }
    return spans;
}

namespace {

// What a copy leaves out of its shared text: its segments' tags and its stray tags, sorted.
QList<TextRange> leftOutOf(const QList<TextRange>& segmentTags, const QList<TextRange>& strays) {
    QList<TextRange> removed = segmentTags;
    removed += strays;
    std::sort(removed.begin(), removed.end(),
              [](const TextRange& a, const TextRange& b) { return a.from < b.from; });
    return removed;
}

// The edits of codingEdits, from what the copy leaves out of its shared text.
QList<TagEdit> editsOf(const TTagArray& tags, const QString& document,
                       const QList<TextRange>& removed, const QList<TagSpan>& spans) {
    const QStringView text(document);
    QString shared;
    shared.reserve(text.size());
    qsizetype copied = 0;
    for (const TextRange& range : removed) {
        shared += text.sliced(copied, range.from - copied);
        copied = range.to;
    }
    shared += text.sliced(copied);
    // In text order, to be walked beside what is left out.
    QList<TagEdit> insertions = tagInsertions(shared, spans, tags);
    std::reverse(insertions.begin(), insertions.end());
    constexpr qsizetype kNone = std::numeric_limits<qsizetype>::max();
    QList<TagEdit> edits;
    qsizetype r = 0;
    qsizetype i = 0;
    qsizetype shift = 0; // what is left out before the place, in units of the copy
    while (r < removed.size() || i < insertions.size()) {
        const qsizetype nextRemoved = r < removed.size() ? removed[r].from - shift : kNone;
        const qsizetype nextInserted = i < insertions.size() ? insertions[i].from : kNone;
        const qsizetype at = std::min(nextRemoved, nextInserted);
        // What the copy holds at the place: the tags that follow each other there, all of
        // which give way to the new ones.
        const qsizetype gapFrom = at + shift;
        qsizetype gapTo = gapFrom;
        for (; r < removed.size() && removed[r].from == gapTo; ++r)
            gapTo = removed[r].to;
        const QString wanted = nextInserted == at ? insertions[i++].text : QString();
        shift += gapTo - gapFrom;
        if (text.sliced(gapFrom, gapTo - gapFrom) != wanted)
            edits.append({gapFrom, gapTo, wanted});
    }
    std::reverse(edits.begin(), edits.end());
    return edits;
}

} // namespace

QList<TagEdit> codingEdits(const TTagArray& tags, const CodedDocument& copy,
                           const QList<TagSpan>& spans) {
    return editsOf(tags, copy.text, leftOutOf(copy.tags, leftoverTags(tags, copy)), spans);
}

CopiesMerge mergeCopies(const TTagArray& tags, const CodedDocument& copy,
                        const SharedCoding& shared) {
    CopiesMerge merge;
    const QList<TextRange> strays = leftoverTags(tags, copy);
    merge.spans = mergedCoding(shared);
    merge.edits = editsOf(tags, copy.text, leftOutOf(copy.tags, strays), merge.spans);
    merge.strayTags = strays.size();
    return merge;
}
