#include "segments/tagpairs.h"

#include "text/lines.h"

#include <QHashFunctions>

#include <algorithm>
#include <cstring>
#include <unordered_map>

namespace {

struct ViewHash {
    size_t operator()(QStringView text) const { return qHash(text); }
};

// The positions of every distinct tag in a text, found in one pass: the statistics
// search the text once per code, which on a corpus of thirty codes costs as much as the
// whole export.
class TagOccurrences {
public:
    // Adds `tag` to those searched for and returns its number.
    size_t add(QStringView tag) {
        const auto [found, added] = m_numberOf.try_emplace(tag, m_tags.size());
        if (added)
            m_tags.push_back(tag);
        return found->second;
    }

    // Finds every occurrence of every tag added, overlapping ones included.
    void search(QStringView text) {
        m_positions.assign(m_tags.size(), {});
        if (m_tags.empty())
            return;
        // Candidates are looked up by their first `m_key` units, the length of the shortest
        // tag, among the tags that start with them.
        m_key = std::min_element(m_tags.begin(), m_tags.end(), [](QStringView a, QStringView b) {
                    return a.size() < b.size();
                })->size();
        std::unordered_map<QStringView, std::vector<size_t>, ViewHash> tagsOfKey;
        std::vector<bool> isFirst(0x10000, false);
        for (size_t i = 0; i < m_tags.size(); ++i) {
            tagsOfKey[m_tags[i].first(m_key)].push_back(i);
            isFirst[m_tags[i][0].unicode()] = true;
        }
        const qsizetype last = text.size() - m_key; // the last place a tag can start
        const auto candidate = [&](qsizetype at) {
            const auto found = tagsOfKey.find(text.sliced(at, m_key));
            if (found == tagsOfKey.end())
                return;
            for (const size_t tag : found->second) {
                const QStringView wanted = m_tags[tag];
                if (at + wanted.size() <= text.size() &&
                    std::memcmp(text.data() + at, wanted.data(),
                                size_t(wanted.size()) * sizeof(QChar)) == 0)
                    m_positions[tag].push_back(at);
            }
        };
        const auto firsts = std::count(isFirst.begin(), isFirst.end(), true);
        if (firsts == 1) {
            // Tags usually share their first character; Qt finds one character fast.
            const QChar first = m_tags[0][0];
            for (qsizetype at = text.indexOf(first); at >= 0 && at <= last;
                 at = text.indexOf(first, at + 1))
                candidate(at);
            return;
        }
        for (qsizetype at = 0; at <= last; ++at) {
            if (isFirst[text[at].unicode()])
                candidate(at);
        }
    }

    // Where tag `number` occurs, in text order.
    const std::vector<qsizetype>& positions(size_t number) const { return m_positions[number]; }
    qsizetype length(size_t number) const { return m_tags[number].size(); }

private:
    std::vector<QStringView> m_tags;
    std::unordered_map<QStringView, size_t, ViewHash> m_numberOf;
    std::vector<std::vector<qsizetype>> m_positions;
    qsizetype m_key = 0;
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
        spans.push_back({start, textStart, textEnd, searchFrom,
                         !trimBlankView(text.sliced(textStart, textEnd - textStart)).isEmpty()});
    }
}

bool isNamedCode(const TTagInfo& tag) {
    return !tag.Name.isEmpty() && !tag.isSeparator();
}

} // namespace

std::vector<std::vector<SegmentSpan>> findTagPairs(const TTagArray& tags, const QString& text) {
    std::vector<std::vector<SegmentSpan>> spans(size_t(tags.size()));
    TagOccurrences found;
    // The numbers of each code's begin and end tag; a code with an empty tag goes through its
    // pattern, which finds empty pairs.
    std::vector<std::pair<size_t, size_t>> plain(size_t(tags.size()));
    std::vector<bool> isPlain(size_t(tags.size()), false);
    for (qsizetype code = 0; code < tags.size(); ++code) {
        const TTagInfo& tag = tags[code];
        if (isNamedCode(tag) && !tag.BeginTag.isEmpty() && !tag.EndTag.isEmpty()) {
            isPlain[size_t(code)] = true;
            plain[size_t(code)] = {found.add(tag.BeginTag), found.add(tag.EndTag)};
        }
    }
    found.search(text);
    for (qsizetype code = 0; code < tags.size(); ++code) {
        if (isPlain[size_t(code)])
            pairTags(text, found, plain[size_t(code)].first, plain[size_t(code)].second,
                     spans[size_t(code)]);
        else if (isNamedCode(tags[code])) {
            QList<SegmentSpan> found;
            CollectSegmentSpans(text, tags[code], found);
            spans[size_t(code)].assign(found.begin(), found.end());
        }
    }
    return spans;
}

QList<HoldingSegment> segmentsHolding(const std::vector<std::vector<SegmentSpan>>& pairs,
                                      qsizetype from, qsizetype to) {
    QList<HoldingSegment> held;
    for (size_t code = 0; code < pairs.size(); ++code) {
        const SegmentSpan* innermost = nullptr;
        for (const SegmentSpan& span : pairs[code]) {
            const bool holds = from < to ? span.start <= from && to <= span.end
                                         : span.start < from && from < span.end;
            if (holds && (!innermost || span.end - span.start < innermost->end - innermost->start))
                innermost = &span;
        }
        if (innermost)
            held.append({qsizetype(code), *innermost});
    }
    std::stable_sort(held.begin(), held.end(),
                     [](const HoldingSegment& a, const HoldingSegment& b) {
                         return a.span.end - a.span.start < b.span.end - b.span.start;
                     });
    return held;
}
