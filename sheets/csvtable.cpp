#include "sheets/csvtable.h"

#include "text/codepage.h"
#include "text/textdecode.h"

#include <array>
#include <optional>
#include <tuple>

using namespace Qt::StringLiterals;

namespace {

constexpr std::array<QChar, 3> kDelimiters{u',', u';', u'\t'};
// Enough lines to see a header and a few rows; a large file is not read twice whole.
constexpr int kSampleLines = 20;

// How `delimiter` reads the first lines: how often it stands outside quotes on each, and
// how many quotes it leaves standing inside cells or never closed, as a wrong delimiter does
// with cells quoted for the right one. A quote opens a quoted cell only at the cell's start,
// as readCsvTable has it.
struct DelimiterSample {
    QList<int> lines;
    int strayQuotes = 0;
};

DelimiterSample sampleDelimiter(QStringView text, QChar delimiter) {
    DelimiterSample sample;
    int count = 0;
    bool quoted = false;
    bool cellStart = true;
    bool afterClose = false; // just past a quoted cell's closing quote
    for (qsizetype i = 0; i < text.size() && sample.lines.size() < kSampleLines; ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == u'"') {
                if (i + 1 < text.size() && text[i + 1] == u'"') {
                    ++i;
                } else {
                    quoted = false;
                    afterClose = true;
                }
            }
        } else if (c == u'\n' || c == u'\r') {
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
            sample.lines.append(count);
            count = 0;
            cellStart = true;
            afterClose = false;
        } else if (c == delimiter) {
            ++count;
            cellStart = true;
            afterClose = false;
        } else {
            if (c == u'"' && cellStart)
                quoted = true;
            else if (c == u'"' || afterClose)
                ++sample.strayQuotes;
            cellStart = false;
            afterClose = false;
        }
    }
    if (quoted)
        ++sample.strayQuotes;
    if (sample.lines.size() < kSampleLines && count > 0)
        sample.lines.append(count);
    return sample;
}

} // namespace

QChar csvDelimiter(QStringView text) {
    // Quotes that a delimiter leaves out of place count first; then, as a semicolon file's
    // decimal commas vary from row to row and its semicolons do not, the lines that have as
    // many as the first.
    QChar best = u',';
    std::optional<std::tuple<int, int, int>> bestRank; // less is better
    for (const QChar delimiter : kDelimiters) {
        const DelimiterSample sample = sampleDelimiter(text, delimiter);
        if (sample.lines.isEmpty() || sample.lines.first() == 0)
            continue;
        const std::tuple rank{sample.strayQuotes, -int(sample.lines.count(sample.lines.first())),
                              -sample.lines.first()};
        if (!bestRank || rank < *bestRank) {
            best = delimiter;
            bestRank = rank;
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
