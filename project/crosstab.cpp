/*
 * Counts how often codes occur in documents grouped by a variable's value, and lays the counts out
 * as CSV rows. The columns are built first, from distinct values, number ranges or years; crosstab
 * then asks columnOf where each document belongs and fills the cells, and crosstabCsvRows writes
 * them out. Cells and labels are linked by position only, so the same CrosstabColumns has to be
 * used throughout. Where there is a column for empty values in ranges or years, it is column 0.
 */
#include "project/crosstab.h"

#include "codelist/codetree.h"

#include <QSet>

#include <algorithm>
#include <numeric>

using namespace Qt::StringLiterals;

namespace {

// Separators and entries without a name get no row, and segments pointing to them are not counted.
bool isCode(const TTagInfo& tag) {
    return !tag.Name.isEmpty() && !tag.isSeparator();
}

// Fifteen significant digits hide binary rounding: 0.1 + 0.2 is written "0.3".
QString numberText(double value) {
    return QString::number(value, 'g', 15);
}

} // namespace

QString noValueLabel() {
    return u"(no value)"_s;
}

CrosstabColumns valueColumns(VariableType type, const QStringList& values) {
    CrosstabColumns columns;
    columns.type = type;
    // Indexes are sorted in place of the values, which stay untouched.
    QList<qsizetype> order(values.size());
    std::iota(order.begin(), order.end(), 0);
    // Stable, so that of values that compare the same the first in document order heads.
    std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        return compareValues(type, values[a], values[b]) < 0;
    });
    for (qsizetype i : order) {
        const QString& value = values[i];
        // Equal values are neighbours after the sort, so a look at the last column is enough. The
        // numbers "3", "1" and "3.0" give the columns "1" and "3".
        if (!columns.values.isEmpty() && compareValues(type, columns.values.last(), value) == 0)
            continue;
        columns.values.append(value);
        columns.labels.append(value.isEmpty() ? noValueLabel() : value);
    }
    return columns;
}

// `cuts` must ascend, since columnOf searches them by halving. n cuts make n + 1 ranges: 10 and 20
// give "< 10", "10 – < 20" and ">= 20".
CrosstabColumns rangeColumns(const QList<double>& cuts, const QStringList& values) {
    CrosstabColumns columns;
    columns.type = VariableType::Number;
    columns.ranges = true;
    columns.cuts = cuts;
    columns.noValueColumn =
        std::any_of(values.begin(), values.end(), [](const QString& v) { return v.isEmpty(); });
    if (columns.noValueColumn)
        columns.labels.append(noValueLabel());
    // Without cuts a single range takes every number, and columnOf finds it with no special case.
    if (cuts.isEmpty()) {
        columns.labels.append(u"(all numbers)"_s);
        return columns;
    }
    columns.labels.append(u"< "_s + numberText(cuts.first()));
    for (qsizetype i = 1; i < cuts.size(); ++i)
        columns.labels.append(numberText(cuts[i - 1]) + u" \u2013 < "_s + numberText(cuts[i]));
    columns.labels.append(u">= "_s + numberText(cuts.last()));
    return columns;
}

// Cuts are interpolated between the two nearest sorted numbers. For 1, 2, 3, 4 the first quartile
// lies at position 0.25 * 3 = 0.75, giving 1 + 0.75 * 1 = 1.75; the others are 2.5 and 3.25.
QList<double> quartileCuts(const QStringList& values) {
    QList<double> numbers;
    for (const QString& value : values) {
        if (const std::optional<double> number = parseNumber(value))
            numbers.append(*number);
    }
    std::sort(numbers.begin(), numbers.end());
    QList<double> cuts;
    if (numbers.isEmpty())
        return cuts;
    for (const double p : {0.25, 0.5, 0.75}) {
        const double at = p * double(numbers.size() - 1);
        const qsizetype low = qsizetype(at);
        // Keeps the upper neighbour inside the list when there is only one number.
        const qsizetype high = std::min(low + 1, numbers.size() - 1);
        const double cut = numbers[low] + (at - double(low)) * (numbers[high] - numbers[low]);
        // Ties can make quartiles coincide; a repeated one is dropped so that the cuts strictly
        // ascend. 5, 5, 5, 9 gives 5, 5 and 6, of which 5 and 6 remain.
        if (cuts.isEmpty() || cut > cuts.last())
            cuts.append(cut);
    }
    return cuts;
}

