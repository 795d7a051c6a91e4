#pragma once

#include <QString>
#include <QStringView>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

// Finds any of a set of literal strings in a text in one pass, however many there are: the
// places where one may start are found by its first unit (by Qt's vectorised search where
// all start alike, as tags mostly do with "<"), and the literals at a place by one hashed
// look-up for each length, the longest first. An alternation of thousands of tags would
// outgrow what the expression engine compiles, and a search per literal reads the text once
// for each.
class LiteralFinder {
public:
    // The literals are numbered in their order in `literals`; empty ones are left out, and
    // one given again keeps its first number. The views must outlive the finder.
    explicit LiteralFinder(const std::vector<QStringView>& literals);

    // True when there is no literal to find.
    bool isEmpty() const { return m_lengths.empty(); }

    // How many literals there are to find, numbered from 0.
    qsizetype size() const { return qsizetype(m_literals.size()); }

    // The number of `literal`, or -1 when it is not one of those to find.
    qsizetype numberOf(QStringView literal) const {
        if (m_slots.empty())
            return -1;
        for (size_t slot = hashOf(literal) & m_mask;; slot = (slot + 1) & m_mask) {
            const qsizetype number = m_slots[slot];
            if (number < 0 || same(m_literals[size_t(number)], literal))
                return number;
        }
    }

    // The length of literal `number`.
    qsizetype length(qsizetype number) const { return m_literals[size_t(number)].size(); }

    // The first place at or after `from` where a literal may start, or text.size() when
    // there is none.
    qsizetype nextCandidate(QStringView text, qsizetype from) const {
        if (m_oneFirst) {
            const qsizetype at = from < text.size() ? text.indexOf(m_onlyFirst, from) : -1;
            return at < 0 ? text.size() : at;
        }
        return nextOfSeveral(text, from);
    }

    // Calls `take(number)` for every literal that occurs at `at` of `text`, the longest first.
    template <typename Take>
    void forEachAt(QStringView text, qsizetype at, const Take& take) const {
        const qsizetype left = text.size() - at;
        for (const auto& [length, lasts] : m_lengths) {
            if (length > left)
                continue;
            const char16_t last = text[at + length - 1].unicode();
            if (std::find(lasts.begin(), lasts.end(), last) == lasts.end())
                continue;
            const qsizetype number = numberOf(text.sliced(at, length));
            if (number >= 0)
                take(number);
        }
    }

    // The number of the longest literal at `at` of `text`, or -1 when none occurs there.
    qsizetype longestAt(QStringView text, qsizetype at) const {
        qsizetype longest = -1;
        forEachAt(text, at, [&longest](qsizetype number) {
            if (longest < 0)
                longest = number;
        });
        return longest;
    }

    // Calls `take(at, number)` for every occurrence of every literal in `text`, overlapping
    // ones included: places in text order, at one place the longest first.
    template <typename Take> void forEachOccurrence(QStringView text, const Take& take) const {
        if (isEmpty())
            return;
        for (qsizetype at = nextCandidate(text, 0); at < text.size();
             at = nextCandidate(text, at + 1))
            forEachAt(text, at, [&take, at](qsizetype number) { take(at, number); });
    }

private:
    // Literals are short, mostly tags: hashed and compared in line in an open table, a call
    // into Qt or a bucket list for each would cost more than the look-up.
    static size_t hashOf(QStringView view) {
        size_t hash = 14695981039346656037ULL;
        for (const QChar c : view)
            hash = (hash ^ c.unicode()) * 1099511628211ULL;
        return hash ^ (hash >> 29);
    }
    static bool same(QStringView a, QStringView b) {
        return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
    }

    void add(QStringView literal);
    qsizetype nextOfSeveral(QStringView text, qsizetype from) const;

    std::vector<QStringView> m_literals;
    std::vector<qsizetype> m_slots; // a literal's number, or -1; a power of two of them
    size_t m_mask = 0;
    // For each length, longest first, the units a literal of that length ends with: most
    // places are passed over on a unit compare before any hashing.
    std::vector<std::pair<qsizetype, std::u16string>> m_lengths;
    std::vector<bool> m_isFirst;
    QChar m_onlyFirst; // the first unit of every literal, where they all share one
    bool m_oneFirst = false;
};
