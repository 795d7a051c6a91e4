/*
 * Converts between the ways of counting places in a text: UTF-16 units, code points and the regex
 * engine's positions.
 */
#include "segments/textrange.h"

#include "regex/regexengine.h"

qint64 codePointCount(QStringView text) {
    qint64 count = text.size();
    for (qsizetype i = 1; i < text.size(); ++i)
        count -= text[i].isLowSurrogate() && text[i - 1].isHighSurrogate() ? 1 : 0;
    return count;
}

std::vector<qsizetype> utf16Offsets(QStringView text, const std::vector<qint64>& codePoints) {
    std::vector<qsizetype> offsets;
    offsets.reserve(codePoints.size());
    // Both counters carry over from one position to the next, so the text is walked once and
    // positions must ascend. In "a", a surrogate pair, "b", positions 1, 2, 3 give offsets 1, 3,
    // 4.
    qsizetype offset = 0;
    qint64 codePoint = 0;
    for (const qint64 position : codePoints) {
        while (codePoint < position && offset < text.size()) {
            offset += text[offset].isHighSurrogate() && offset + 1 < text.size() &&
                              text[offset + 1].isLowSurrogate()
                          ? 2
                          : 1;
            ++codePoint;
        }
        offsets.push_back(offset);
    }
    return offsets;
}

TextRange matchRange(const RegexEngine& engine, int n) {
    const qsizetype from = engine.matchPos(n) - 1;
    return {from, from + engine.matchLen(n)};
}
