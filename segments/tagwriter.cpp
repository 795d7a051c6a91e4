#include "segments/tagwriter.h"

#include "segments/textrange.h"

#include <QHash>

#include <algorithm>
#include <tuple>
#include <vector>

namespace {

// A tag to write: its place in UTF-16 units and the keys that order tags at one place.
struct TagEvent {
    qsizetype at;
    int kind; // 0 end tag, 1 the tags of an empty span, 2 begin tag
    qsizetype key;
    qsizetype order;
    qsizetype span;

    bool operator<(const TagEvent& other) const {
        return std::tie(at, kind, key, order) <
               std::tie(other.at, other.kind, other.key, other.order);
    }
};

// The UTF-16 offset of every code point position in sorted `positions`; a position between
// CR and LF counts as the one before the CR.
std::vector<qsizetype> tagOffsets(const QString& plain, const std::vector<qint64>& positions) {
    std::vector<qsizetype> offsets = utf16Offsets(plain, positions);
    for (qsizetype& offset : offsets) {
        if (offset > 0 && offset < plain.size() && plain[offset - 1] == u'\r' &&
            plain[offset] == u'\n')
            --offset;
    }
    return offsets;
}

// Hands every tag the spans give `plain` to `take(at, tag)`, in the order they are written:
// `at` is the UTF-16 unit of `plain` it goes before.
template <typename Take>
void forEachTag(const QString& plain, const QList<TagSpan>& spans, const TTagArray& tags,
                const Take& take) {
    std::vector<qint64> positions;
    positions.reserve(size_t(spans.size()) * 2);
    for (const TagSpan& span : spans) {
        positions.push_back(span.start);
        positions.push_back(span.end);
    }
    std::sort(positions.begin(), positions.end());
    positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
    const std::vector<qsizetype> offsets = tagOffsets(plain, positions);
    const auto offsetOf = [&](qint64 position) {
        return offsets[size_t(std::lower_bound(positions.begin(), positions.end(), position) -
                              positions.begin())];
    };

    std::vector<TagEvent> events;
    events.reserve(size_t(spans.size()) * 2);
    for (qsizetype i = 0; i < spans.size(); ++i) {
        const qsizetype from = offsetOf(spans[i].start);
        const qsizetype to = offsetOf(spans[i].end);
        if (from == to) {
            events.push_back({from, 1, 0, i, i});
            continue;
        }
        events.push_back({from, 2, -to, i, i});
        events.push_back({to, 0, -from, -i, i});
    }
    std::sort(events.begin(), events.end());
    // The end or begin tags of one place so far, each with the code that wrote it first: a
    // tag two codes share is written once there, or it would read back as text of a segment.
    QHash<QStringView, qsizetype> written;
    const auto isNew = [&written](qsizetype code, const QString& text) {
        const auto first = written.constFind(text);
        if (first != written.cend())
            return *first == code;
        written.insert(text, code);
        return true;
    };
    for (size_t e = 0; e < events.size(); ++e) {
        const TagEvent& event = events[e];
        if (e > 0 && (events[e - 1].at != event.at || events[e - 1].kind != event.kind))
            written.clear();
        const qsizetype code = spans[event.span].code;
        const TTagInfo& tag = tags[code];
        if (event.kind == 1) {
            take(event.at, tag.BeginTag);
            take(event.at, tag.EndTag);
        } else if (const QString& text = event.kind == 2 ? tag.BeginTag : tag.EndTag;
                   isNew(code, text)) {
            take(event.at, text);
        }
    }
}

} // namespace

QString withTags(const TTagInfo& code, QStringView text) {
    QString out;
    out.reserve(code.BeginTag.size() + text.size() + code.EndTag.size());
    appendWithTags(out, code, text);
    return out;
}

QList<TagEdit> tagInsertions(const QString& plain, const QList<TagSpan>& spans,
                             const TTagArray& tags) {
    QList<TagEdit> insertions;
    forEachTag(plain, spans, tags, [&insertions](qsizetype at, const QString& tag) {
        if (insertions.isEmpty() || insertions.back().from != at)
            insertions.append({at, at, QString()});
        insertions.back().text += tag;
    });
    std::reverse(insertions.begin(), insertions.end());
    return insertions;
}

QString textWithTags(const QString& plain, const QList<TagSpan>& spans, const TTagArray& tags) {
    qsizetype tagLength = 0;
    for (const TagSpan& span : spans)
        tagLength += tags[span.code].BeginTag.size() + tags[span.code].EndTag.size();
    QString text;
    text.reserve(plain.size() + tagLength);
    qsizetype copied = 0;
    forEachTag(plain, spans, tags, [&](qsizetype at, const QString& tag) {
        text.append(QStringView(plain).sliced(copied, at - copied));
        copied = at;
        text += tag;
    });
    text.append(QStringView(plain).sliced(copied));
    return text;
}
