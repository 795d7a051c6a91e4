/*
 * Finds the stretches where coders disagree on a code, and translates code point positions into
 * UTF-16 indexes, lines and text. findDifferences sweeps the sorted boundaries of one code at a
 * time and keeps a count of the coders coding. CodePointPlaces marks the text at regular steps
 * when it is built, and each later lookup walks on from a mark.
 */
#include "agreement/differences.h"

#include <algorithm>

namespace {

constexpr qint64 kEvery = 256;

// In CR LF the LF ends the line and the CR does not, so the pair counts as one line end.
bool endsLine(const QString& text, qsizetype i) {
    return text[i] == u'\n' || (text[i] == u'\r' && (i + 1 >= text.size() || text[i + 1] != u'\n'));
}

} // namespace

QList<Difference> findDifferences(const SharedCoding& shared) {
    QList<Difference> found;
    const qsizetype coders = shared.coders.size();
    for (const qint32 code : shared.codes) {
        // Each coder's start and end of a stretch, by place: between two places the set of
        // coders coding is the same.
        struct Event {
            qint64 at;
            qsizetype coder;
            bool starts;
        };
        std::vector<Event> events;
        for (qsizetype c = 0; c < coders; ++c) {
            for (const CodePointRange& stretch : shared.coders[c].coded[code]) {
                events.push_back({stretch.start, c, true});
                events.push_back({stretch.end, c, false});
            }
        }
        std::sort(events.begin(), events.end(),
                  [](const Event& a, const Event& b) { return a.at < b.at; });
        std::vector<bool> coding(size_t(coders), false);
        qsizetype codingCount = 0;
        // With coder 0 on [0, 10) and coder 1 on [4, 12), the result is [0, 4) for coder 0 and
        // [10, 12) for coder 1; from 4 to 10 both code.
        for (size_t e = 0; e < events.size();) {
            const qint64 at = events[e].at;
            for (; e < events.size() && events[e].at == at; ++e) {
                coding[size_t(events[e].coder)] = events[e].starts;
                codingCount += events[e].starts ? 1 : -1;
            }
            // No difference where none or all of the coders code. After the last event there is no
            // next boundary, and events[e] below would be out of range.
            if (codingCount == 0 || codingCount == coders || e == events.size())
                continue;
            Difference difference{code, {at, events[e].at}, {}};
            for (qsizetype c = 0; c < coders; ++c) {
                if (coding[size_t(c)])
                    difference.coders.append(c);
            }
            found.append(std::move(difference));
        }
    }
    return found;
}

// Keeps a reference to `text`, not a copy, so the text must outlive this object and stay
// unchanged.
CodePointPlaces::CodePointPlaces(const QString& text) : m_text(text) {
    Mark mark;
    qint64 point = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // At the low half of a surrogate pair `point` already counts the next code point. The mark
        // waits for the unit after it, so that it does not split the pair.
        if (point % kEvery == 0 &&
            !(i > 0 && text[i].isLowSurrogate() && text[i - 1].isHighSurrogate()))
            m_marks.push_back({i, mark.line});
        if (text[i].isLowSurrogate() && i > 0 && text[i - 1].isHighSurrogate())
            continue;
        if (endsLine(text, i))
            ++mark.line;
        ++point;
    }
    // An empty text gets one mark, because walk takes the size of m_marks minus one.
    if (m_marks.empty())
        m_marks.push_back({0, 1});
}

// Point 600 starts at mark 2, which is point 512, and walks 88 code points. A point past the end
// starts at the last mark and stops at the end of the text.
CodePointPlaces::Mark CodePointPlaces::walk(qint64 point) const {
    const size_t index = std::min<size_t>(size_t(point / kEvery), m_marks.size() - 1);
    Mark mark = m_marks[index];
    for (qint64 left = point - qint64(index) * kEvery; left > 0 && mark.unit < m_text.size();
         --left) {
        if (endsLine(m_text, mark.unit))
            ++mark.line;
        const bool pair = m_text[mark.unit].isHighSurrogate() && mark.unit + 1 < m_text.size() &&
                          m_text[mark.unit + 1].isLowSurrogate();
        mark.unit += pair ? 2 : 1;
    }
    return mark;
}

qsizetype CodePointPlaces::unitAt(qint64 point) const {
    return walk(point).unit;
}

qsizetype CodePointPlaces::lineAt(qint64 point) const {
    return walk(point).line;
}

QString CodePointPlaces::textOf(const CodePointRange& stretch) const {
    const qsizetype from = unitAt(stretch.start);
    return m_text.sliced(from, unitAt(stretch.end) - from);
}
