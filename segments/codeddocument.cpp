#include "segments/codeddocument.h"

#include "segments/tagpairs.h"

#include "text/apperror.h"
#include "text/workrunner.h"

#include <algorithm>
#include <functional>
#include <queue>
#include <span>
#include <tuple>
#include <vector>

namespace {

// From this many UTF-16 units on, a document is coded on two threads where the runner has
// them; below, handing work to the second costs more than it saves.
constexpr qsizetype kTwoThreadUnits = 1 << 18;

// Runs `first` and `second` side by side on the runner's threads; what either threw is thrown
// here, as AppError.
template <typename First, typename Second>
void sideBySide(WorkRunner& runner, const First& first, const Second& second) {
    try {
        runner.parallelFor(2, [&first, &second](qsizetype i) { i == 0 ? first() : second(); });
    } catch (const AppError&) {
        throw;
    } catch (const std::exception& error) {
        throw AppError(QString::fromUtf8(error.what()));
    }
}

// The code table with every other code's name taken out, from code `first` on, which makes
// findTagPairs pass the others over.
TTagArray everyOtherCode(const TTagArray& tags, qsizetype first) {
    TTagArray kept = tags;
    for (qsizetype code = 1 - first; code < kept.size(); code += 2)
        kept[code].Name.clear();
    return kept;
}

// The pairs of every code, as findTagPairs finds them; a large text has the even and the odd
// codes' pairs found on two threads, each going over the whole text but making half of them.
std::vector<std::vector<SegmentSpan>> findPairs(const TTagArray& tags, const QString& text,
                                                WorkRunner* twoThreads) {
    if (!twoThreads || tags.size() < 2)
        return findTagPairs(tags, text);
    const TTagArray even = everyOtherCode(tags, 0);
    const TTagArray odd = everyOtherCode(tags, 1);
    std::vector<std::vector<SegmentSpan>> pairs;
    std::vector<std::vector<SegmentSpan>> oddFound;
    sideBySide(
        *twoThreads, [&] { pairs = findTagPairs(even, text); },
        [&] { oddFound = findTagPairs(odd, text); });
    for (size_t code = 1; code < pairs.size(); code += 2)
        pairs[code] = std::move(oddFound[code]);
    return pairs;
}

// Sorts and joins the tag ranges: two codes may share a tag, and one code's tag may lie
// inside another's.
void joinRanges(QList<TextRange>& ranges) {
    std::sort(ranges.begin(), ranges.end(),
              [](const TextRange& a, const TextRange& b) { return a.from < b.from; });
    qsizetype kept = 0;
    for (const TextRange& range : std::as_const(ranges)) {
        if (kept > 0 && range.from <= ranges[kept - 1].to)
            ranges[kept - 1].to = std::max(ranges[kept - 1].to, range.to);
        else
            ranges[kept++] = range;
    }
    ranges.resize(kept);
}

// Sets the code points and line of every one of the document's `segments` in one pass over
// the document. Writes no other field of theirs.
void placeSegments(const CodedDocument& document, std::span<CodedSegment> segments) {
    // Each text boundary with its slot: segment * 2, plus 1 for the end.
    std::vector<std::pair<qsizetype, qsizetype>> boundaries;
    boundaries.reserve(segments.size() * 2);
    for (size_t i = 0; i < segments.size(); ++i) {
        boundaries.emplace_back(segments[i].text.from, 2 * qsizetype(i));
        boundaries.emplace_back(segments[i].text.to, 2 * qsizetype(i) + 1);
    }
    std::sort(boundaries.begin(), boundaries.end());

    const char16_t* chars = reinterpret_cast<const char16_t*>(document.text.constData());
    const QList<TextRange>& tags = document.tags;
    qsizetype at = 0;
    qsizetype nextTag = 0;
    qint64 codePoint = 0;
    qsizetype line = 1;
    // Line breaks and code points of all of [from, to), in one tight loop; the tags are
    // taken off afterwards. A unit is judged with the one before it in the document.
    const auto count = [&](qsizetype from, qsizetype to, bool lines) {
        qsizetype breaks = 0;
        qsizetype lows = 0;
        qsizetype i = from;
        if (i == 0 && i < to) {
            breaks += chars[0] == u'\r' || chars[0] == u'\n';
            ++i;
        }
        for (; i < to; ++i) {
            const char16_t c = chars[i];
            const char16_t previous = chars[i - 1];
            breaks += (c == u'\r') | ((c == u'\n') & (previous != u'\r'));
            // The second half of a surrogate pair; a lone half is a character of its own.
            lows += ((c & 0xFC00) == 0xDC00) & ((previous & 0xFC00) == 0xD800);
        }
        if (lines)
            line += breaks;
        return to - from - lows;
    };
    for (const auto& [position, slot] : boundaries) {
        if (position > at) {
            codePoint += count(at, position, true);
            // The tags before the boundary hold no code points of the plain text.
            for (; nextTag < tags.size() && tags[nextTag].from < position; ++nextTag) {
                const TextRange& tag = tags[nextTag];
                const qsizetype from = std::max(tag.from, at);
                const qsizetype to = std::min(tag.to, position);
                codePoint -= count(from, to, false);
                if (tag.to > position)
                    break;
            }
            at = position;
        }
        CodedSegment& segment = segments[size_t(slot / 2)];
        if (slot % 2 == 0) {
            segment.points.start = codePoint;
            segment.line = line;
        } else {
            segment.points.end = codePoint;
        }
    }
}

// Sets every segment's depth: how many others enclose its tags; equal spans do not enclose
// each other. Segments come sorted by start, longer first. Writes no other field of theirs.
void setDepths(std::span<CodedSegment> segments) {
    // Each segment's rank among the distinct ends, from 1: one sort of the ends with their
    // segments, quicker than searching a sorted list for every segment.
    std::vector<std::pair<qsizetype, size_t>> byEnd(segments.size());
    for (size_t i = 0; i < segments.size(); ++i)
        byEnd[i] = {segments[i].tagged.to, i};
    std::sort(byEnd.begin(), byEnd.end());
    std::vector<size_t> rankOf(segments.size());
    size_t ranks = 0;
    for (size_t k = 0; k < byEnd.size(); ++k) {
        if (k == 0 || byEnd[k].first != byEnd[k - 1].first)
            ++ranks;
        rankOf[byEnd[k].second] = ranks;
    }
    // A Fenwick tree over the ends seen so far answers "how many earlier spans end at or
    // after this one" quickly: crossing codes make a stack unfit, and large corpora make
    // comparing every pair too slow.
    std::vector<qint32> tree(ranks + 1, 0);
    qint32 inserted = 0;
    for (size_t first = 0; first < segments.size();) {
        const qsizetype start = segments[first].tagged.from;
        const qsizetype end = segments[first].tagged.to;
        size_t last = first;
        while (last < segments.size() && segments[last].tagged.from == start &&
               segments[last].tagged.to == end)
            ++last;
        const size_t rank = rankOf[first];
        qint32 endingBefore = 0;
        for (size_t i = rank - 1; i > 0; i -= i & (~i + 1))
            endingBefore += tree[i];
        for (size_t k = first; k < last; ++k) {
            segments[k].depth = inserted - endingBefore;
            for (size_t i = rank; i < tree.size(); i += i & (~i + 1))
                ++tree[i];
            ++inserted;
        }
        first = last;
    }
}

template <typename Piece>
void forEachPlainPiece(const CodedDocument& document, qsizetype from, qsizetype to, Piece piece) {
    const QList<TextRange>& tags = document.tags;
    auto tag =
        std::lower_bound(tags.begin(), tags.end(), from,
                         [](const TextRange& range, qsizetype at) { return range.to <= at; });
    qsizetype at = from;
    for (; at < to && tag != tags.end() && tag->from < to; ++tag) {
        if (tag->from > at)
            piece(QStringView(document.text).sliced(at, tag->from - at));
        at = std::max(at, tag->to);
    }
    if (at < to)
        piece(QStringView(document.text).sliced(at, to - at));
}

} // namespace

