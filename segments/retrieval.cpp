#include "segments/retrieval.h"

#include "segments/overlaps.h"

#include <algorithm>
#include <vector>

namespace {

// What a code is to a query, as bits.
enum Role : unsigned char { Kept = 1, Overlapping = 2, NotOverlapping = 4 };

// Up to `count` code points of the document's plain text right before `at` (a UTF-16
// position) or right after it.
QString plainCodePoints(const CodedDocument& document, qsizetype at, qsizetype count, bool before) {
    const QString& text = document.text;
    // No stretch holds more code points than units.
    count = std::min(count, text.size());
    if (count <= 0)
        return {};
    // Tags hold no plain text, so the stretch read widens until it has enough or reaches the
    // document's edge; a surrogate pair at its far end is read whole.
    for (qsizetype width = 2 * count + 2;; width *= 2) {
        qsizetype from = at;
        qsizetype to = at;
        if (before) {
            from = std::max<qsizetype>(0, at - width);
            if (from > 0 && text[from].isLowSurrogate() && text[from - 1].isHighSurrogate())
                --from;
        } else {
            to = std::min(text.size(), at + width);
            if (to < text.size() && text[to].isLowSurrogate() && text[to - 1].isHighSurrogate())
                ++to;
        }
        const QString plain = plainTextBetween(document, from, to);
        const bool atEdge = before ? from == 0 : to == text.size();
        if (!atEdge && codePointCount(plain) < count)
            continue;
        const auto pairAt = [&plain](qsizetype i) {
            return plain[i].isHighSurrogate() && plain[i + 1].isLowSurrogate();
        };
        qsizetype taken = 0;
        if (before) {
            qsizetype i = plain.size();
            for (; i > 0 && taken < count; ++taken)
                i -= i >= 2 && pairAt(i - 2) ? 2 : 1;
            return plain.sliced(i);
        }
        qsizetype i = 0;
        for (; i < plain.size() && taken < count; ++taken)
            i += i + 1 < plain.size() && pairAt(i) ? 2 : 1;
        return plain.first(i);
    }
}

} // namespace

QList<qsizetype> retrieveSegments(const CodedDocument& document, const RetrievalQuery& query) {
    const QList<CodedSegment>& segments = document.segments;
    qint32 codes = 0;
    for (const CodedSegment& segment : segments)
        codes = std::max(codes, segment.code + 1);
    // Codes that have no segment here can be passed over: they keep and overlap nothing.
    std::vector<unsigned char> roles(size_t(codes), 0);
    const auto give = [&roles, codes](const QList<qint32>& list, Role role) {
        for (const qint32 code : list) {
            if (code >= 0 && code < codes)
                roles[size_t(code)] |= role;
        }
    };
    give(query.codes, Kept);
    give(query.overlapping, Overlapping);
    give(query.notOverlapping, NotOverlapping);

    // The roles of the codes of the segments each segment overlaps.
    std::vector<unsigned char> met;
    const bool byOverlap = !query.overlapping.isEmpty() || !query.notOverlapping.isEmpty();
    if (byOverlap) {
        met.assign(size_t(segments.size()), 0);
        forEachOverlap(
            document,
            [&roles](const CodedSegment& segment) { return roles[size_t(segment.code)] != 0; },
            [&](qsizetype a, qsizetype b) {
                met[size_t(a)] |= roles[size_t(segments[b].code)];
                met[size_t(b)] |= roles[size_t(segments[a].code)];
            });
    }
    QList<qsizetype> kept;
    for (qsizetype i = 0; i < segments.size(); ++i) {
        const CodedSegment& segment = segments[i];
        if (!segment.counted || !(roles[size_t(segment.code)] & Kept))
            continue;
        if (!query.overlapping.isEmpty() && !(met[size_t(i)] & Overlapping))
            continue;
        if (!query.notOverlapping.isEmpty() && (met[size_t(i)] & NotOverlapping))
            continue;
        kept.append(i);
    }
    return kept;
}

SegmentInContext segmentInContext(const CodedDocument& document, const CodedSegment& segment,
                                  qsizetype around) {
    return {plainCodePoints(document, segment.text.from, around, true),
            segmentText(document, segment),
            plainCodePoints(document, segment.text.to, around, false)};
}
