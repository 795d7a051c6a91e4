/*
 * Turns list counts into label text and keeps those counts. A reader maps its format's number
 * style name to a NumberStyle, counts an item through ListCounts and hands the result to
 * listNumber; bullets go through labelSymbolFont and unicodeBullets instead, with
 * withoutSymbolFont dropping the font that no longer fits. Apart from ListCounts the functions
 * keep no state, so the order in which items are counted matters there alone.
 */
#include "officedoc/listlabels.h"

using namespace Qt::StringLiterals;

namespace {

QString roman(int n) {
    // Past 3999 Roman numerals need marks no font has; word processors go on in decimal.
    if (n >= 4000)
        return QString::number(n);
    static const struct {
        int value;
        const char16_t* digits;
    } kDigits[] = {{1000, u"m"}, {900, u"cm"}, {500, u"d"}, {400, u"cd"}, {100, u"c"},
                   {90, u"xc"},  {50, u"l"},   {40, u"xl"}, {10, u"x"},   {9, u"ix"},
                   {5, u"v"},    {4, u"iv"},   {1, u"i"}};
    QString text;
    // Greedy from the largest value down; the subtractive pairs are entries of their own, so 14
    // takes x and then iv, giving xiv. The table must stay in falling order.
    for (const auto& digit : kDigits) {
        for (; n >= digit.value; n -= digit.value)
            text += QStringView(digit.digits);
    }
    return text;
}

// Word's letters: a ... z, then the letter twice, three times ...
QString repeatedLetter(int n) {
    // 28 gives letter 1 and times 2, so bb; n must be at least 1, which listNumber sees to.
    const int letter = (n - 1) % 26;
    const int times = (n - 1) / 26 + 1;
    // Capped at 64 letters so that a huge count in a document can't ask for a huge string.
    return QString(std::min(times, 64), QChar(u'a' + letter));
}

// The letters as a spreadsheet's columns: a ... z, aa, ab ...
QString alphabet(int n) {
    QString text;
    // Digits run from 1 to 26 with no zero, hence n - 1 in both steps: 28 prepends b, leaves 1,
    // prepends a and gives ab.
    for (; n > 0; n = (n - 1) / 26)
        text.prepend(QChar(u'a' + (n - 1) % 26));
    return text;
}

} // namespace

QString listNumber(int n, NumberStyle style) {
    // Letters and Roman numerals have no zero or negatives; None is let through so that it still
    // writes nothing.
    if (n < 1 && style != NumberStyle::None)
        return QString::number(n);
    switch (style) {
    case NumberStyle::Decimal:
        return QString::number(n);
    case NumberStyle::DecimalZero:
        return n < 10 ? u"0"_s + QString::number(n) : QString::number(n);
    case NumberStyle::LowerLetter:
        return repeatedLetter(n);
    case NumberStyle::UpperLetter:
        return repeatedLetter(n).toUpper();
    case NumberStyle::LowerAlphabet:
        return alphabet(n);
    case NumberStyle::UpperAlphabet:
        return alphabet(n).toUpper();
    case NumberStyle::LowerRoman:
        return roman(n);
    case NumberStyle::UpperRoman:
        return roman(n).toUpper();
    case NumberStyle::None:
        break;
    }
    return {};
}

NumberStyle wordNumberStyle(QStringView format) {
    if (format == u"decimalZero")
        return NumberStyle::DecimalZero;
    if (format == u"lowerLetter")
        return NumberStyle::LowerLetter;
    if (format == u"upperLetter")
        return NumberStyle::UpperLetter;
    if (format == u"lowerRoman")
        return NumberStyle::LowerRoman;
    if (format == u"upperRoman")
        return NumberStyle::UpperRoman;
    if (format == u"none")
        return NumberStyle::None;
    return NumberStyle::Decimal;
}

NumberStyle odfNumberStyle(QStringView format, bool letterSync) {
    if (format == u"a")
        return letterSync ? NumberStyle::LowerLetter : NumberStyle::LowerAlphabet;
    if (format == u"A")
        return letterSync ? NumberStyle::UpperLetter : NumberStyle::UpperAlphabet;
    if (format == u"i")
        return NumberStyle::LowerRoman;
    if (format == u"I")
        return NumberStyle::UpperRoman;
    if (format.isEmpty())
        return NumberStyle::None;
    return NumberStyle::Decimal;
}

QString labelFollower(QStringView value) {
    if (value == u"space")
        return u" "_s;
    if (value == u"nothing")
        return {};
    return u"\t"_s;
}

int ListCounts::count(int level, int start, std::optional<int> startValue) {
    auto& count = m_counts[size_t(level)];
    count = startValue ? *startValue : count ? *count + 1 : start;
    // With starts of 1, items at levels 0, 1, 1, 0, 1 get the numbers 1, 1, 2, 2, 1.
    for (int deeper = level + 1; deeper < kLevels; ++deeper)
        m_counts[size_t(deeper)].reset();
    return *count;
}

SymbolFont labelSymbolFont(const RunProps& run) {
    return symbolFontNamed(run.font.value_or(QString()));
}

QString unicodeBullets(QStringView text, SymbolFont font) {
    QString unicode;
    unicode.reserve(text.size());
    for (const QChar c : text)
        unicode += QChar(symbolBullet(c.unicode(), font, true));
    return unicode;
}

RunProps withoutSymbolFont(RunProps run) {
    if (labelSymbolFont(run) != SymbolFont::Other)
        run.font.reset();
    return run;
}
