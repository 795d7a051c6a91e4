#include "highlight/retag.h"

#include "document/richtext.h"
#include "text/literalfinder.h"

#include <algorithm>
#include <vector>

QList<TagEdit> findTagRenames(QStringView text, const QList<TagRename>& renames) {
    std::vector<QStringView> from;
    std::vector<qsizetype> renameOf; // the rename of each tag the finder numbers
    for (qsizetype r = 0; r < renames.size(); ++r) {
        const QString& tag = renames[r].from;
        if (tag.isEmpty() || tag == renames[r].to ||
            std::find(from.begin(), from.end(), QStringView(tag)) != from.end())
            continue;
        from.push_back(tag);
        renameOf.push_back(r);
    }
    const LiteralFinder finder(from);
    QList<TagEdit> replacements;
    // The first tag to start wins, and the longer at one place; the search goes on after it.
    for (qsizetype at = finder.nextCandidate(text, 0); at < text.size();) {
        const qsizetype found = finder.longestAt(text, at);
        if (found < 0) {
            at = finder.nextCandidate(text, at + 1);
            continue;
        }
        const TagRename& rename = renames[renameOf[size_t(found)]];
        replacements.append({at, at + rename.from.size(), rename.to});
        at = finder.nextCandidate(text, at + rename.from.size());
    }
    return replacements;
}

qsizetype renameTagsInDocument(RichText& editor, const QList<TagRename>& renames) {
    const QList<TagEdit> replacements = findTagRenames(editor.text(), renames);
    if (replacements.isEmpty())
        return 0;
    const RichText::EditStep step(editor, -1, false, true);
    // From the last to the first, so the places still to come keep their positions.
    for (auto it = replacements.crbegin(); it != replacements.crend(); ++it)
        editor.replaceRange(it->from, it->to - it->from, it->text);
    return replacements.size();
}
