#include "segments/leftovertags.h"

#include <algorithm>
#include <vector>

QList<TextRange> leftoverTags(const TTagArray& tags, const CodedDocument& document) {
    std::vector<QString> written;
    for (const TTagInfo& tag : tags) {
        if (tag.Name.isEmpty() || tag.isSeparator())
            continue;
        for (const QString& piece : {tag.BeginTag, tag.EndTag}) {
            if (!piece.isEmpty() &&
                std::find(written.begin(), written.end(), piece) == written.end())
                written.push_back(piece);
        }
    }
    QList<TextRange> found;
    if (written.empty())
        return found;
    // The longest first, so that "<AB>" is not read as "<A" followed by text.
    std::sort(written.begin(), written.end(),
              [](const QString& a, const QString& b) { return a.size() > b.size(); });
    std::vector<bool> starts(0x10000, false);
    for (const QString& piece : written)
        starts[piece.front().unicode()] = true;
    const bool oneStart = std::all_of(written.begin(), written.end(), [&written](const QString& p) {
        return p.front() == written.front().front();
    });
    const QString& text = document.text;
    const QChar* units = text.constData();
    qsizetype nextTag = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        while (nextTag < document.tags.size() && document.tags[nextTag].to <= i)
            ++nextTag;
        const qsizetype tagFrom =
            nextTag < document.tags.size() ? document.tags[nextTag].from : text.size();
        if (i >= tagFrom) {
            i = document.tags[nextTag].to;
            continue;
        }
        if (!starts[units[i].unicode()]) {
            // Where every tag starts with one character (as "<" mostly), the search for it
            // skips the text between in wide steps.
            const qsizetype next =
                oneStart ? QStringView(text).first(tagFrom).indexOf(written.front().front(), i)
                         : i + 1;
            i = next < 0 ? tagFrom : next;
            continue;
        }
        const QStringView rest = QStringView(text).sliced(i, tagFrom - i);
        const auto piece = std::find_if(written.begin(), written.end(),
                                        [&rest](const QString& p) { return rest.startsWith(p); });
        if (piece == written.end()) {
            ++i;
            continue;
        }
        found.append({i, i + piece->size()});
        i += piece->size();
    }
    return found;
}
