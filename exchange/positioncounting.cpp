/*
 * Finds out how a list of selections counts its positions in a text, and turns such positions into
 * code points. Both tasks take the same path: sortedPositions gathers the distinct starts and
 * ends, placesOf walks the text once to locate them, and the places are then judged or looked up.
 * detectCounting does this for each permitted counting and compares scores; inCodePoints does it
 * for the one counting it is given.
 */
#include "exchange/positioncounting.h"

#include <algorithm>
#include <array>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// A position of a counting, found in the text.
struct Place {
    qint64 codePoint = 0;     // the code point it stands before (before the pair it is inside)
    bool inPair = false;      // between the two halves of a surrogate pair
    bool inLineBreak = false; // between the CR and the LF of a line break
    bool inWord = false;      // between two characters of one word
    bool inside = false;      // within the text
};

bool countsUnits(PositionCounting counting) {
    return counting == PositionCounting::Utf16Units ||
           counting == PositionCounting::Utf16UnitsCrLfOne;
}

bool crLfIsOne(PositionCounting counting) {
    return counting == PositionCounting::CodePointsCrLfOne ||
           counting == PositionCounting::Utf16UnitsCrLfOne;
}

char32_t codePointAt(QStringView text, qsizetype i) {
    if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
        return QChar::surrogateToUcs4(text[i], text[i + 1]);
    return text[i].unicode();
}

// Needs i >= 1, which insideWord tests first. Half a pair standing alone counts as a character of
// its own.
char32_t codePointBefore(QStringView text, qsizetype i) {
    if (text[i - 1].isLowSurrogate() && i >= 2 && text[i - 2].isHighSurrogate())
        return QChar::surrogateToUcs4(text[i - 2], text[i - 1]);
    return text[i - 1].unicode();
}

// Marks belong to words, so the place between a letter and its combining accent is not a word
// boundary.
bool isWordCharacter(char32_t c) {
    return QChar::isLetterOrNumber(c) || QChar::isMark(c);
}

// Whether the UTF-16 unit `i` of `text` stands inside a word.
bool insideWord(QStringView text, qsizetype i) {
    return i > 0 && i < text.size() && isWordCharacter(codePointBefore(text, i)) &&
           isWordCharacter(codePointAt(text, i));
}

// Where each of the sorted `positions` of `counting` falls in `text`, in one pass.
std::vector<Place> placesOf(QStringView text, const std::vector<qint64>& positions,
                            PositionCounting counting) {
    // A position beyond the end is never reached and keeps its default Place, whose `inside` is
    // false; detectCounting tells by this that a counting does not fit. The positions must be
    // ascending, as `k` only moves forward.
    std::vector<Place> places(positions.size());
    const bool units = countsUnits(counting);
    const bool crLfOne = crLfIsOne(counting);
    const qsizetype size = text.size();
    size_t k = 0;
    qsizetype i = 0;
    qint64 codePoint = 0;
    qint64 position = 0;
    const auto take = [&](const Place& place) {
        while (k < positions.size() && positions[k] == position)
            places[k++] = place;
    };
    // In "a", CR, LF, an emoji, "b", position 2 counted in UTF-16 units lies inside the break at
    // code point 2, position 4 inside the pair at code point 3, and position 5 before "b" at code
    // point 4. Counted in code points with CR LF as one, position 2 stands before the emoji, at
    // code point 3.
    while (k < positions.size()) {
        take({codePoint, false, false, insideWord(text, i), true});
        // The place was taken just before, so a position equal to the text's length still counts
        // as inside.
        if (i == size)
            break;
        const bool pair = text[i].isHighSurrogate() && i + 1 < size && text[i + 1].isLowSurrogate();
        const bool lineBreak = text[i] == u'\r' && i + 1 < size && text[i + 1] == u'\n';
        if (pair) {
            // Only a counting in units has a position between the two halves; it keeps the code
            // point before the pair, and the shared steps below then count the second half.
            if (units) {
                ++position;
                take({codePoint, true, false, false, true});
            }
            i += 2;
        } else if (lineBreak && !crLfOne) {
            // The CR is a code point of its own, so the place after it is one further. Positions
            // and code points both advance by two here, which is why the shared steps below are
            // skipped.
            ++position;
            take({codePoint + 1, false, true, false, true});
            ++position;
            i += 2;
            codePoint += 2;
            continue;
        } else if (lineBreak) {
            i += 2;
            ++codePoint; // the LF; the CR is counted below
        } else {
            ++i;
        }
        ++position;
        ++codePoint;
    }
    return places;
}

