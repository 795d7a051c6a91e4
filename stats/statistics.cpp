#include "stats/statistics.h"

#include "platform/lines.h"
#include "platform/regexengine.h"

#include <QCollator>
#include <QHash>
#include <QLocale>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The grouping key: A-Z folded, nothing else.
QString foldAsciiCase(const QString& text) {
    QString key = text;
    for (QChar& c : key) {
        if (c.unicode() >= u'A' && c.unicode() <= u'Z')
            c = QChar(c.unicode() - u'A' + u'a');
    }
    return key;
}

// The user's collation, case ignored. Under the C locale Qt compares code points, which
// sorts "b" before "A"; English collation is the sensible stand-in there.
QCollator caseIgnoringCollator() {
    QLocale locale;
    if (locale.language() == QLocale::C)
        locale = QLocale(QLocale::English, QLocale::UnitedStates);
    QCollator collator(locale);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    return collator;
}

QString escapeAngles(const QString& text) {
    QString escaped = text;
    escaped.replace(u'<', u"&lt;"_s);
    escaped.replace(u'>', u"&gt;"_s);
    return escaped;
}

} // namespace

void CollectSegments(const QString& text, const TTagInfo& code, QStringList& segments) {
    QString head = code.BeginTag;
    if (head.contains(u'(')) {
        head.replace(u'(', u"\\("_s);
        head.replace(u')', u"\\)"_s);
    }
    RegexEngine engine;
    engine.setExpression(head + u"(.*?)"_s + code.EndTag);
    for (bool found = engine.exec(text); found; found = engine.execNext()) {
        QString segment = trimBlank(engine.match(1));
        if (!segment.isEmpty())
            segments.append(std::move(segment));
    }
}

void CountDistinct(const QStringList& segments, TextCountList& pairs) {
    pairs.clear();
    if (segments.isEmpty())
        return;
    const QCollator collator = caseIgnoringCollator();
    // Locale order with code points as the tie-break, so the result never depends on the
    // order of the segments.
    const auto before = [&collator](const QString& a, const QString& b) {
        const int order = collator.compare(a, b);
        return order != 0 ? order < 0 : a < b;
    };

    // Group by key; a group is named by its last form in sorted order.
    QHash<QString, qsizetype> groupOfKey;
    for (const QString& segment : segments) {
        const QString key = foldAsciiCase(trimBlank(segment));
        const auto found = groupOfKey.constFind(key);
        if (found == groupOfKey.constEnd()) {
            groupOfKey.insert(key, pairs.size());
            pairs.append({segment, 1});
            continue;
        }
        TextCount& pair = pairs[*found];
        ++pair.count;
        if (pair.text != segment && before(pair.text, segment))
            pair.text = segment;
    }
    std::sort(pairs.begin(), pairs.end(), [&](const TextCount& a, const TextCount& b) {
        const int byCount = CompareByFreq(a, b);
        return byCount != 0 ? byCount < 0 : before(a.text, b.text);
    });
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
    stats.clear();
    for (const TTagInfo& tag : tags) {
        if (tag.Name.isEmpty() || tag.isSeparator())
            continue;
        TStatInfo info;
        info.CodeName = tag.Name;
        info.TagPair = tag.BeginTag + u"..."_s + tag.EndTag;
        info.ColorHex = tag.ColorText;
        QStringList segments;
        for (const QString& text : texts)
            CollectSegments(text, tag, segments);
        info.Frequency = qint32(segments.size());
        TextCountList pairs;
        CountDistinct(segments, pairs);
        info.Variety = qint32(pairs.size());
        info.ItemList = FormatItemList(pairs);
        stats.append(std::move(info));
    }
}
