#include "agreement/mergecoding.h"

#include "segments/leftovertags.h"

#include <algorithm>
#include <limits>

QList<TagSpan> mergedCoding(const SharedCoding& shared) {
    QList<TagSpan> spans;
    for (const qint32 code : shared.codes) {
        QList<Stretch> all;
        for (const CoderCoding& coder : shared.coders)
            all += coder.coded[code];
        std::sort(all.begin(), all.end(),
                  [](const Stretch& a, const Stretch& b) { return a.start < b.start; });
        for (const Stretch& stretch : joinStretches(std::move(all)))
            spans.append({stretch.start, stretch.end, code});
    }
    return spans;
}

namespace {

// A stretch of the copy left out of the shared text: a segment's tag or a stray tag.
struct Removed {
    qsizetype from = 0;
    qsizetype to = 0;
    bool stray = false;
};

QList<Removed> removedFrom(const TTagArray& tags, const CodedDocument& copy) {
    QList<Removed> removed;
    for (const TextRange& tag : copy.tags)
        removed.append({tag.from, tag.to, false});
    for (const TextRange& tag : leftoverTags(tags, copy))
        removed.append({tag.from, tag.to, true});
    std::sort(removed.begin(), removed.end(),
              [](const Removed& a, const Removed& b) { return a.from < b.from; });
    return removed;
}

} // namespace

QList<TagEdit> codingEdits(const TTagArray& tags, const CodedDocument& copy,
                           const QList<TagSpan>& spans) {
    const QList<Removed> removed = removedFrom(tags, copy);
    const QList<TagInsertion> insertions = tagInsertions(sharedText(tags, copy), spans, tags);
    const QStringView text(copy.text);
    constexpr qsizetype kNone = std::numeric_limits<qsizetype>::max();
    QList<TagEdit> edits;
    qsizetype r = 0;
    qsizetype i = 0;
    qsizetype shift = 0; // what is left out before the place, in units of the copy
    while (r < removed.size() || i < insertions.size()) {
        const qsizetype nextRemoved = r < removed.size() ? removed[r].from - shift : kNone;
        const qsizetype nextInserted = i < insertions.size() ? insertions[i].at : kNone;
        const qsizetype at = std::min(nextRemoved, nextInserted);
        // What the copy holds at the place: the tags that follow each other there.
        const qsizetype gapFrom = at + shift;
        qsizetype gapTo = gapFrom;
        const qsizetype first = r;
        bool stray = false;
        for (; r < removed.size() && removed[r].from == gapTo; ++r) {
            gapTo = removed[r].to;
            stray = stray || removed[r].stray;
        }
        const QString wanted = nextInserted == at ? insertions[i++].tags : QString();
        shift += gapTo - gapFrom;
        if (!stray) {
            if (text.sliced(gapFrom, gapTo - gapFrom) != wanted)
                edits.append({gapFrom, gapTo, wanted});
            continue;
        }
        QList<TagEdit> here;
        QString after;
        bool placed = false;
        for (qsizetype k = first; k < r; ++k) {
            if (removed[k].stray) {
                after += text.sliced(removed[k].from, removed[k].to - removed[k].from);
                continue;
            }
            here.append({removed[k].from, removed[k].to, placed ? QString() : wanted});
            if (!placed)
                after += wanted;
            placed = true;
        }
        if (!placed && !wanted.isEmpty()) {
            here.append({gapTo, gapTo, wanted});
            after += wanted;
        }
        if (text.sliced(gapFrom, gapTo - gapFrom) != after)
            edits += here;
    }
    std::reverse(edits.begin(), edits.end());
    return edits;
}
