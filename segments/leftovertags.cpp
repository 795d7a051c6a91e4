/*
 * Walks the document once from start to end, jumping over the tags that belong to segments and
 * searching only the gaps between them for tags.
 */
#include "segments/leftovertags.h"

#include "text/literalfinder.h"

#include <vector>

QList<TextRange> leftoverTags(const TTagArray& tags, const CodedDocument& document) {
    std::vector<QStringView> written;
    for (const TTagInfo& tag : tags) {
        if (tag.Name.isEmpty() || tag.isSeparator())
            continue;
        written.push_back(tag.BeginTag);
        written.push_back(tag.EndTag);
    }
    // At one place the longest, so that "<AB>" is not read as "<A" followed by text.
    const LiteralFinder finder(written);
    QList<TextRange> found;
    if (finder.isEmpty())
        return found;
    const QStringView text(document.text);
    qsizetype nextTag = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        // The position never moves back and the tags are sorted, so neither does this index.
        while (nextTag < document.tags.size() && document.tags[nextTag].to <= i)
            ++nextTag;
        const qsizetype tagFrom =
            nextTag < document.tags.size() ? document.tags[nextTag].from : text.size();
        if (i >= tagFrom) {
            i = document.tags[nextTag].to;
            continue;
        }
        // A stray tag lies between the segments' tags, wholly.
        const QStringView between = text.first(tagFrom);
        i = finder.nextCandidate(between, i);
        // Nothing is left in this gap; the next round skips the tag or ends the loop.
        if (i >= tagFrom)
            continue;
        const qsizetype piece = finder.longestAt(between, i);
        if (piece < 0) {
            ++i;
            continue;
        }
        found.append({i, i + finder.length(piece)});
        i += finder.length(piece);
    }
    return found;
}
