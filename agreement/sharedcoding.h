#pragma once

#include "codelist/taginfo.h"
#include "segments/codeddocument.h"
#include "text/workrunner.h"

#include <QList>
#include <QString>
#include <QStringList>

// What one coder coded in the shared text.
struct CoderCoding {
    // By code index of the table: the characters coded with the code, as sorted stretches of
    // the shared text that neither overlap nor touch (nested and repeated segments of one code
    // count once).
    QList<QList<CodePointRange>> coded;
    // By code index: the counted segments of the code, by start.
    QList<QList<CodePointRange>> segments;
};

// Several coders' copies of one document lined up on the text they share: the text without
// the segments' tags and without tags that open or close no segment.
struct SharedCoding {
    qint64 characters = 0; // code points of the shared text
    QList<qint32> codes;   // the named codes of the table, in list order
    QList<CoderCoding> coders;
    // Per copy, the tags left out of its text that open or close no segment: the line of the
    // first and how many there are (0: none).
    QList<qsizetype> leftoverLines;
    QList<qsizetype> leftoverCounts;
};

// Lines the `copies`, each coded with `tags` (see codeDocument), up on their shared text. Only
// the segments the statistics count take part, and a copy's tags that open or close no
// segment are left out of its text (see leftoverTags). One line break (CR LF, LF or CR) that
// ends some copies' texts and not the others' is no difference: it is left out of the shared
// text, and segments end before it. Throws AppError when two copies' texts differ, naming the first
// place where they do in both, by line and column of the files (from 1, in code points) with some
// text of each from there. The copies are worked on side by side on the runner's threads.
SharedCoding lineUpCopies(const TTagArray& tags, const QList<CodedDocument>& copies,
                          WorkRunner& runner = serialRunner());

// The shared text of `copy`, one of the copies lineUpCopies lined up with `tags`.
QString sharedText(const TTagArray& tags, const CodedDocument& copy);

// The stretches of `sorted` (by start) joined where they overlap or touch, the empty ones
// left out.
QList<CodePointRange> joinStretches(QList<CodePointRange> sorted);
