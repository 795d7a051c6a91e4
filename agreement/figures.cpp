/*
 * Counts how far coders agree, by characters and by segments, and works out percent agreement,
 * Cohen's kappa and Krippendorff's alpha from the counts. compareCoders drives it: comparePair
 * fills the counts for each pair and code, alphaCounts those over all coders, and both are added
 * up over the codes. The coefficients are computed from counts on demand, so figures for all codes
 * come from summed counts and are not averages of the figures per code.
 */
#include "agreement/figures.h"

#include <algorithm>
#include <tuple>
#include <vector>

namespace {

// The characters in both of two sets of sorted stretches that neither overlap nor touch.
qint64 sharedLength(const QList<CodePointRange>& a, const QList<CodePointRange>& b) {
    qint64 length = 0;
    qsizetype i = 0;
    qsizetype j = 0;
    // The stretch that ends first can meet nothing further on the other side, so that side moves
    // on. For [0, 10) against [4, 6) and [8, 12) the steps add 2 and 2, giving 4.
    while (i < a.size() && j < b.size()) {
        length +=
            std::max<qint64>(0, std::min(a[i].end, b[j].end) - std::max(a[i].start, b[j].start));
        if (a[i].end < b[j].end)
            ++i;
        else
            ++j;
    }
    return length;
}

qint64 totalLength(const QList<CodePointRange>& stretches) {
    qint64 length = 0;
    for (const CodePointRange& stretch : stretches)
        length += stretch.end - stretch.start;
    return length;
}

// Two segments that overlap, and how much: overlap / united is their share.
struct Candidate {
    qint64 overlap = 0;
    qint64 united = 0;
    qsizetype a = 0;
    qsizetype b = 0;
};

// Matches the segments of `a` and `b` (each by start) as comparePair describes.
qint64 matchedSegments(const QList<CodePointRange>& a, const QList<CodePointRange>& b,
                       double overlapPercent) {
    std::vector<Candidate> candidates;
    // Sweeps both by start; the segments still open of each side meet every later start of
    // the other, so every overlapping pair is found once.
    std::vector<qsizetype> openA;
    std::vector<qsizetype> openB;
    const auto consider = [&](qsizetype i, qsizetype j) {
        const qint64 overlap = std::min(a[i].end, b[j].end) - std::max(a[i].start, b[j].start);
        if (overlap <= 0)
            return;
        // As the two overlap, the span from the earlier start to the later end is exactly their
        // union.
        const qint64 united = std::max(a[i].end, b[j].end) - std::min(a[i].start, b[j].start);
        // Multiplied out, so no division is needed. [0, 10) and [1, 10) share 9 of 10, and at 90
        // percent 900 >= 900 lets them through: the limit itself counts as a match.
        if (double(overlap) * 100 >= overlapPercent * double(united))
            candidates.push_back({overlap, united, i, j});
    };
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() || j < b.size()) {
        // The earlier start goes first, and `a` on a tie. The segment taken meets just those
        // already open on the other side, so a pair is considered when its later member arrives.
        const bool takeA = j >= b.size() || (i < a.size() && a[i].start <= b[j].start);
        const qint64 start = takeA ? a[i].start : b[j].start;
        std::vector<qsizetype>& other = takeA ? openB : openA;
        const QList<CodePointRange>& otherSide = takeA ? b : a;
        std::erase_if(other, [&](qsizetype k) { return otherSide[k].end <= start; });
        for (const qsizetype k : other)
            takeA ? consider(i, k) : consider(k, j);
        (takeA ? openA : openB).push_back(takeA ? i++ : j++);
    }
    std::sort(candidates.begin(), candidates.end(), [](const Candidate& x, const Candidate& y) {
        // x's share is larger when x.overlap / x.united > y.overlap / y.united.
        const qint64 left = x.overlap * y.united;
        const qint64 right = y.overlap * x.united;
        if (left != right)
            return left > right;
        // On equal shares the longer overlap goes first, then the lower indexes. This leaves no
        // two candidates equal, so the result does not depend on how std::sort treats ties.
        return std::tie(y.overlap, x.a, x.b) < std::tie(x.overlap, y.a, y.b);
    });
    std::vector<bool> usedA(size_t(a.size()), false);
    std::vector<bool> usedB(size_t(b.size()), false);
    qint64 matched = 0;
    for (const Candidate& candidate : candidates) {
        // A segment already matched is not given up for a later pair, whose share is no larger.
        if (usedA[size_t(candidate.a)] || usedB[size_t(candidate.b)])
            continue;
        usedA[size_t(candidate.a)] = usedB[size_t(candidate.b)] = true;
        ++matched;
    }
    return matched;
}

} // namespace

