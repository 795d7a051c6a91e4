#include "text/literalfinder.h"

#include <algorithm>

LiteralFinder::LiteralFinder(const std::vector<QStringView>& literals) {
    for (const QStringView literal : literals)
        add(literal);
    std::sort(m_lengths.begin(), m_lengths.end(),
              [](const auto& a, const auto& b) { return a.first > b.first; });
}

LiteralFinder::LiteralFinder(const QStringList& literals) {
    for (const QString& literal : literals)
        add(literal);
    std::sort(m_lengths.begin(), m_lengths.end(),
              [](const auto& a, const auto& b) { return a.first > b.first; });
}

void LiteralFinder::add(QStringView literal) {
    if (literal.isEmpty() || !m_numberOf.try_emplace(literal, qsizetype(m_literals.size())).second)
        return;
    m_literals.push_back(literal);
    auto same = std::find_if(m_lengths.begin(), m_lengths.end(),
                             [&](const auto& entry) { return entry.first == literal.size(); });
    if (same == m_lengths.end())
        same = m_lengths.insert(m_lengths.end(), {literal.size(), QString()});
    if (!same->second.contains(literal.back()))
        same->second += literal.back();
    if (m_isFirst.empty()) {
        m_isFirst.assign(0x10000, false);
        m_onlyFirst = literal.front();
        m_oneFirst = true;
    }
    m_isFirst[literal.front().unicode()] = true;
    m_oneFirst = m_oneFirst && literal.front() == m_onlyFirst;
}

qsizetype LiteralFinder::nextCandidate(QStringView text, qsizetype from) const {
    if (isEmpty() || from >= text.size())
        return text.size();
    if (m_oneFirst) {
        const qsizetype at = text.indexOf(m_onlyFirst, from);
        return at < 0 ? text.size() : at;
    }
    const QChar* units = text.data();
    for (qsizetype at = from; at < text.size(); ++at) {
        if (m_isFirst[units[at].unicode()])
            return at;
    }
    return text.size();
}
