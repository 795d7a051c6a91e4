#include "app/agreement/sharedplaces.h"

#include "agreement/differences.h"

#include <algorithm>
#include <utility>

namespace {

// The document's UTF-16 position of UTF-16 position `unit` of its shared text (the text
// without `removed`, sorted and disjoint): a removed stretch at the position itself is
// passed over when `afterRemoved`, so that a start lands after a begin tag and an end before
// an end tag.
qsizetype documentUnit(qsizetype unit, const QList<TextRange>& removed, bool afterRemoved) {
    qsizetype at = unit;
    for (const TextRange& range : removed) {
        if (range.from < at || (afterRemoved && range.from == at))
            at += range.to - range.from;
        else
            break;
    }
    return at;
}

} // namespace

SharedPlaces::SharedPlaces(QString text, QList<TextRange> removed, quint64 revision)
    : m_text(std::move(text)), m_removed(std::move(removed)), m_revision(revision) {
    std::sort(m_removed.begin(), m_removed.end(),
              [](const TextRange& a, const TextRange& b) { return a.from < b.from; });
}

TextRange SharedPlaces::documentRange(qint64 start, qint64 end) const {
    const CodePointPlaces places(m_text);
    return {documentUnit(places.unitAt(start), m_removed, true),
            documentUnit(places.unitAt(end), m_removed, false)};
}
