// libFuzzer target: random bytes as a CSV file. Oracles: reading refuses with an AppError or
// gives rows; and those rows, written back with every cell quoted, read back the same.
#include "sheets/csvtable.h"

#include "text/apperror.h"
#include "text/textdecode.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace Qt::StringLiterals;

namespace {

[[noreturn]] void fail(const char* what, const QString& text) {
    std::fprintf(stderr, "oracle failed: %s\ntext: %s\n", what, text.toUtf8().constData());
    std::abort();
}

QString quotedCsv(const SheetTable& rows) {
    QString text;
    for (const QStringList& row : rows) {
        for (qsizetype i = 0; i < row.size(); ++i) {
            if (i > 0)
                text += u',';
            text += u'"' + QString(row[i]).replace(u'"', u"\"\""_s) + u'"';
        }
        text += u"\r\n"_s;
    }
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    SheetTable rows;
    try {
        rows = readCsvTable(bytes, ErrorPlace(u"fuzz.csv"_s));
    } catch (const AppError&) {
        return 0;
    }
    const QString written = quotedCsv(rows);
    // Text with lone surrogates has no faithful encoding to write it back in.
    if (!written.isValidUtf16())
        return 0;
    SheetTable again;
    try {
        again = readCsvTable(encodeUtf16LeWithSignature(written), ErrorPlace(u"again.csv"_s));
    } catch (const AppError& error) {
        fail("the rows written back were refused", error.message());
    }
    if (again != rows)
        fail("the rows written back read differently", written);
    return 0;
}