PairCounts& PairCounts::operator+=(const PairCounts& more) {
    // Added per code like the rest: three codes over 1000 characters give 3000, so that the other
    // four character counts still sum to this one.
    characters += more.characters;
    both += more.both;
    firstOnly += more.firstOnly;
    secondOnly += more.secondOnly;
    neither += more.neither;
    segmentsFirst += more.segmentsFirst;
    segmentsSecond += more.segmentsSecond;
    segmentsMatched += more.segmentsMatched;
    return *this;
}

AlphaCounts& AlphaCounts::operator+=(const AlphaCounts& more) {
    units += more.units;
    // The number of coders is the same for each code and must not be added up. The maximum also
    // lets a default sum, with 0 coders, take it over from the first addend.
    coders = std::max(coders, more.coders);
    ones += more.ones;
    differingPairs += more.differingPairs;
    return *this;
}

double agreementPercent(const PairCounts& counts) {
    // Avoids 0 / 0 for an empty text, which counts as full agreement.
    if (counts.characters == 0)
        return 100;
    return 100.0 * double(counts.both + counts.neither) / double(counts.characters);
}

std::optional<double> cohensKappa(const PairCounts& counts) {
    const qint64 n = counts.characters;
    const qint64 first = counts.both + counts.firstOnly;
    const qint64 second = counts.both + counts.secondOnly;
    // pe = 1 exactly when both coded nothing or both coded everything; decided on the counts,
    // so that rounding never turns it into a division by almost nothing.
    if (n == 0 || (first == 0 && second == 0) || (first == n && second == n))
        return std::nullopt;
    // With both 20, firstOnly 10, secondOnly 5 and neither 65, pa is 0.3, pb 0.25, po 0.85 and pe
    // 0.6, so kappa is 0.25 / 0.4 = 0.625.
    const double pa = double(first) / double(n);
    const double pb = double(second) / double(n);
    const double po = double(counts.both + counts.neither) / double(n);
    const double pe = pa * pb + (1 - pa) * (1 - pb);
    return (po - pe) / (1 - pe);
}

std::optional<double> krippendorffsAlpha(const AlphaCounts& counts) {
    const qint64 n = counts.units * counts.coders;
    const qint64 zeros = n - counts.ones;
    // Fewer than two coders would divide by zero or less below, and values all of one kind would
    // make the last divisor zero.
    if (counts.coders < 2 || counts.ones == 0 || zeros == 0)
        return std::nullopt;
    const double observed = double(counts.differingPairs) / double(counts.coders - 1);
    // The counts of the kappa example give n = 200, ones = 55, zeros = 145 and 15 differing pairs:
    // 1 - 199 * 15 / (145 * 55), about 0.6257.
    return 1 - double(n - 1) * observed / (double(zeros) * double(counts.ones));
}

AlphaCounts alphaCountsOf(const PairCounts& counts) {
    // A unit one coder coded and the other did not has k = 1 of m = 2: k·(m − k) = 1.
    return {counts.characters, 2, 2 * counts.both + counts.firstOnly + counts.secondOnly,
            counts.firstOnly + counts.secondOnly};
}

