#pragma once

#include "officedoc/runprops.h"
#include "text/symbolbullets.h"

#include <QString>
#include <QStringView>

#include <array>
#include <optional>

// How a list level writes its numbers.
enum class NumberStyle {
    Decimal,       // 1, 2, 3
    DecimalZero,   // 01, 02 ... 10
    LowerLetter,   // a ... z, aa ... zz (Word: the letter repeated)
    UpperLetter,   // A ... Z, AA ... ZZ
    LowerAlphabet, // a ... z, aa, ab (OpenDocument without letter sync)
    UpperAlphabet, // A ... Z, AA, AB
    LowerRoman,    // i, ii, iii
    UpperRoman,    // I, II, III
    None,          // no number
};

// The number `n` (from 1; others as decimal) as `style` writes it.
QString listNumber(int n, NumberStyle style);

// The style of Word's w:numFmt value `format`; Decimal for the ones not listed above.
NumberStyle wordNumberStyle(QStringView format);

// The style of OpenDocument's style:num-format value `format` ("1", "a", "A", "i", "I" or
// empty), letters as style:num-letter-sync says.
NumberStyle odfNumberStyle(QStringView format, bool letterSync);

// What a list level puts between its label and the text, as Word's w:suff or OpenDocument's
// text:label-followed-by value `value` names it: a space, nothing or (any other) a tab.
QString labelFollower(QStringView value);

// The counts of the levels of one list, or of the lists that count on together.
class ListCounts {
public:
    // The deepest list OpenDocument nests; Word's go one level less deep.
    static constexpr int kLevels = 10;

    // Counts an item at `level` (from 0) and returns its number: `startValue` when given,
    // else one past the level's last item, or `start` for the level's first. The levels
    // deeper than `level` start anew.
    int count(int level, int start, std::optional<int> startValue = std::nullopt);

    // The number of the last item counted at `level`; none before its first.
    std::optional<int>& at(int level) { return m_counts[size_t(level)]; }

private:
    std::array<std::optional<int>, kLevels> m_counts;
};

// The symbol font a list level's label is in, by the font its properties `run` name.
SymbolFont labelSymbolFont(const RunProps& run);

// `text`, characters of a list's label written in `font`, with its bullets as the Unicode
// characters they show.
QString unicodeBullets(QStringView text, SymbolFont font);

// The properties `run` of a list's label without its font when that is a symbol font: the
// bullets are Unicode characters by now, which a symbol font would show as boxes.
RunProps withoutSymbolFont(RunProps run);
