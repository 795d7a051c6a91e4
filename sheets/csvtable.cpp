#include "sheets/csvtable.h"

#include "text/codepage.h"
#include "text/textdecode.h"

#include <array>

using namespace Qt::StringLiterals;

namespace {

constexpr std::array<QChar, 3> kDelimiters{u',', u';', u'\t'};
// Enough lines to see a header and a few rows; a large file is not read twice whole.
constexpr int kSampleLines = 20;

// How often `delimiter` stands outside quotes on each of the first lines, a quote opening
// a quoted cell only at the cell's start as readCsvTable has it.
QList<int> delimiterCounts(QStringView text, QChar delimiter) {
    QList<int> lines;
    int count = 0;
    bool quoted = false;
    bool cellStart = true;
    for (qsizetype i = 0; i < text.size() && lines.size() < kSampleLines; ++i) {
        const QChar c = text[i];
        if (quoted) {
            quoted = c != u'"';
        } else if (c == u'\n' || c == u'\r') {
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
            lines.append(count);
            count = 0;
            cellStart = true;
        } else if (c == delimiter) {
            ++count;
            cellStart = true;
        } else {
            quoted = c == u'"' && cellStart;
            cellStart = false;
        }
    }
    if (lines.size() < kSampleLines && count > 0)
        lines.append(count);
    return lines;
}

} // namespace

QChar csvDelimiter(QStringView text) {
    // A semicolon file's decimal commas vary from row to row; its semicolons do not.
    QChar best = u',';
    int bestSteady = 0;
    int bestFirst = 0;
    for (const QChar delimiter : kDelimiters) {
        const QList<int> lines = delimiterCounts(text, delimiter);
        if (lines.isEmpty() || lines.first() == 0)
            continue;
        const int steady = int(lines.count(lines.first()));
        if (steady > bestSteady || (steady == bestSteady && lines.first() > bestFirst)) {
            best = delimiter;
            bestSteady = steady;
            bestFirst = lines.first();
        }
    }
    return best;
}

SheetTable readCsvTable(const QByteArray& bytes, const ErrorPlace& place) {
    const QString text = decodeText(bytes, NarrowCodePage::system());
    const QChar delimiter = csvDelimiter(text);
    SheetTable rows;
    QStringList row;
    QString cell;
    qint64 line = 1;
    qint64 quoteLine = 0;     // where the open quote stands, 0 outside quotes
    bool cellStarted = false; // a quote opens a cell only at its start
    const auto endCell = [&] {
        row.append(cell);
        cell.clear();
        cellStarted = false;
    };
    const auto endRow = [&] {
        endCell();
        rows.append(row);
        row.clear();
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        const bool lineBreak = c == u'\n' || c == u'\r';
        if (lineBreak && c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        if (quoteLine > 0) {
            if (c == u'"') {
                if (i + 1 < text.size() && text[i + 1] == u'"') {
                    cell += u'"';
                    ++i;
                } else {
                    quoteLine = 0;
                }
            } else if (lineBreak) {
                cell += u'\n';
                ++line;
            } else {
                cell += c;
            }
        } else if (c == delimiter) {
            endCell();
        } else if (lineBreak) {
            endRow();
            ++line;
        } else if (c == u'"' && !cellStarted) {
            quoteLine = line;
            cellStarted = true;
        } else {
            cell += c;
            cellStarted = true;
        }
    }
    if (quoteLine > 0) {
        ErrorPlace at = place;
        at.line = quoteLine;
        throw AppError(at, u"a quoted cell is never closed"_s);
    }
    // A last line without its line break still ends a row; a final line break adds none.
    if (!row.isEmpty() || !cell.isEmpty() || cellStarted)
        endRow();
    return rows;
}
