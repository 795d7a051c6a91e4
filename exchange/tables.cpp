#include "exchange/tables.h"

#include <algorithm>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// The row of every code in the tables (-1 for separators and unnamed entries) and the codes
// that have one, in list order.
struct CodeRows {
    explicit CodeRows(const TTagArray& tags) : rowOf(tags.size(), -1) {
        for (qsizetype i = 0; i < tags.size(); ++i) {
            if (!tags[i].Name.isEmpty() && !tags[i].isSeparator()) {
                rowOf[size_t(i)] = qsizetype(codes.size());
                codes.push_back(i);
            }
        }
    }
    std::vector<qsizetype> rowOf;
    std::vector<qsizetype> codes;
};

} // namespace

void writeSegmentTable(QIODevice& out, const TTagArray& tags, const QList<CodedDocument>& documents,
                       TableFormat format) {
    DelimitedTable table(format, out);
    for (const QString& title : {u"document"_s, u"code"_s, u"abbreviation"_s, u"start"_s, u"end"_s,
                                 u"line"_s, u"depth"_s, u"text"_s})
        table.field(title);
    table.endRow();
    for (const CodedDocument& document : documents) {
        for (const CodedSegment& segment : document.segments) {
            if (!segment.counted)
                continue;
            const TTagInfo& tag = tags[segment.code];
            table.field(document.name);
            table.field(tag.Name);
            table.field(tag.Abbr);
            table.field(segment.start);
            table.field(segment.end);
            table.field(segment.line);
            table.field(segment.depth);
            table.field(segmentText(document, segment));
            table.endRow();
        }
    }
    table.finish();
}

void writeCodeDocumentMatrix(QIODevice& out, const TTagArray& tags,
                             const QList<CodedDocument>& documents, TableFormat format) {
    const CodeRows rows(tags);
    const size_t columns = size_t(documents.size());
    std::vector<qint64> cells(rows.codes.size() * columns, 0);
    for (size_t column = 0; column < columns; ++column) {
        for (const CodedSegment& segment : documents[qsizetype(column)].segments) {
            if (segment.counted)
                ++cells[size_t(rows.rowOf[size_t(segment.code)]) * columns + column];
        }
    }
    DelimitedTable table(format, out);
    table.field(u"code");
    for (const CodedDocument& document : documents)
        table.field(document.name);
    table.field(u"total");
    table.endRow();
    std::vector<qint64> columnTotals(columns + 1, 0);
    for (size_t row = 0; row < rows.codes.size(); ++row) {
        table.field(tags[rows.codes[row]].Name);
        qint64 rowTotal = 0;
        for (size_t column = 0; column < columns; ++column) {
            const qint64 count = cells[row * columns + column];
            table.field(count);
            rowTotal += count;
            columnTotals[column] += count;
        }
        table.field(rowTotal);
        columnTotals[columns] += rowTotal;
        table.endRow();
    }
    table.field(u"total");
    for (const qint64 total : columnTotals)
        table.field(total);
    table.endRow();
    table.finish();
}

void writeCooccurrenceTable(QIODevice& out, const TTagArray& tags,
                            const QList<CodedDocument>& documents, TableFormat format) {
    const CodeRows rows(tags);
    const size_t n = rows.codes.size();
    std::vector<qint64> cells(n * n, 0);
    struct Open {
        qint64 end;
        size_t row;
    };
    for (const CodedDocument& document : documents) {
        std::vector<const CodedSegment*> segments;
        for (const CodedSegment& segment : document.segments) {
            if (segment.counted)
                segments.push_back(&segment);
        }
        std::stable_sort(
            segments.begin(), segments.end(),
            [](const CodedSegment* a, const CodedSegment* b) { return a->start < b->start; });
        // Every segment meets those still open where it starts; counted segments hold text,
        // so sharing a code point is what overlapping means.
        std::vector<Open> open;
        for (const CodedSegment* segment : segments) {
            std::erase_if(open, [segment](const Open& o) { return o.end <= segment->start; });
            const size_t row = size_t(rows.rowOf[size_t(segment->code)]);
            for (const Open& other : open) {
                ++cells[row * n + other.row];
                if (other.row != row)
                    ++cells[other.row * n + row];
            }
            open.push_back({segment->end, row});
        }
    }
    DelimitedTable table(format, out);
    table.field(u"code");
    for (const qsizetype code : rows.codes)
        table.field(tags[code].Name);
    table.endRow();
    for (size_t row = 0; row < n; ++row) {
        table.field(tags[rows.codes[row]].Name);
        for (size_t column = 0; column < n; ++column)
            table.field(cells[row * n + column]);
        table.endRow();
    }
    table.finish();
}
