#include "segments/overlaps.h"

#include <algorithm>
#include <vector>

void forEachOverlap(const CodedDocument& document,
                    const std::function<bool(const CodedSegment&)>& takesPart,
                    const std::function<void(qsizetype, qsizetype)>& meet) {
    const QList<CodedSegment>& segments = document.segments;
    std::vector<qsizetype> order;
    for (qsizetype i = 0; i < segments.size(); ++i) {
        const CodedSegment& segment = segments[i];
        // A counted segment may still hold no code point: its text can be nothing but the
        // tags of other segments.
        if (segment.counted && segment.points.start < segment.points.end && takesPart(segment))
            order.push_back(i);
    }
    // Segments in the order of their begin tags have their starts in order too; a document
    // made otherwise is sorted first.
    const auto byStart = [&segments](qsizetype a, qsizetype b) {
        return segments[a].points.start < segments[b].points.start;
    };
    if (!std::is_sorted(order.begin(), order.end(), byStart))
        std::stable_sort(order.begin(), order.end(), byStart);
    // Every segment meets those still open where it starts: they started no later and end
    // after its first code point.
    struct Open {
        qint64 end;
        qsizetype index;
    };
    std::vector<Open> open;
    for (const qsizetype index : order) {
        const CodedSegment& segment = segments[index];
        std::erase_if(open, [&segment](const Open& o) { return o.end <= segment.points.start; });
        for (const Open& other : open)
            meet(other.index, index);
        open.push_back({segment.points.end, index});
    }
}
