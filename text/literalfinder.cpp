#include "text/literalfinder.h"

LiteralFinder::LiteralFinder(const std::vector<QStringView>& literals) {
    if (literals.empty())
        return;
    // At most a quarter full, so that a look-up of a place that holds no literal ends soon.
    size_t size = 16;
    while (size < 4 * literals.size())
        size *= 2;
    m_slots.assign(size, -1);
    m_mask = size - 1;
    for (const QStringView literal : literals) {
        if (!literal.isEmpty() && numberOf(literal) < 0)
            add(literal);
    }
    std::sort(m_lengths.begin(), m_lengths.end(),
              [](const auto& a, const auto& b) { return a.first > b.first; });
}

void LiteralFinder::add(QStringView literal) {
    size_t slot = hashOf(literal) & m_mask;
    while (m_slots[slot] >= 0)
        slot = (slot + 1) & m_mask;
    m_slots[slot] = qsizetype(m_literals.size());
    m_literals.push_back(literal);
    auto same = std::find_if(m_lengths.begin(), m_lengths.end(),
                             [&](const auto& entry) { return entry.first == literal.size(); });
    if (same == m_lengths.end())
        same = m_lengths.insert(m_lengths.end(), {literal.size(), std::u16string()});
    if (same->second.find(literal.back().unicode()) == std::u16string::npos)
        same->second += literal.back().unicode();
    if (m_isFirst.empty()) {
        m_isFirst.assign(0x10000, false);
        m_onlyFirst = literal.front();
        m_oneFirst = true;
    }
    m_isFirst[literal.front().unicode()] = true;
    m_oneFirst = m_oneFirst && literal.front() == m_onlyFirst;
}

qsizetype LiteralFinder::nextOfSeveral(QStringView text, qsizetype from) const {
    if (isEmpty() || from >= text.size())
        return text.size();
    const QChar* units = text.data();
    for (qsizetype at = from; at < text.size(); ++at) {
        if (m_isFirst[units[at].unicode()])
            return at;
    }
    return text.size();
}
