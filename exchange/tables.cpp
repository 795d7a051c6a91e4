#include "exchange/tables.h"

#include "segments/overlaps.h"

#include <optional>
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

// The segments the statistics count, every one.
class SegmentTable final : public CorpusTable {
public:
    SegmentTable(QIODevice& out, const TTagArray& tags, TableFormat format)
        : m_rows(out, tags, format) {}

    void add(const CodedDocument& document) override {
        m_counted.resize(0);
        for (qsizetype i = 0; i < document.segments.size(); ++i) {
            if (document.segments[i].counted)
                m_counted.append(i);
        }
        m_rows.add(document, m_counted);
    }

    void finish() override { m_rows.finish(); }

private:
    KeptSegmentTable m_rows;
    QList<qsizetype> m_counted; // keeps its buffer from one document to the next
};

// The segments a retrieval keeps.
class RetrievalTable final : public CorpusTable {
public:
    RetrievalTable(QIODevice& out, const TTagArray& tags, TableFormat format,
                   const RetrievalQuery& query)
        : m_rows(out, tags, format), m_query(query) {}

    void add(const CodedDocument& document) override {
        m_rows.add(document, retrieveSegments(document, m_query));
    }

    void finish() override { m_rows.finish(); }

private:
    KeptSegmentTable m_rows;
    RetrievalQuery m_query;
};

class CodeDocumentMatrix final : public CorpusTable {
public:
    CodeDocumentMatrix(QIODevice& out, const TTagArray& tags, TableFormat format)
        : m_out(out), m_tags(tags), m_format(format), m_rows(tags) {}

    void add(const CodedDocument& document) override {
        m_names.append(document.name);
        std::vector<qint64>& column = m_columns.emplace_back(m_rows.codes.size(), 0);
        for (const CodedSegment& segment : document.segments) {
            if (segment.counted)
                ++column[size_t(m_rows.rowOf[size_t(segment.code)])];
        }
    }

    void finish() override {
        const size_t columns = m_columns.size();
        DelimitedTable table(m_format, m_out);
        table.field(u"code");
        for (const QString& name : std::as_const(m_names))
            table.field(name);
        table.field(u"total");
        table.endRow();
        std::vector<qint64> columnTotals(columns + 1, 0);
        for (size_t row = 0; row < m_rows.codes.size(); ++row) {
            table.field(m_tags[m_rows.codes[row]].Name);
            qint64 rowTotal = 0;
            for (size_t column = 0; column < columns; ++column) {
                const qint64 count = m_columns[column][row];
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

private:
    QIODevice& m_out;
    const TTagArray& m_tags;
    TableFormat m_format;
    CodeRows m_rows;
    QStringList m_names;
    std::vector<std::vector<qint64>> m_columns; // one count per row
};

class CooccurrenceTable final : public CorpusTable {
public:
    CooccurrenceTable(QIODevice& out, const TTagArray& tags, TableFormat format)
        : m_out(out), m_tags(tags), m_format(format), m_rows(tags),
          m_cells(m_rows.codes.size() * m_rows.codes.size(), 0) {}

    void add(const CodedDocument& document) override {
        const size_t n = m_rows.codes.size();
        forEachOverlap(
            document, [](const CodedSegment&) { return true; },
            [&](qsizetype a, qsizetype b) {
                const size_t row = size_t(m_rows.rowOf[size_t(document.segments[a].code)]);
                const size_t column = size_t(m_rows.rowOf[size_t(document.segments[b].code)]);
                ++m_cells[row * n + column];
                if (column != row)
                    ++m_cells[column * n + row];
            });
    }

    void finish() override {
        const size_t n = m_rows.codes.size();
        DelimitedTable table(m_format, m_out);
        table.field(u"code");
        for (const qsizetype code : m_rows.codes)
            table.field(m_tags[code].Name);
        table.endRow();
        for (size_t row = 0; row < n; ++row) {
            table.field(m_tags[m_rows.codes[row]].Name);
            for (size_t column = 0; column < n; ++column)
                table.field(m_cells[row * n + column]);
            table.endRow();
        }
        table.finish();
    }

private:
    QIODevice& m_out;
    const TTagArray& m_tags;
    TableFormat m_format;
    CodeRows m_rows;
    std::vector<qint64> m_cells;
};

void writeWhole(CorpusTable& table, const QList<CodedDocument>& documents) {
    for (const CodedDocument& document : documents)
        table.add(document);
    table.finish();
}

} // namespace

KeptSegmentTable::KeptSegmentTable(QIODevice& out, const TTagArray& tags, TableFormat format)
    : m_out(out), m_tags(tags), m_format(format) {}

void KeptSegmentTable::add(const CodedDocument& document, const QList<qsizetype>& kept) {
    DelimitedTable& table = started();
    for (const qsizetype index : kept) {
        const CodedSegment& segment = document.segments[index];
        const TTagInfo& tag = m_tags[segment.code];
        table.field(document.name);
        table.field(tag.Name);
        table.field(tag.Abbr);
        table.field(segment.points.start);
        table.field(segment.points.end);
        table.field(segment.line);
        table.field(segment.depth);
        m_text.resize(0); // keeps its buffer
        appendPlainTextBetween(document, segment.text.from, segment.text.to, m_text);
        table.field(m_text);
        table.endRow();
    }
}

void KeptSegmentTable::finish() {
    started().finish();
}

DelimitedTable& KeptSegmentTable::started() {
    if (!m_table) {
        m_table.emplace(m_format, m_out);
        for (const QString& title : {u"document"_s, u"code"_s, u"abbreviation"_s, u"start"_s,
                                     u"end"_s, u"line"_s, u"depth"_s, u"text"_s})
            m_table->field(title);
        m_table->endRow();
    }
    return *m_table;
}

std::unique_ptr<CorpusTable> segmentTable(QIODevice& out, const TTagArray& tags,
                                          TableFormat format) {
    return std::make_unique<SegmentTable>(out, tags, format);
}

std::unique_ptr<CorpusTable> segmentTable(QIODevice& out, const TTagArray& tags, TableFormat format,
                                          const RetrievalQuery& query) {
    return std::make_unique<RetrievalTable>(out, tags, format, query);
}

std::unique_ptr<CorpusTable> codeDocumentMatrix(QIODevice& out, const TTagArray& tags,
                                                TableFormat format) {
    return std::make_unique<CodeDocumentMatrix>(out, tags, format);
}

std::unique_ptr<CorpusTable> cooccurrenceTable(QIODevice& out, const TTagArray& tags,
                                               TableFormat format) {
    return std::make_unique<CooccurrenceTable>(out, tags, format);
}

void writeSegmentTable(QIODevice& out, const TTagArray& tags, const QList<CodedDocument>& documents,
                       TableFormat format) {
    writeWhole(*segmentTable(out, tags, format), documents);
}

void writeCodeDocumentMatrix(QIODevice& out, const TTagArray& tags,
                             const QList<CodedDocument>& documents, TableFormat format) {
    writeWhole(*codeDocumentMatrix(out, tags, format), documents);
}

void writeCooccurrenceTable(QIODevice& out, const TTagArray& tags,
                            const QList<CodedDocument>& documents, TableFormat format) {
    writeWhole(*cooccurrenceTable(out, tags, format), documents);
}
