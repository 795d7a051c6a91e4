#pragma once

#include "agreement/sharedcoding.h"

#include <QList>

#include <optional>

// Two coders' coding of one code (or the sums over codes) counted by characters, and their
// segments.
struct PairCounts {
    qint64 characters = 0;
    qint64 both = 0;
    qint64 firstOnly = 0;
    qint64 secondOnly = 0;
    qint64 neither = 0;
    qint64 segmentsFirst = 0;
    qint64 segmentsSecond = 0;
    qint64 segmentsMatched = 0;

    PairCounts& operator+=(const PairCounts& more);
};

// What Krippendorff's alpha for binary data is worked out from: `units` units each coded by
// `coders` coders, `ones` of the values "coded", and the sum over the units of k·(m − k), k of
// the unit's m values being "coded" (the ordered pairs of values that differ).
struct AlphaCounts {
    qint64 units = 0;
    qint64 coders = 0;
    qint64 ones = 0;
    qint64 differingPairs = 0;

    AlphaCounts& operator+=(const AlphaCounts& more);
};

// (both + neither) / characters, in percent; 100 for a text without characters.
double agreementPercent(const PairCounts& counts);

// Cohen's kappa (po − pe) / (1 − pe); nothing when pe = 1 (nobody coded a character, or both
// coded every one), where it is undefined.
std::optional<double> cohensKappa(const PairCounts& counts);

// Krippendorff's alpha 1 − (n − 1)·Do' / (n0·n1), Do' the differing pairs over m − 1, n the
// values, n0 and n1 those of each kind; nothing when every value is the same (n0·n1 = 0).
std::optional<double> krippendorffsAlpha(const AlphaCounts& counts);

// The two-coder counts for the alpha of that pair.
AlphaCounts alphaCountsOf(const PairCounts& counts);

// The characters and segments of `code` that coders `first` and `second` of `shared` coded.
// A segment of one matches one of the other when their overlap is at least `overlapPercent`
// of their union; each is matched at most once, the pairs of the largest share of overlap
// first.
PairCounts comparePair(const SharedCoding& shared, qsizetype first, qsizetype second, qint32 code,
                       double overlapPercent);

// The alpha counts of `code` over every coder of `shared`.
AlphaCounts alphaCounts(const SharedCoding& shared, qint32 code);

// The figures of two coders: one entry per code of shared.codes, and their sums.
struct PairFigures {
    qsizetype first = 0;
    qsizetype second = 0;
    QList<PairCounts> codes;
    PairCounts all;
};

// Every figure of `shared`: each pair of coders in order (1-2, 1-3, ..., 2-3, ...), and the
// alpha counts over all coders for each code and summed over the codes.
struct AgreementFigures {
    QList<PairFigures> pairs;
    QList<AlphaCounts> alpha;
    AlphaCounts allAlpha;
};

AgreementFigures compareCoders(const SharedCoding& shared, double overlapPercent = 90);
