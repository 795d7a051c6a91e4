#pragma once

#include "segments/segmentedits.h"

#include <QList>
#include <QString>
#include <QStringView>

class RichText;

// A code's tag as the document holds it, and what it is to become.
struct TagRename {
    QString from;
    QString to;
};

// Every place in `text` holding one of the old tags, in text order, as the edit that gives it
// its new tag. All renames are found at once, so a tag renamed to another's old tag is not
// renamed twice; where old tags overlap, the one that starts first wins, and the longer at
// one place; of two renames of one old tag the first. Renames with an empty `from`, or with
// `from` equal to `to`, are left out.
QList<TagEdit> findTagRenames(QStringView text, const QList<TagRename>& renames);

// Replaces the old tags in the editor as findTagRenames finds them, as one undo step whose
// text is to be recoloured by highlighting. Returns the number of places replaced.
qsizetype renameTagsInDocument(RichText& editor, const QList<TagRename>& renames);