std::vector<qint64> sortedPositions(const QList<PositionRange>& ranges) {
    std::vector<qint64> positions;
    positions.reserve(size_t(ranges.size()) * 2);
    for (const PositionRange& range : ranges) {
        positions.push_back(range.start);
        positions.push_back(range.end);
    }
    std::sort(positions.begin(), positions.end());
    // An edge that several ranges share is thus scored once, and placeOf can find it by binary
    // search.
    positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
    return positions;
}

// `position` must be one of `positions`; otherwise the search gives a neighbour's place or an
// index past the end.
const Place& placeOf(const std::vector<qint64>& positions, const std::vector<Place>& places,
                     qint64 position) {
    return places[size_t(std::lower_bound(positions.begin(), positions.end(), position) -
                         positions.begin())];
}

} // namespace

QString countingDescription(PositionCounting counting) {
    switch (counting) {
    case PositionCounting::CodePoints:
        return u"positions counted in characters"_s;
    case PositionCounting::CodePointsCrLfOne:
        return u"positions counted in characters, CR LF as one"_s;
    case PositionCounting::Utf16Units:
        return u"positions counted in UTF-16 units"_s;
    case PositionCounting::Utf16UnitsCrLfOne:
        return u"positions counted in UTF-16 units, CR LF as one"_s;
    }
    return {};
}

std::optional<PositionCounting> detectCounting(QStringView text, const QList<PositionRange>& ranges,
                                               const QList<PositionCounting>& candidates) {
    // Without surrogates and CRs all four countings give the same places, a lone LF being one in
    // each, so the first permitted counting that holds every position can be returned at once.
    const bool readingsDiffer = std::any_of(text.begin(), text.end(),
                                            [](QChar c) { return c.isSurrogate() || c == u'\r'; });
    const std::vector<qint64> positions = sortedPositions(ranges);
    constexpr std::array kCountings = {
        PositionCounting::CodePoints, PositionCounting::CodePointsCrLfOne,
        PositionCounting::Utf16Units, PositionCounting::Utf16UnitsCrLfOne};
    std::optional<PositionCounting> best;
    // Below any real score, so that a counting with no edge on a boundary, or with no ranges at
    // all, can still be chosen.
    qint64 bestScore = -1;
    for (const PositionCounting counting : kCountings) {
        if (!candidates.isEmpty() && !candidates.contains(counting))
            continue;
        const std::vector<Place> places = placesOf(text, positions, counting);
        if (!std::all_of(places.begin(), places.end(), [](const Place& p) { return p.inside; }))
            continue;
        if (!readingsDiffer)
            return counting;
        qint64 score = 0;
        // For an emoji, a space and "ab", the range 2..4 scores 2 in code points (before "a" and
        // at the end), but 1 in UTF-16 units, where 4 falls between "a" and "b".
        for (const Place& place : places)
            score += place.inPair || place.inLineBreak || place.inWord ? 0 : 1;
        // Strictly greater, so the earlier counting wins a tie.
        if (score > bestScore) {
            best = counting;
            bestScore = score;
        }
    }
    return best;
}

QList<CodePointRange> inCodePoints(QStringView text, const QList<PositionRange>& ranges,
                                   PositionCounting counting) {
    const std::vector<qint64> positions = sortedPositions(ranges);
    const std::vector<Place> places = placesOf(text, positions, counting);
    QList<CodePointRange> counted;
    counted.reserve(ranges.size());
    for (const PositionRange& range : ranges) {
        const Place& from = placeOf(positions, places, range.start);
        const Place& to = placeOf(positions, places, range.end);
        // A start inside a pair already stands before the character; only an end has to move past
        // it.
        const qint64 toPoint = to.codePoint + (to.inPair ? 1 : 0);
        CodePointRange moved{from.codePoint + (from.inLineBreak ? 1 : 0),
                             toPoint - (to.inLineBreak ? 1 : 0)};
        // In "a", CR, LF, "b" counted in code points, 0..2 becomes 0..1 and keeps "a". The range
        // 1..2, the CR alone, would shrink to 1..1, so it grows to 1..3, the whole break.
        if (moved.start >= moved.end && from.codePoint < toPoint)
            moved = {from.codePoint - (from.inLineBreak ? 1 : 0),
                     toPoint + (to.inLineBreak ? 1 : 0)};
        counted.append(moved);
    }
    return counted;
}