// Values that are neither empty nor a date add no column.
CrosstabColumns yearColumns(const QStringList& values) {
    CrosstabColumns columns;
    columns.type = VariableType::Number;
    columns.years = true;
    QList<int> years;
    for (const QString& value : values) {
        if (value.isEmpty())
            columns.noValueColumn = true;
        else if (const std::optional<QDate> date = parseDate(value))
            years.append(date->year());
    }
    std::sort(years.begin(), years.end());
    // std::unique removes only neighbouring duplicates, so it relies on the sort before it.
    years.erase(std::unique(years.begin(), years.end()), years.end());
    if (columns.noValueColumn) {
        // The empty entry keeps `values` in step with `labels`, so that a year's position in
        // `values` is its column number.
        columns.values.append(QString());
        columns.labels.append(noValueLabel());
    }
    for (const int year : years) {
        columns.values.append(QString::number(year));
        columns.labels.append(QString::number(year));
    }
    return columns;
}

// Gives -1 for a value that fits no column, and crosstab then passes the document over. Years are
// dealt with first because their `values` hold bare years, while `value` is a whole date.
qsizetype columnOf(const CrosstabColumns& columns, const QString& value) {
    if (columns.years) {
        if (value.isEmpty())
            return columns.noValueColumn ? 0 : -1;
        const std::optional<QDate> date = parseDate(value);
        return date ? columns.values.indexOf(QString::number(date->year())) : -1;
    }
    if (!columns.ranges) {
        for (qsizetype i = 0; i < columns.values.size(); ++i) {
            // Compared by type and not as text, so the number "3.0" finds the column headed "3".
            if (compareValues(columns.type, columns.values[i], value) == 0)
                return i;
        }
        return -1;
    }
    if (value.isEmpty())
        return columns.noValueColumn ? 0 : -1;
    const std::optional<double> number = parseNumber(value);
    if (!number)
        return -1;
    // The ranges above the cuts the number reaches: a number equal to a cut is above it.
    const auto above = std::upper_bound(columns.cuts.begin(), columns.cuts.end(), *number);
    // With cuts 10 and 20 and a column for empty values, 9 gives 1 + 0 = 1, 10 gives 1 + 1 = 2 and
    // 20 gives 1 + 2 = 3.
    return (columns.noValueColumn ? 1 : 0) + (above - columns.cuts.begin());
}

// A column without documents has a share of 0, which avoids a division by zero.
double crosstabShare(qint64 documents, qint64 inColumn) {
    return inColumn > 0 ? double(documents) / double(inColumn) : 0.0;
}