CodedDocument codeDocument(const TTagArray& tags, const QString& name, const QString& text,
                           WorkRunner& runner) {
    WorkRunner* const twoThreads =
        text.size() >= kTwoThreadUnits && runner.threads() > 1 ? &runner : nullptr;
    CodedDocument document;
    document.name = name;
    document.text = text;
    {
        // Each code's pairs come in text order; merging them makes the segments once, in
        // order, written in place into lists of the right size: large corpora have a hundred
        // thousand, and appending them one by one shows.
        const std::vector<std::vector<SegmentSpan>> spans = findPairs(tags, text, twoThreads);
        qsizetype total = 0;
        for (const std::vector<SegmentSpan>& found : spans)
            total += qsizetype(found.size());
        // Where touching fresh pages is slow, touching them on two threads halves the wait.
        const auto segmentsMade = [&document, total] { document.segments.resize(total); };
        const auto tagsMade = [&document, total] { document.tags.resize(2 * total); };
        if (twoThreads) {
            sideBySide(*twoThreads, segmentsMade, tagsMade);
        } else {
            segmentsMade();
            tagsMade();
        }
        CodedSegment* segment = document.segments.data();
        TextRange* tag = document.tags.data();
        // The next pair of every code, the one whose begin tag comes first on top; at one
        // place the longer pair goes first, then the code listed first.
        using Next = std::tuple<qsizetype, qsizetype, qint32>; // start, -end, code
        std::priority_queue<Next, std::vector<Next>, std::greater<>> heads;
        std::vector<size_t> cursor(spans.size(), 0);
        for (size_t code = 0; code < spans.size(); ++code) {
            if (!spans[code].empty())
                heads.emplace(spans[code][0].tagged.from, -spans[code][0].tagged.to, qint32(code));
        }
        while (!heads.empty()) {
            const qint32 code = std::get<2>(heads.top());
            heads.pop();
            const std::vector<SegmentSpan>& found = spans[size_t(code)];
            const SegmentSpan& span = found[cursor[size_t(code)]];
            if (++cursor[size_t(code)] < found.size()) {
                const SegmentSpan& next = found[cursor[size_t(code)]];
                heads.emplace(next.tagged.from, -next.tagged.to, code);
            }
            if (span.tagged.to == span.tagged.from)
                continue;
            segment->tagged = span.tagged;
            segment->text = span.text;
            segment->code = code;
            segment->counted = span.counted;
            ++segment;
            if (span.tagged.from < span.text.from)
                *tag++ = {span.tagged.from, span.text.from};
            if (span.text.to < span.tagged.to)
                *tag++ = {span.text.to, span.tagged.to};
        }
        document.segments.resize(segment - document.segments.constData());
        document.tags.resize(tag - document.tags.constData());
    }
    // The depths and the places are set side by side: each writes fields of the segments the
    // other leaves alone.
    const std::span<CodedSegment> segments(document.segments.data(),
                                           size_t(document.segments.size()));
    const auto depthsSet = [segments] { setDepths(segments); };
    const auto placesSet = [&document, segments] {
        joinRanges(document.tags);
        placeSegments(document, segments);
    };
    if (twoThreads) {
        sideBySide(*twoThreads, depthsSet, placesSet);
    } else {
        depthsSet();
        placesSet();
    }
    return document;
}

void appendPlainTextBetween(const CodedDocument& document, qsizetype from, qsizetype to,
                            QString& text) {
    forEachPlainPiece(document, from, to, [&text](QStringView piece) { text += piece; });
}

QString plainTextBetween(const CodedDocument& document, qsizetype from, qsizetype to) {
    QString text;
    appendPlainTextBetween(document, from, to, text);
    return text;
}

QString plainText(const CodedDocument& document) {
    return plainTextBetween(document, 0, document.text.size());
}

QString segmentText(const CodedDocument& document, const CodedSegment& segment) {
    return plainTextBetween(document, segment.text.from, segment.text.to);
}
