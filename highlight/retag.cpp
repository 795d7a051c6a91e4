#include "highlight/retag.h"

#include "document/richtext.h"

#include <algorithm>
#include <vector>

QList<TagReplacement> findTagRenames(QStringView text, const QList<TagRename>& renames) {
    struct Found {
        qsizetype start;
        qsizetype rename;
    };
    std::vector<Found> found;
    for (qsizetype r = 0; r < renames.size(); ++r) {
        const QString& from = renames[r].from;
        if (from.isEmpty() || from == renames[r].to)
            continue;
        for (qsizetype at = text.indexOf(from); at >= 0; at = text.indexOf(from, at + 1))
            found.push_back({at, r});
    }
    std::sort(found.begin(), found.end(), [&renames](const Found& a, const Found& b) {
        if (a.start != b.start)
            return a.start < b.start;
        return renames[a.rename].from.size() > renames[b.rename].from.size();
    });
    QList<TagReplacement> replacements;
    qsizetype end = 0;
    for (const Found& f : found) {
        if (f.start < end)
            continue; // inside a tag already taken
        const TagRename& rename = renames[f.rename];
        replacements.append({f.start, rename.from.size(), rename.to});
        end = f.start + rename.from.size();
    }
    return replacements;
}

qsizetype renameTagsInDocument(RichText& editor, const QList<TagRename>& renames) {
    const QList<TagReplacement> replacements = findTagRenames(editor.text(), renames);
    if (replacements.isEmpty())
        return 0;
    const RichText::EditStep step(editor, -1, false, true);
    // From the last to the first, so the places still to come keep their positions.
    for (auto it = replacements.crbegin(); it != replacements.crend(); ++it)
        editor.replaceRange(it->start, it->length, it->text);
    return replacements.size();
}
