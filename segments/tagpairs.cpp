#include "segments/tagpairs.h"

#include "text/lines.h"
#include "text/literalfinder.h"

#include <algorithm>

namespace {

// The positions of every distinct tag in a text, found in one pass: the statistics
// search the text once per code, which on a corpus of thirty codes costs as much as the
// whole export.
class TagOccurrences {
public:
    explicit TagOccurrences(const std::vector<QStringView>& tags) : m_finder(tags) {}

    // The number of `tag`, one of those the occurrences were made with.
    size_t numberOf(QStringView tag) const { return size_t(m_finder.numberOf(tag)); }

    // Finds every occurrence of every tag, overlapping ones included.
    void search(QStringView text) {
        m_positions.assign(size_t(m_finder.size()), {});
        m_finder.forEachOccurrence(text, [this](qsizetype at, qsizetype number) {
            m_positions[size_t(number)].push_back(at);
        });
    }

    // Where tag `number` occurs, in text order.
    const std::vector<qsizetype>& positions(size_t number) const { return m_positions[number]; }
    qsizetype length(size_t number) const { return m_finder.length(qsizetype(number)); }

private:
    LiteralFinder m_finder;
    std::vector<std::vector<qsizetype>> m_positions;
};

// The pairs the pattern "begin(.*?)end" finds, "." matching every character, searched on
// where each match ends: every begin tag from there on takes the first end tag after it;
// once one has none, no later one has.
void pairTags(QStringView text, const TagOccurrences& found, size_t begin, size_t end,
              std::vector<SegmentSpan>& spans) {
    const std::vector<qsizetype>& begins = found.positions(begin);
    const std::vector<qsizetype>& ends = found.positions(end);
    const qsizetype beginLength = found.length(begin);
    const qsizetype endLength = found.length(end);
    spans.reserve(std::min(begins.size(), ends.size()));
    auto nextEnd = ends.begin();
    qsizetype searchFrom = 0;
    for (const qsizetype start : begins) {
        if (start < searchFrom)
            continue;
        const qsizetype textStart = start + beginLength;
        nextEnd = std::lower_bound(nextEnd, ends.end(), textStart);
        if (nextEnd == ends.end())
            return;
        const qsizetype textEnd = *nextEnd;
        searchFrom = textEnd + endLength;
        spans.push_back({{start, searchFrom},
                         {textStart, textEnd},
                         !trimBlankView(text.sliced(textStart, textEnd - textStart)).isEmpty()});
    }
}

bool isNamedCode(const TTagInfo& tag) {
    return !tag.Name.isEmpty() && !tag.isSeparator();
}

} // namespace

void forEachCodesTagPairs(
    const TTagArray& tags, const QString& text,
    const std::function<void(qsizetype code, std::vector<SegmentSpan>&& spans)>& take) {
    // A code with an empty tag goes through its pattern, which finds empty pairs.
    std::vector<bool> isPlain(size_t(tags.size()), false);
    std::vector<QStringView> literals;
    for (qsizetype code = 0; code < tags.size(); ++code) {
        const TTagInfo& tag = tags[code];
        if (isNamedCode(tag) && !tag.BeginTag.isEmpty() && !tag.EndTag.isEmpty()) {
            isPlain[size_t(code)] = true;
            literals.push_back(tag.BeginTag);
            literals.push_back(tag.EndTag);
        }
    }
    TagOccurrences found(literals);
    // The numbers of each code's begin and end tag.
    std::vector<std::pair<size_t, size_t>> plain(size_t(tags.size()));
    for (qsizetype code = 0; code < tags.size(); ++code) {
        if (isPlain[size_t(code)])
            plain[size_t(code)] = {found.numberOf(tags[code].BeginTag),
                                   found.numberOf(tags[code].EndTag)};
    }
    found.search(text);
    for (qsizetype code = 0; code < tags.size(); ++code) {
        std::vector<SegmentSpan> spans;
        if (isPlain[size_t(code)]) {
            pairTags(text, found, plain[size_t(code)].first, plain[size_t(code)].second, spans);
        } else if (isNamedCode(tags[code])) {
            QList<SegmentSpan> collected;
            CollectSegmentSpans(text, tags[code], collected);
            spans.assign(collected.begin(), collected.end());
        } else {
            continue;
        }
        take(code, std::move(spans));
    }
}

std::vector<std::vector<SegmentSpan>> findTagPairs(const TTagArray& tags, const QString& text) {
    std::vector<std::vector<SegmentSpan>> spans(size_t(tags.size()));
    forEachCodesTagPairs(tags, text, [&spans](qsizetype code, std::vector<SegmentSpan>&& found) {
        spans[size_t(code)] = std::move(found);
    });
    return spans;
}

QList<HoldingSegment> segmentsHolding(const std::vector<std::vector<SegmentSpan>>& pairs,
                                      qsizetype from, qsizetype to) {
    QList<HoldingSegment> held;
    for (size_t code = 0; code < pairs.size(); ++code) {
        const SegmentSpan* innermost = nullptr;
        for (const SegmentSpan& span : pairs[code]) {
            const bool holds = from < to ? span.tagged.from <= from && to <= span.tagged.to
                                         : span.tagged.from < from && from < span.tagged.to;
            if (holds && (!innermost || span.tagged.size() < innermost->tagged.size()))
                innermost = &span;
        }
        if (innermost)
            held.append({qsizetype(code), *innermost});
    }
    std::stable_sort(held.begin(), held.end(),
                     [](const HoldingSegment& a, const HoldingSegment& b) {
                         return a.span.tagged.size() < b.span.tagged.size();
                     });
    return held;
}
