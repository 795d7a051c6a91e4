#pragma once

#include "codelist/taginfo.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

// The statistics of one code.
struct TStatInfo {
    QString CodeName;
    QString TagPair;      // BeginTag + "..." + EndTag
    QString ColorHex;     // the colour as written, RRGGBB
    qint32 Frequency = 0; // segments whose trimmed text is not empty
    qint32 Variety = 0;   // different texts among them
    QString ItemList;     // HTML: every different text with its count, most frequent first
};

// One record per named code, in code-table order (separators and empty names left out).
using TStatArray = QList<TStatInfo>;

// A different segment text and how often it occurs.
struct TextCount {
    QString text;
    qint32 count = 0;
};
using TextCountList = QList<TextCount>;

// The statistics count the segments of the coded document, paired as codeDocument pairs them
// (findTagPairs, one code's pairs held at a time): each begin tag pairs with the nearest end
// tag after it, the tags literal text. A segment's counted text
// is all that lies between its two tags, trimmed, other codes' tags in it included; blank
// ones are not counted.

// Appends to `segments` the counted texts of the code's segments in `text`, in text order;
// the code's name plays no part. Throws AppError when the code's tags cannot be searched.
void CollectSegments(const QString& text, const TTagInfo& code, QStringList& segments);

// Fills the empty `pairs` with one pair per different text of `segments` (texts that differ
// only in the case of A-Z are one), by descending count; equal counts in the locale's
// case-ignoring order.
void CountDistinct(const QStringList& segments, TextCountList& pairs);

// The order of the pair list: b's count minus a's, negative when a goes first.
int CompareByFreq(const TextCount& a, const TextCount& b);

// "text (count) <br>" for every pair in order, "<" and ">" of the texts escaped.
QString FormatItemList(const TextCountList& pairs);

// Empties `stats` and fills it with the statistics of every named code over `texts`, the
// segments of each text in turn. Throws AppError at the first code, in the table's order,
// whose tags cannot be searched in one of the texts; `stats` then holds the codes before it.
void ComputeStatistics(const TTagArray& tags, const QStringList& texts, TStatArray& stats);

// The segments of every named code in some texts, by exact trimmed text: what counting a
// corpus one document at a time keeps of each document.
struct SegmentCounts {
    // One table per named code, in code-table order (none before the first text is added):
    // every trimmed, non-empty segment text with its number of segments.
    QList<QHash<QString, qint32>> codes;
};

// The segments of every named code of `tags` in `text`. Throws AppError at the first code
// whose tags cannot be searched.
SegmentCounts CountSegments(const TTagArray& tags, const QString& text);

// Adds `more`, counted with the same code table, to `total`; an empty `more` (nothing was
// counted) adds nothing.
void AddSegmentCounts(SegmentCounts& total, SegmentCounts&& more);

// Empties `stats` and fills it with the statistics of every named code of `tags` from the
// counts of their texts: the same records ComputeStatistics gives over those texts at once,
// in whatever order the texts were added.
void StatisticsFromCounts(const TTagArray& tags, const SegmentCounts& total, TStatArray& stats);
