#pragma once

#include "text/apperror.h"

#include <QByteArray>
#include <QList>
#include <QStringList>

// A spreadsheet as text: its rows, each the cells of one line from the first column on.
// Rows keep the length they were written with, so that a short row stays short.
using SheetTable = QList<QStringList>;

// The delimiter the CSV text `text` uses: of comma, semicolon and tab, the one found outside
// quotes on the first line and as often on most of the lines after it; a comma when none is.
QChar csvDelimiter(QStringView text);

// The rows of the CSV file `bytes` (UTF-8 with or without signature, UTF-16 with one, else
// the system's code page), split at the delimiter csvDelimiter finds. Quoted cells may hold
// the delimiter, doubled quotes and line breaks (which read as LF); lines end in CR LF or
// LF, the last line with or without. Throws AppError at `place`, with the line the quote
// opened on, for a quote never closed.
SheetTable readCsvTable(const QByteArray& bytes, const ErrorPlace& place);
