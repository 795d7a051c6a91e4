#include "stats/statistics.h"

#include "stats/html.h"

#include "regex/searchbudget.h"
#include "segments/tagpairs.h"
#include "text/apperror.h"
#include "text/lines.h"

#include <QCollator>
#include <QHashFunctions>
#include <QLocale>

#include <algorithm>
#include <unordered_map>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

char16_t foldAscii(QChar c) {
    const char16_t u = c.unicode();
    return u >= u'A' && u <= u'Z' ? char16_t(u - u'A' + u'a') : u;
}

// Grouping keys are the trimmed texts with A-Z folded and nothing else; hashing views of
// the segments this way spares a folded copy of every segment.
struct FoldedHash {
    size_t operator()(QStringView text) const {
        size_t hash = 14695981039346656037ull;
        for (QChar c : text)
            hash = (hash ^ foldAscii(c)) * 1099511628211ull;
        return hash;
    }
};

struct ExactHash {
    size_t operator()(QStringView text) const { return qHash(text); }
};

struct FoldedEqual {
    bool operator()(QStringView a, QStringView b) const {
        if (a.size() != b.size())
            return false;
        for (qsizetype i = 0; i < a.size(); ++i) {
            if (foldAscii(a[i]) != foldAscii(b[i]))
                return false;
        }
        return true;
    }
};

// The user's collation, case ignored. Under the C locale Qt compares code points, which
// sorts "b" before "A"; English collation is the sensible stand-in there. Opening an ICU
// collator costs about as much as counting a code, so it is made once.
const QCollator& caseIgnoringCollator() {
    static const QCollator collator = [] {
        QLocale locale;
        if (locale.language() == QLocale::C)
            locale = QLocale(QLocale::English, QLocale::UnitedStates);
        QCollator made(locale);
        made.setCaseSensitivity(Qt::CaseInsensitive);
        return made;
    }();
    return collator;
}

// The text of `span` in `text` between its tags as written, tags of other codes inside it
// included, trimmed: what the statistics count of a segment.
QStringView trimmedText(const QString& text, const SegmentSpan& span) {
    return trimBlankView(QStringView(text).sliced(span.text.from, span.text.to - span.text.from));
}

// Calls `add(segment)` with the trimmed text of every counted segment of code `code` of
// `tags` in `text`, in text order. The segments are the coded document's (the same pairing of
// tags), found for this one code alone.
template <typename Add>
void forEachCountedSegment(const TTagArray& tags, qsizetype code, const QString& text, Add add) {
    TTagArray only = tags;
    for (qsizetype other = 0; other < only.size(); ++other) {
        if (other != code)
            only[other].Name.clear();
    }
    forEachCodesTagPairs(only, text, [&](qsizetype, std::vector<SegmentSpan>&& spans) {
        for (const SegmentSpan& span : spans) {
            if (span.counted)
                add(trimmedText(text, span));
        }
    });
}

// Groups the exact texts of `countOfText` (pairs of text and count) by their key and fills the
// empty `pairs` as CountDistinct does. Only counts and the collation decide the result, never the
// order of the texts, so counts merged from many documents give what counting them at once
// gives.
template <typename Range> void groupDistinct(const Range& countOfText, TextCountList& pairs) {
    pairs.clear();
    const QCollator& collator = caseIgnoringCollator();
    // Locale order with code points as the tie-break, so the result never depends on the
    // order of the segments.
    const auto before = [&collator](QStringView a, QStringView b) {
        const int order = collator.compare(a, b);
        return order != 0 ? order < 0 : a < b;
    };
    // A group is named by its last form in sorted order.
    std::unordered_map<QStringView, qsizetype, FoldedHash, FoldedEqual> groupOfKey;
    for (const auto& [key, count] : countOfText) {
        const QStringView text = key;
        const auto [found, added] = groupOfKey.try_emplace(trimBlankView(text), pairs.size());
        if (added) {
            pairs.append({text.toString(), count});
            continue;
        }
        TextCount& pair = pairs[found->second];
        pair.count += count;
        if (before(pair.text, text))
            pair.text = text.toString();
    }
    std::sort(pairs.begin(), pairs.end(), [&](const TextCount& a, const TextCount& b) {
        const int byCount = CompareByFreq(a, b);
        return byCount != 0 ? byCount < 0 : before(a.text, b.text);
    });
}

using ExactCounts = std::unordered_map<QStringView, qint32, ExactHash>;

// Counts the exact texts first: Qt's string hash is much faster than the folded one, and
// there are far fewer different texts than segments.
ExactCounts countExactViews(const QList<QStringView>& segments) {
    ExactCounts countOfText;
    for (const QStringView segment : segments)
        ++countOfText[segment];
    return countOfText;
}

// CountDistinct over views, which spares the statistics a copy of every segment.
void countDistinctViews(const QList<QStringView>& segments, TextCountList& pairs) {
    pairs.clear();
    if (!segments.isEmpty())
        groupDistinct(countExactViews(segments), pairs);
}