// Characters are counted on `coded`, whose stretches must not overlap or characters would count
// twice; segments are counted and matched on `segments`. The "only" counts are what is left of
// each coder's total after the shared part, and `neither` is the rest of the text.
PairCounts comparePair(const SharedCoding& shared, qsizetype first, qsizetype second, qint32 code,
                       double overlapPercent) {
    const CoderCoding& a = shared.coders[first];
    const CoderCoding& b = shared.coders[second];
    PairCounts counts;
    counts.characters = shared.characters;
    counts.both = sharedLength(a.coded[code], b.coded[code]);
    counts.firstOnly = totalLength(a.coded[code]) - counts.both;
    counts.secondOnly = totalLength(b.coded[code]) - counts.both;
    counts.neither = counts.characters - counts.both - counts.firstOnly - counts.secondOnly;
    counts.segmentsFirst = a.segments[code].size();
    counts.segmentsSecond = b.segments[code].size();
    counts.segmentsMatched = matchedSegments(a.segments[code], b.segments[code], overlapPercent);
    return counts;
}

AlphaCounts alphaCounts(const SharedCoding& shared, qint32 code) {
    const qint64 m = shared.coders.size();
    AlphaCounts counts{shared.characters, m, 0, 0};
    // Each coder's boundaries are in order already: merging them by always taking the nearest
    // next one walks the text from boundary to boundary, k coders coding between two.
    std::vector<const QList<CodePointRange>*> coded;
    for (const CoderCoding& coder : shared.coders) {
        coded.push_back(&coder.coded[code]);
        for (const CodePointRange& stretch : coder.coded[code])
            counts.ones += stretch.end - stretch.start;
    }
    // Index 3 is the end of stretch 1: 3 / 2 = 1, and odd means end.
    std::vector<qsizetype> next(coded.size(), 0); // boundary index: stretch * 2, + 1 for its end
    const auto boundary = [&](size_t c) {
        const CodePointRange& stretch = (*coded[c])[next[c] / 2];
        return next[c] % 2 == 0 ? stretch.start : stretch.end;
    };
    qint64 k = 0;
    qint64 from = 0;
    for (;;) {
        size_t nearest = coded.size();
        for (size_t c = 0; c < coded.size(); ++c) {
            // The first test keeps `boundary` from reading past a coder's last stretch, and the
            // second from being called for a `nearest` not yet found.
            if (next[c] < 2 * coded[c]->size() &&
                (nearest == coded.size() || boundary(c) < boundary(nearest)))
                nearest = c;
        }
        // All boundaries are used up. Nobody codes the text after the last one, so k is 0 there
        // and it adds nothing.
        if (nearest == coded.size())
            break;
        const qint64 at = boundary(nearest);
        // Added before k changes, as the stretch behind `at` has the old k. With three coders, one
        // on [0, 10), one on [4, 10) and one without any, this gives 4 * 1 * 2 + 6 * 2 * 1 = 20.
        // Boundaries at the same place add nothing between them, so their order is free.
        counts.differingPairs += (at - from) * k * (m - k);
        k += next[nearest] % 2 == 0 ? 1 : -1;
        ++next[nearest];
        from = at;
    }
    return counts;
}

AgreementFigures compareCoders(const SharedCoding& shared, double overlapPercent) {
    AgreementFigures figures;
    for (qsizetype first = 0; first < shared.coders.size(); ++first) {
        for (qsizetype second = first + 1; second < shared.coders.size(); ++second) {
            PairFigures pair{first, second, {}, {}};
            for (const qint32 code : shared.codes) {
                // Appended in the order of shared.codes, so entry i belongs to shared.codes[i].
                // The writers of the table and the page index by this, and the same holds for
                // figures.alpha.
                pair.codes.append(comparePair(shared, first, second, code, overlapPercent));
                pair.all += pair.codes.back();
            }
            figures.pairs.append(std::move(pair));
        }
    }
    for (const qint32 code : shared.codes) {
        figures.alpha.append(alphaCounts(shared, code));
        figures.allAlpha += figures.alpha.back();
    }
    return figures;
}
