#pragma once

#include "codelist/taginfo.h"
#include "stats/statistics.h"

#include <QList>
#include <QString>

class QIODevice;

// One code of the code tree report, in tree order (see codeTreeOrder).
struct CodeTreeRow {
    qsizetype entry = 0; // its index in the code table
    int depth = 0;       // how many parents it has
    const TStatInfo* stats = nullptr;
    // For a code with sub-codes: its segments and those of all codes below it, added up (a
    // segment coded with two of them counts for each); -1 for a code without sub-codes.
    qint64 withSubCodes = -1;
};

// The named codes of `tags` in tree order with their counts from `stats`, the statistics of
// the same table (see ComputeStatistics). Separators and nameless entries are left out.
QList<CodeTreeRow> codeTreeRows(const TTagArray& tags, const TStatArray& stats);

// The code tree report as one HTML page, UTF-8 with its style inline: a row per code in tree
// order, indented under its parent, with its tag in its colour, its segments and different
// texts, for a parent a column of its segments with its sub-codes' (never mixed with its
// own), and its texts. `title` heads the page, and `counted`, when given, says under it what
// was counted (the document's name). Throws AppError when the device refuses it.
void writeCodeTreeReport(QIODevice& out, const TTagArray& tags, const TStatArray& stats,
                         const QString& title, const QString& counted = {});