// The record of a named code, without its counts.
TStatInfo statInfoOf(const TTagInfo& tag) {
    TStatInfo info;
    info.CodeName = tag.Name;
    info.TagPair = tag.BeginTag + u"..."_s + tag.EndTag;
    info.ColorHex = tag.ColorText;
    return info;
}

bool isNamedCode(const TTagInfo& tag) {
    return !tag.Name.isEmpty() && !tag.isSeparator();
}

// The record of `tag` from the views of its counted segments.
TStatInfo recordOf(const TTagInfo& tag, const QList<QStringView>& segments) {
    TStatInfo info = statInfoOf(tag);
    info.Frequency = qint32(segments.size());
    TextCountList pairs;
    countDistinctViews(segments, pairs);
    info.Variety = qint32(pairs.size());
    info.ItemList = FormatItemList(pairs);
    return info;
}

} // namespace

void CollectSegments(const QString& text, const TTagInfo& code, QStringList& segments) {
    // The coded document finds named codes only; the code's name plays no part here.
    TTagInfo named = code;
    if (!isNamedCode(named))
        named.Name = u"code"_s;
    forEachCountedSegment({named}, 0, text, [&segments](QStringView segment) {
        segments.append(segment.toString());
    });
}

void CountDistinct(const QStringList& segments, TextCountList& pairs) {
    countDistinctViews(QList<QStringView>(segments.begin(), segments.end()), pairs);
}

int CompareByFreq(const TextCount& a, const TextCount& b) {
    return b.count - a.count;
}

QString FormatItemList(const TextCountList& pairs) {
    QString list;
    for (const TextCount& pair : pairs)
        list += escapeAngles(pair.text) + u" ("_s + QString::number(pair.count) + u") <br>"_s;
    return list;
}

void ComputeStatistics(const TTagArray& tags, const QStringList& texts, TStatArray& stats) {
    const SearchBudget budget; // one for every code over every text
    stats.clear();
    // Code by code, as they are listed: when some code's tags fail, `stats` keeps the records
    // of the codes before it and that code's own error is thrown, whichever text it failed on.
    if (texts.size() == 1) {
        // One search of the text for every code's tags; one code's segments held at a time.
        const QString& text = texts.front();
        forEachCodesTagPairs(tags, text, [&](qsizetype code, std::vector<SegmentSpan>&& spans) {
            QList<QStringView> segments;
            for (const SegmentSpan& span : spans) {
                if (span.counted)
                    segments.append(trimmedText(text, span));
            }
            stats.append(recordOf(tags[code], segments));
        });
        return;
    }
    for (qsizetype code = 0; code < tags.size(); ++code) {
        if (!isNamedCode(tags[code]))
            continue;
        QList<QStringView> segments;
        for (const QString& text : texts)
            forEachCountedSegment(tags, code, text,
                                  [&segments](QStringView s) { segments.append(s); });
        stats.append(recordOf(tags[code], segments));
    }
}

SegmentCounts CountSegments(const TTagArray& tags, const QString& text) {
    const SearchBudget budget; // one for every code over the text, on this thread
    SegmentCounts counts;
    forEachCodesTagPairs(tags, text, [&](qsizetype, std::vector<SegmentSpan>&& spans) {
        ExactCounts countOfText;
        for (const SegmentSpan& span : spans) {
            if (span.counted)
                ++countOfText[trimmedText(text, span)];
        }
        QHash<QString, qint32>& table = counts.codes.emplace_back();
        table.reserve(qsizetype(countOfText.size()));
        for (const auto& [segment, count] : countOfText)
            table.insert(segment.toString(), count);
    });
    return counts;
}

void AddSegmentCounts(SegmentCounts& total, SegmentCounts&& more) {
    // Nothing counted: a document that could not be read adds no code's table.
    if (more.codes.isEmpty())
        return;
    if (total.codes.isEmpty()) {
        total = std::move(more);
        return;
    }
    Q_ASSERT(total.codes.size() == more.codes.size());
    for (qsizetype code = 0; code < total.codes.size(); ++code) {
        QHash<QString, qint32>& sum = total.codes[code];
        for (const auto& [segment, count] : more.codes[code].asKeyValueRange())
            sum[segment] += count;
    }
}

void StatisticsFromCounts(const TTagArray& tags, const SegmentCounts& total, TStatArray& stats) {
    stats.clear();
    qsizetype code = 0;
    for (const TTagInfo& tag : tags) {
        if (!isNamedCode(tag))
            continue;
        TStatInfo info = statInfoOf(tag);
        TextCountList pairs;
        if (code < total.codes.size()) {
            const QHash<QString, qint32>& countOfText = total.codes[code];
            for (const qint32 count : countOfText)
                info.Frequency += count;
            groupDistinct(countOfText.asKeyValueRange(), pairs);
        }
        ++code;
        info.Variety = qint32(pairs.size());
        info.ItemList = FormatItemList(pairs);
        stats.append(std::move(info));
    }
}
