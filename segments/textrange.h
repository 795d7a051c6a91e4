#pragma once

#include <QString>
#include <QStringView>

#include <vector>

class RegexEngine;

// Where a segment, a tag or any other stretch lies in a document: in the document's own
// units, UTF-16, the end exclusive. Exchange formats and agreement count code points instead;
// the mapping between the two is here beside it.
struct TextRange {
    qsizetype from = 0;
    qsizetype to = 0;
    // How many units it holds.
    qsizetype size() const { return to - from; }
    friend bool operator==(const TextRange&, const TextRange&) = default;
};

// A stretch of a plain text in code points counted from 0, end exclusive: how exchange
// formats and agreement count places, mapped to a text's units by utf16Offsets.
struct CodePointRange {
    qint64 start = 0;
    qint64 end = 0;
    friend bool operator==(const CodePointRange&, const CodePointRange&) = default;
};

// The number of code points in `text`: a surrogate pair counts one, as does a lone half.
qint64 codePointCount(QStringView text);

// The UTF-16 unit at which each of the sorted code point positions `codePoints` of `text`
// begins, a surrogate pair counting one code point; a position past the end gives
// text.size().
std::vector<qsizetype> utf16Offsets(QStringView text, const std::vector<qint64>& codePoints);

// Where group `n` of the engine's current match lies in its subject: the engine counts
// positions from 1, a range from 0.
TextRange matchRange(const RegexEngine& engine, int n = 0);