// `values` runs parallel to `documents`. The rows are laid out first, then one pass over the
// segments fills them.
Crosstab crosstab(const TTagArray& tags, const QList<CodedDocument>& documents,
                  const QStringList& values, const CrosstabColumns& columns) {
    const qsizetype width = columns.labels.size();
    Crosstab table;
    table.columnDocuments.fill(0, width);
    table.columnTotals.fill({}, width);

    const QList<CodeTreeEntry> order = codeTreeOrder(tags);
    QList<CodeTreeEntry> codes;
    for (const CodeTreeEntry& entry : order) {
        if (isCode(tags[entry.entry]))
            codes.append(entry);
    }
    // Each code's own row, and the rows of the parents' totals it counts for.
    QList<qsizetype> ownRow(tags.size(), -1);
    // For codes A, B under A, and C under B, the rows are A, A with sub-codes, B, B with
    // sub-codes, C; a segment of C counts in rows 1, 3 and 4.
    QList<QList<qsizetype>> countsFor(tags.size());
    for (qsizetype c = 0; c < codes.size(); ++c) {
        CrosstabRow row{codes[c].entry, codes[c].depth, false, QList<CrosstabCell>(width), {}};
        ownRow[codes[c].entry] = table.rows.size();
        table.rows.append(row);
        countsFor[codes[c].entry].append(table.rows.size() - 1);
        // In tree order a code's sub-codes are the codes right after it that stand deeper.
        qsizetype end = c + 1;
        while (end < codes.size() && codes[end].depth > codes[c].depth)
            ++end;
        if (end > c + 1) {
            // The cells are still zero, so the same row can be appended again as the total.
            row.withSubCodes = true;
            table.rows.append(row);
            // Starts at the code itself, so its total includes its own segments.
            for (qsizetype k = c; k < end; ++k)
                countsFor[codes[k].entry].append(table.rows.size() - 1);
        }
    }

    for (qsizetype d = 0; d < documents.size(); ++d) {
        // A document beyond the end of `values` is treated as having an empty value.
        const qsizetype column = columnOf(columns, d < values.size() ? values[d] : QString());
        if (column < 0)
            continue;
        // Counted before its segments are looked at, so a document without any code still belongs
        // to the base of the shares.
        ++table.columnDocuments[column];
        ++table.documents;
        // Makes a document count once per row however many segments it has there: two of B and one
        // of C add 3 segments but 1 document to the total of their parent A.
        QSet<qsizetype> rowsSeen;
        bool any = false;
        for (const CodedSegment& segment : documents[d].segments) {
            // The range check has to come before the code is used as an index into ownRow.
            if (!segment.counted || segment.code < 0 || segment.code >= tags.size())
                continue;
            if (ownRow[segment.code] < 0)
                continue;
            any = true;
            // Column totals are counted directly per segment; adding up the rows would count a
            // sub-code's segments again in each parent's total.
            ++table.columnTotals[column].segments;
            ++table.total.segments;
            for (qsizetype r : countsFor[segment.code]) {
                ++table.rows[r].cells[column].segments;
                ++table.rows[r].total.segments;
                if (!rowsSeen.contains(r)) {
                    rowsSeen.insert(r);
                    ++table.rows[r].cells[column].documents;
                    ++table.rows[r].total.documents;
                }
            }
        }
        if (any) {
            ++table.columnTotals[column].documents;
            ++table.total.documents;
        }
    }
    return table;
}

// Writes one line per pair of row and column, then the totals of all codes per column. Three rows
// and two columns give 6 + 2 lines below the heading.
QList<QStringList> crosstabCsvRows(const TTagArray& tags, const Crosstab& table,
                                   const CrosstabColumns& columns) {
    QList<QStringList> rows;
    rows.append({u"code"_s, u"value"_s, u"segments"_s, u"documents"_s, u"documents_with_value"_s,
                 u"share"_s});
    const auto add = [&](const QString& code, qsizetype column, const CrosstabCell& cell) {
        const qint64 inColumn = table.columnDocuments.value(column);
        // The share is of documents, not segments: 1 of 3 documents in the column is written
        // "0.3333".
        rows.append({code, columns.labels.value(column), QString::number(cell.segments),
                     QString::number(cell.documents), QString::number(inColumn),
                     QString::number(crosstabShare(cell.documents, inColumn), 'f', 4)});
    };
    for (const CrosstabRow& row : table.rows) {
        const QString& name = tags[row.entry].Name;
        const QString code = row.withSubCodes ? name + u" (with sub-codes)"_s : name;
        for (qsizetype c = 0; c < row.cells.size(); ++c)
            add(code, c, row.cells[c]);
    }
    for (qsizetype c = 0; c < table.columnTotals.size(); ++c)
        add(u"(all codes)"_s, c, table.columnTotals[c]);
    return rows;
}
