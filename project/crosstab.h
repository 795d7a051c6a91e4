#pragma once

#include "codelist/taginfo.h"
#include "project/attributes.h"
#include "segments/codeddocument.h"

#include <QList>
#include <QString>
#include <QStringList>

// The columns of a crosstab over one variable: either one per distinct value, or one per
// range of a number variable between cut points.
struct CrosstabColumns {
    VariableType type = VariableType::Text;
    QStringList labels; // what each column is headed with
    // Columns by value: the value each column stands for (empty for "(no value)").
    QStringList values;
    // Columns by range: the cut points, ascending; `labels` starts with "(no value)" when
    // `noValueColumn` is set, then one label per range.
    QList<double> cuts;
    bool ranges = false;
    bool noValueColumn = false;
    // Columns by a date's year: `values` holds the years, a date falls in its year's column.
    bool years = false;
};

// The label of the column of documents without a value.
QString noValueLabel();

// One column per distinct value of `values` (the documents' values of a variable of `type`),
// in compareValues order, values that compare the same in one column headed with the first
// of them in document order; an empty value makes the column "(no value)", which comes first.
CrosstabColumns valueColumns(VariableType type, const QStringList& values);

// One column per range between the ascending, distinct `cuts` (A, B, ... gives "< A",
// "A – < B", ..., ">= last"; a value equal to a cut belongs to the range above it), after a
// "(no value)" column when one of `values` is empty. No cuts give one range of every number.
CrosstabColumns rangeColumns(const QList<double>& cuts, const QStringList& values);

// The cut points that split the numbers of `values` into quartiles: the 25th, 50th and 75th
// percentiles (interpolated between neighbours as R's default does), each once; none when no
// value is a number.
QList<double> quartileCuts(const QStringList& values);

// One column per year of the dates of `values`, in order, after a "(no value)" column when
// one of them is empty; a value that is no date stands in no column.
CrosstabColumns yearColumns(const QStringList& values);

// The column a document with `value` stands in, or -1 for none (a value no column holds, or,
// for ranges, one that is no number).
qsizetype columnOf(const CrosstabColumns& columns, const QString& value);

// One cell: the counted segments, and the documents with at least one of them.
struct CrosstabCell {
    qint64 segments = 0;
    qint64 documents = 0;
    bool operator==(const CrosstabCell&) const = default;
};

// One row: a code, or for a code with sub-codes also its total (its segments and those of
// every code below it, each segment once per code it counts for; a document once).
struct CrosstabRow {
    qsizetype entry = 0; // its index in the code table
    int depth = 0;
    bool withSubCodes = false; // the row is a parent's total, right after the parent's own row
    QList<CrosstabCell> cells; // one per column
    CrosstabCell total;        // over every column
};

struct Crosstab {
    QList<CrosstabRow> rows;          // named codes in tree order
    QList<qint64> columnDocuments;    // the documents in each column
    qint64 documents = 0;             // the documents in some column
    QList<CrosstabCell> columnTotals; // every code's segments in a column, each once
    CrosstabCell total;               // the same over every column
};

// The share of a cell's documents among `inColumn` documents; 0 for an empty column.
double crosstabShare(qint64 documents, qint64 inColumn);

// The crosstab of the named codes of `tags` (separators and nameless entries left out) over
// `documents` coded with `tags`, the document at i having `values[i]`, by `columns`. Only
// segments the statistics count are counted; documents in no column are left out.
Crosstab crosstab(const TTagArray& tags, const QList<CodedDocument>& documents,
                  const QStringList& values, const CrosstabColumns& columns);

// The crosstab in long form: a header `code,value,segments,documents,documents_with_value,
// share`, then a row per code (a parent's total named "NAME (with sub-codes)") and column,
// and last the rows of "(all codes)"; the share with four decimals. Quoting is the writer's.
QList<QStringList> crosstabCsvRows(const TTagArray& tags, const Crosstab& table,
                                   const CrosstabColumns& columns);
