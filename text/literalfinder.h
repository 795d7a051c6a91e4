#pragma once

#include <QHashFunctions>
#include <QList>
#include <QString>
#include <QStringView>

#include <unordered_map>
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
    explicit LiteralFinder(const QStringList& literals);

    // True when there is no literal to find.
    bool isEmpty() const { return m_lengths.empty(); }

    // How many literals there are to find, numbered from 0.
    qsizetype size() const { return qsizetype(m_literals.size()); }

    // The number of `literal`, or -1 when it is not one of those to find.
    qsizetype numberOf(QStringView literal) const {
        const auto found = m_numberOf.find(literal);
        return found == m_numberOf.end() ? -1 : found->second;
    }

    // The length of literal `number`.
    qsizetype length(qsizetype number) const { return m_literals[size_t(number)].size(); }

    // The first place at or after `from` where a literal may start, or text.size() when
    // there is none.
    qsizetype nextCandidate(QStringView text, qsizetype from) const;

    // Calls `take(number)` for every literal that occurs at `at` of `text`, the longest first.
    template <typename Take>
    void forEachAt(QStringView text, qsizetype at, const Take& take) const {
        for (const auto& [length, lasts] : m_lengths) {
            if (length > text.size() - at || !lasts.contains(text[at + length - 1]))
                continue;
            const auto found = m_numberOf.find(text.sliced(at, length));
            if (found != m_numberOf.end())
                take(found->second);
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
    struct ViewHash {
        size_t operator()(QStringView view) const { return qHash(view); }
    };

    void add(QStringView literal);

    std::vector<QStringView> m_literals;
    std::unordered_map<QStringView, qsizetype, ViewHash> m_numberOf;
    // For each length, longest first, the units a literal of that length ends with: most
    // places are passed over on a unit compare before any hashing.
    std::vector<std::pair<qsizetype, QString>> m_lengths;
    std::vector<bool> m_isFirst;
    QChar m_onlyFirst; // the first unit of every literal, where they all share one
    bool m_oneFirst = false;
};
