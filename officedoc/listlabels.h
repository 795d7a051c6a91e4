#pragma once

#include <QString>
#include <QStringView>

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
