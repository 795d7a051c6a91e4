#pragma once

#include <QByteArray>
#include <QStringView>

class QIODevice;

// How a table is written: CSV as RFC 4180 has it, or tab-separated values.
enum class TableFormat { Csv, Tsv };

// Writes a table to a device as UTF-8 with a signature, CR LF after every row. CSV quotes a
// field that holds a comma, a quote or a line break and doubles its quotes; TSV writes a
// backslash, tab, CR and LF inside a field as \\, \t, \r and \n.
class DelimitedTable {
public:
    // Starts the table on `out` (which must stay open while the table is written).
    DelimitedTable(TableFormat format, QIODevice& out);

    // Adds a field of text, quoted or escaped as the format needs, to the current row.
    void field(QStringView text);
    // Adds a field holding `number` in decimal digits.
    void field(qint64 number);
    // Ends the current row with CR LF.
    void endRow();

    // Writes what is still buffered. Throws AppError when the device refuses the bytes, here
    // or while the rows are written.
    void finish();

private:
    void separate();
    void flushIfFull();

    TableFormat m_format;
    QIODevice& m_out;
    QByteArray m_buffer;
    bool m_rowStarted = false;
};
