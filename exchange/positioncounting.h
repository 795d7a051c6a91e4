#pragma once

#include "segments/textrange.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

// How a project counts the positions of its selections in a plain text: tools differ in
// whether a character beyond the BMP (an emoji) counts one or two (its UTF-16 units), and
// whether a CR LF line break counts two or one.
enum class PositionCounting {
    CodePoints,        // what Tessmark writes, and the reading whenever others tie
    CodePointsCrLfOne, // code points, CR LF one
    Utf16Units,        // UTF-16 units, CR LF two
    Utf16UnitsCrLfOne, // UTF-16 units, CR LF one
};

// The words "positions counted in ..." for `counting`, as the import's output names it.
QString countingDescription(PositionCounting counting);

// A selection's start and end as positions of a counting, not yet known which.
struct PositionRange {
    qint64 start = 0;
    qint64 end = 0;
};

// The counting under which `ranges` (each with 0 <= start <= end) fall on `text` as a person
// checking them by hand would have them: every range inside the text, and the most starts
// and ends on word boundaries (not inside a word, a surrogate pair or a CR LF); ties go to
// the earliest of PositionCounting's order. Nothing when no counting has every range inside
// the text. A text without characters beyond the BMP and without CR LF reads the same under
// every counting: CodePoints, without looking at the ranges' places.
// Only the countings of `candidates` are tried, where it is given.
std::optional<PositionCounting> detectCounting(QStringView text, const QList<PositionRange>& ranges,
                                               const QList<PositionCounting>& candidates = {});

// `ranges` as code points of `text`, counted by `counting`, under which each lies inside the
// text. A boundary between the CR and LF of a line break moves past it (a start after the LF,
// an end before the CR), or, where that would leave the range empty, out to take the whole
// break, so that a range keeps its characters and no break is split; an end inside a surrogate
// pair takes the whole character.
QList<CodePointRange> inCodePoints(QStringView text, const QList<PositionRange>& ranges,
                                   PositionCounting counting);
