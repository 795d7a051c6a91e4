#include "sheets/csvtable.h"

#include "text/codepage.h"
#include "text/textdecode.h"

#include <array>

using namespace Qt::StringLiterals;

namespace {

constexpr std::array<QChar, 3> kDelimiters{u',', u';', u'\t'};
// Enough lines to see a header and a few rows; a large file is not read twice whole.
constexpr int kSampleLines = 20;

// How often each delimiter stands outside quotes on each of the first lines.
QList<std::array<int, 3>> delimiterCounts(QStringView text) {
    QList<std::array<int, 3>> lines;
    std::array<int, 3> counts{};
    bool quoted = false;
    for (qsizetype i = 0; i < text.size() && lines.size() < kSampleLines; ++i) {
        const QChar c = text[i];
        if (c == u'"') {
            quoted = !quoted;
        } else if (!quoted && (c == u'\n' || c == u'\r')) {
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
            lines.append(counts);
            counts = {};
        } else if (!quoted) {
            for (size_t d = 0; d < kDelimiters.size(); ++d)
                counts[d] += c == kDelimiters[d];
        }
    }
    if (lines.size() < kSampleLines && counts != std::array<int, 3>{})
        lines.append(counts);
    return lines;
}

} // namespace

QChar csvDelimiter(QStringView text) {
    const QList<std::array<int, 3>> lines = delimiterCounts(text);
    if (lines.isEmpty())
        return u',';
    // A semicolon file's decimal commas vary from row to row; its semicolons do not.
    int best = -1;
    int bestSteady = 0;
    for (size_t d = 0; d < kDelimiters.size(); ++d) {
        const int first = lines.first()[d];
        if (first == 0)
            continue;
        int steady = 0;
        for (const auto& counts : lines)
            steady += counts[d] == first;
        if (best < 0 || steady > bestSteady ||
            (steady == bestSteady && first > lines.first()[size_t(best)])) {
            best = int(d);
            bestSteady = steady;
        }
    }
    return best < 0 ? u',' : kDelimiters[size_t(best)];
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
